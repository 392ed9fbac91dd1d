#pragma once

#include <QString>

class CommandRun;
class EventQueue;
class ListData;
class MessageBoxService;
class Spreadsheet;

struct ExcelExportServices {
    Spreadsheet& spreadsheet;
    MessageBoxService& messages;
    EventQueue& events;
};

// "Save Results As Excel File" (PushButton5_Click), steps 106 to 170: a new workbook whose
// first sheet holds the headers of the columns that are filled in list row 1, then list row r in
// sheet row r + 1, checked rows only, empty cells skipped without leaving gaps, "=" removed from
// every column but the first.
void exportListToSpreadsheet(const ListData& list, const ExcelExportServices& services,
                             CommandRun& run);

namespace ExcelExportText {
inline const QString StillExporting = QStringLiteral(
    "The results are still being sent to a workbook. Please wait until it has finished.");
QString tooManyRows(int sheetRows);
QString tooManyColumns(int sheetColumns);
QString notOpened(const QString& path);
} // namespace ExcelExportText
