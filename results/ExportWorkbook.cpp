// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ExportWorkbook.h"

#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/Shell.h"
#include "platform/Spreadsheet.h"
#include "results/ListData.h"
#include "support/CommandSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <memory>

namespace ExcelExportText {

QString tooManyRows(int sheetRows) {
    const QLocale c = QLocale::c();
    return QStringLiteral("The results have more rows than a worksheet holds (%1 rows, the first "
                          "for the headers).\r\rOnly the first %2 results are in the workbook.")
        .arg(c.toString(sheetRows), c.toString(sheetRows - 1));
}

QString tooManyColumns(int sheetColumns) {
    return QStringLiteral("Some rows have more filled cells than a worksheet has columns (%1)."
                          "\r\rThe cells beyond the last column are not in the workbook.")
        .arg(QLocale::c().toString(sheetColumns));
}

QString notOpened(const QString& path) {
    return QStringLiteral("The workbook was saved as\r") + QDir::toNativeSeparators(path) +
           QStringLiteral("\r\rbut no application could be started to open it. Please open it "
                          "with your spreadsheet program.\r\rOpen the folder that holds it?");
}

QString folderNotOpened(const QString& folder) {
    return QStringLiteral("The folder could not be opened either:\r") +
           QDir::toNativeSeparators(folder);
}

} // namespace ExcelExportText

namespace {

// By the numbers the error report shows.
namespace Step {
enum : int {
    CheckRows = 106,
    StartApplication = 108,
    AddWorkbook = 110,
    MakeVisible = 112,
    FirstSheetColumn = 114,
    CountColumns = 116,
    FirstRowTextFilled = 122,
    HeaderOfFirstColumn = 124,
    FirstRowSubItemFilled = 128,
    HeaderOfLaterColumn = 130,
    CountRows = 138,
    ReadCheck = 142,
    CountCells = 146,
    RowTextFilled = 152,
    RowText = 154,
    SubItemFilled = 158,
    SubItem = 160,
    FitColumns = 170,
    // Showing the workbook is part of the last step.
    ShowWorkbook = FitColumns,
};
} // namespace Step

// The application with a new, visible workbook; none when a step failed: without them every later
// step could only fail again, so the first failure ends the export.
std::unique_ptr<SpreadsheetApplication> openWorkbook(CommandRun& run, Spreadsheet& spreadsheet) {
    std::unique_ptr<SpreadsheetApplication> app;
    if (!run.step(Step::StartApplication, [&] { app = spreadsheet.createApplication(); }) || !app)
        return nullptr;
    if (!run.step(Step::AddWorkbook, [&] { app->addWorkbook(); }))
        return nullptr;
    if (!run.step(Step::MakeVisible, [&] { app->makeVisible(); }))
        return nullptr;
    return app;
}

// Fills the sheet from the list: the headers in row 1, then list row r in sheet row r + 1. A
// test that fails counts as passed, so the cell under it is still written.
class SheetFiller {
public:
    SheetFiller(CommandRun& run, const CommandServices& services, const ListData& list,
                SpreadsheetApplication& app)
        : m_run(run), m_services(services), m_list(list), m_app(app), m_rowLimit(app.rowLimit()),
          m_columnLimit(app.columnLimit()) {}

    void writeHeaders();
    void writeRows();
    // What did not fit the sheet, said once each.
    void tellWhatWasCut();

private:
    void writeRow(qsizetype r, int sheetRow);
    // Sets sheet cell (row, column) to what `text()` gives, unless the sheet has no such column.
    template <class Text> void place(int step, int row, int column, Text&& text, bool header);
    bool filled(int step, auto&& text) {
        bool notEmpty = true;
        m_run.step(step, [&] { notEmpty = !text().isEmpty(); });
        return notEmpty;
    }

