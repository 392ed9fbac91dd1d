// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <vector>

enum class ExtractionMethod { ByPosition, ByDelimiter, NoMethod };
enum class EndpointRule { Number, Marker };
enum class DelimiterChoice { Space, CommaSpace, Comma, Tab, Other };
// By delimiter: what becomes of a line's fields.
enum class FieldSplit {
    FieldsAsRows,    // each field becomes a row
    FieldsAsColumns, // each line becomes a row, its fields (those kept) as columns
};

// The extraction method and its parameters. Texts are held exactly as the user gave them: nothing
// trimmed, numbers still texts.
struct ExtractionSettings {
    ExtractionMethod method = ExtractionMethod::NoMethod;
    std::optional<EndpointRule> startRule;
    std::optional<EndpointRule> endRule;
    QString startNumber;
    QString startMarker;
    QString endNumber;
    QString endMarker;
    std::optional<DelimiterChoice> delimiter;
    QString otherDelimiter;
    FieldSplit fieldSplit = FieldSplit::FieldsAsRows;
    // The fields kept as columns, in cut's list syntax ("3,1", "2-4", "5-"); empty: every field.
    QString keepFields;
    // Fields in double quotes are kept whole: the delimiter may stand inside, "" is one quote.
    bool quoted = false;
    // The first lines of each file (headers) give no rows; the rows' line numbers still count
    // from the file's first line.
    std::int64_t skipLines = 0;
    // The character set the files are read in; empty: the automatic rule (UTF-8, or UTF-16 by
    // its byte order mark).
    QString characterSet;
    // A table: the columns cut from each line, in order, each described by the method fields
    // above (their skip lines, character set and columns count for nothing). Empty: the fields
    // above describe the one column.
    std::vector<ExtractionSettings> columns;

    friend bool operator==(const ExtractionSettings&, const ExtractionSettings&) = default;
};
