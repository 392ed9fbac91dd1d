// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// Fields first to last of a line, 1-based; last 0: to the line's last field.
struct FieldRange {
    std::int64_t first = 1;
    std::int64_t last = 0;
    friend bool operator==(const FieldRange&, const FieldRange&) = default;
};

// A list of fields in cut's syntax: numbers and ranges ("3", "2-4", "5-", "-2") joined by commas,
// in the order given, repeats allowed; spaces around them are ignored. An empty text keeps every
// field. Nothing, with the reason in `reason`, for a list that is not one.
std::optional<std::vector<FieldRange>> parseFieldList(const QString& text,
                                                      QString* reason = nullptr);

// Whether the snapshot's lines give rows of several cells: a column set of more than one column,
// or one delimiter column that keeps a line's fields as columns.
bool cutsTable(const ExtractionSettings& settings);
// The columns cut from each line: the set's, or the snapshot itself as the one column.
std::vector<ExtractionSettings> tableColumns(const ExtractionSettings& settings);

// A column in a few words, for the column set's strip and the list's headers: "characters 4 to
// 5", "between <td> and </td>", "field 2 at ,".
QString columnLabel(const ExtractionSettings& column);
// The header of each cell of the snapshot's rows, for rows of up to `cells` cells: a position
// column's label, one header per field a delimiter column keeps ("field 3"); the table's last
// open range names as many fields as the widest row needs. With one column that is no table,
// the one header "Results".
QStringList cellHeaders(const ExtractionSettings& settings, int cells);