    CommandRun& m_run;
    const CommandServices& m_services;
    const ListData& m_list;
    SpreadsheetApplication& m_app;
    const int m_rowLimit;
    const int m_columnLimit;
    bool m_rowsCut = false;
    bool m_columnsCut = false;
};

template <class Text>
void SheetFiller::place(int step, int row, int column, Text&& text, bool header) {
    if (column > m_columnLimit) {
        m_columnsCut = true;
        return;
    }
    m_run.step(step, [&] {
        if (header)
            m_app.setHeaderCell(row, column, text());
        else
            m_app.setCell(row, column, text());
    });
}

// Each list column has its sheet column. The one column of the results gets its header when its
// cell in list row 1 is filled; of several columns each gets its header, so that every cell
// below stands under the header that names it.
void SheetFiller::writeHeaders() {
    int columns = 0;
    m_run.step(Step::FirstSheetColumn, [] {});
    m_run.step(Step::CountColumns, [&] { columns = m_list.columnCount(); });
    for (int c = 1; c <= columns; ++c) {
        m_services.events.yield();
        const auto header = [&] { return m_list.headerText(c); };
        if (c == 1) {
            if (columns > 1 || filled(Step::FirstRowTextFilled, [&] { return m_list.rowText(1); }))
                place(Step::HeaderOfFirstColumn, 1, c, header, true);
        } else {
            place(Step::HeaderOfLaterColumn, 1, c, header, true);
        }
    }
}

// Every list row takes its sheet row, checked or not; only checked rows are written.
void SheetFiller::writeRows() {
    qint64 j = 2;
    qsizetype rows = 0;
    m_run.step(Step::CountRows, [&] { rows = m_list.rowCount(); });
    Progress& progress = m_run.progress();
    progress.activity = Progress::Activity::Exporting;
    progress.total = rows;
    for (qsizetype r = 1; r <= rows; ++r) {
        progress.done = r - 1;
        m_services.events.yield();
        bool checked = true;
        m_run.step(Step::ReadCheck, [&] { checked = m_list.isChecked(r); });
        if (checked && j > m_rowLimit) {
            // The sheet is full; unchecked rows beyond it would have stayed empty anyway.
            m_rowsCut = true;
            break;
        }
        if (checked)
            writeRow(r, static_cast<int>(j));
        ++j;
    }
}

// The row's filled cells, each in its column's sheet column: an empty cell leaves its sheet cell
// empty rather than moving the next one under the wrong header. Cells go in as texts, which a
// spreadsheet never reads as formulas, so they keep every character.
void SheetFiller::writeRow(qsizetype r, int sheetRow) {
    int cells = 0;
    m_run.step(Step::CountCells, [&] { cells = m_list.columnCount(); });
    for (int c = 1; c <= cells; ++c) {
        m_services.events.yield();
        if (c == 1) {
            const auto text = [&] { return m_list.rowText(r); };
            if (filled(Step::RowTextFilled, text))
                place(Step::RowText, sheetRow, c, text, false);
        } else {
            const auto text = [&] { return m_list.subItemText(r, c - 1); };
            if (filled(Step::SubItemFilled, text))
                place(Step::SubItem, sheetRow, c, text, false);
        }
    }
}

void SheetFiller::tellWhatWasCut() {
    if (m_rowsCut)
        m_services.messages.inform(ExcelExportText::tooManyRows(m_rowLimit));
    if (m_columnsCut)
        m_services.messages.inform(ExcelExportText::tooManyColumns(m_columnLimit));
}

// Told where the workbook is, the user may have its folder opened to reach it.
void offerItsFolder(const CommandServices& services, const QString& location) {
    if (!services.messages.askYesNo(ExcelExportText::notOpened(location)))
        return;
    const QString folder = QFileInfo(location).absolutePath();
    if (!services.shell.openPath(folder))
        services.messages.inform(ExcelExportText::folderNotOpened(folder));
}

} // namespace

void ExportWorkbook::steps(CommandRun& run) {
    bool empty = false;
    run.step(Step::CheckRows, [&] { empty = m_subject.rowCount() == 0; });
    if (empty)
        return;
    const std::unique_ptr<SpreadsheetApplication> app = openWorkbook(run, m_services.spreadsheet);
    if (!app)
        return;

    SheetFiller sheet(run, m_services, m_subject, *app);
    sheet.writeHeaders();
    sheet.writeRows();
    sheet.tellWhatWasCut();

    bool shown = true;
    run.step(Step::FitColumns, [&] { app->fitColumns(); });
    // Widths that could not be fitted must not cost the user the workbook.
    run.step(Step::ShowWorkbook, [&] { shown = app->finish(); });
    // The caption tells where the workbook went, whether or not it could be opened.
    if (const QString where = app->location(); !where.isEmpty() && QFileInfo::exists(where))
        run.progress().savedTo = where;
    if (!shown)
        offerItsFolder(m_services, app->location());
}
