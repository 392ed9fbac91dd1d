// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "support/Command.h"

class ListData;

// "Save Results As Excel File": a new workbook whose first sheet holds the headers of the columns
// that are filled in list row 1, then list row r in sheet row r + 1, checked rows only, empty cells
// skipped without leaving gaps, "=" removed from every column but the first.
class ExportWorkbook : public CommandOn<const ListData> {
public:
    using CommandOn::CommandOn;

protected:
    void steps(CommandRun& run) override;
};

namespace ExcelExportText {
inline const QString StillExporting = QStringLiteral(
    "The results are still being sent to a workbook. Please wait until it has finished.");
QString tooManyRows(int sheetRows);
QString tooManyColumns(int sheetColumns);
// Asks whether to open the folder of a workbook nothing could show.
QString notOpened(const QString& path);
QString folderNotOpened(const QString& folder);
} // namespace ExcelExportText
