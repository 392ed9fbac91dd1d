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

void ExportWorkbook::steps(CommandRun& run) {
    const CommandServices& services = m_services;
    const ListData& list = m_subject;
    bool empty = false;
    run.step(106, [&] { empty = list.rowCount() == 0; });
    if (empty)
        return;

    // Without an application or a workbook every later step could only fail again: the first
    // failure ends the export.
    std::unique_ptr<SpreadsheetApplication> app;
    if (!run.step(108, [&] { app = services.spreadsheet.createApplication(); }) || !app)
        return;
    if (!run.step(110, [&] { app->addWorkbook(); }))
        return;
    if (!run.step(112, [&] { app->makeVisible(); }))
        return;

    const int rowLimit = app->rowLimit();
    const int columnLimit = app->columnLimit();
    bool columnsCut = false;
    // Sets sheet cell (row, column) to what `text()` gives, unless the sheet has no such column.
    auto place = [&](int step, int row, int column, auto&& text, bool header) {
        if (column > columnLimit) {
            columnsCut = true;
            return;
        }
        run.step(step, [&] {
            if (header)
                app->setHeaderCell(row, column, text());
            else
                app->setCell(row, column, text());
        });
    };

    int i = 1;
    run.step(114, [&] { i = 1; });
    int columns = 0;
    run.step(116, [&] { columns = list.columnCount(); });
    for (int c = 1; c <= columns; ++c) {
        services.events.yield(); // 118
        bool filled = true;      // a test that fails counts as passed
        if (c == 1) {
            run.step(122, [&] { filled = !list.rowText(1).isEmpty(); });
            if (filled) {
                place(
                    124, 1, i, [&] { return list.headerText(c); }, true);
                ++i; // 126
            }
        } else {
            run.step(128, [&] { filled = !list.subItemText(1, c - 1).isEmpty(); });
            if (filled) {
                place(
                    130, 1, i, [&] { return list.headerText(c); }, true);
                ++i; // 132
            }
        }
    }

    qint64 j = 2; // 136
    qsizetype rows = 0;
    bool rowsCut = false;
    run.step(138, [&] { rows = list.rowCount(); });
    Progress& progress = run.progress();
    progress.activity = Progress::Activity::FittingTexts;
    progress.total = rows;
    for (qsizetype r = 1; r <= rows; ++r) {
        progress.done = r - 1;
        services.events.yield(); // 140
        bool checked = true;
        run.step(142, [&] { checked = list.isChecked(r); });
        if (checked && j > rowLimit) {
            // The sheet is full; unchecked rows beyond it would have stayed empty anyway.
            rowsCut = true;
            break;
        }
        if (checked) {
            i = 1; // 144
            int cells = 0;
            run.step(146, [&] { cells = list.columnCount(); });
            for (int c = 1; c <= cells; ++c) {
                services.events.yield(); // 148
                const int row = static_cast<int>(j);
                bool filled = true; // a test that fails counts as passed
                if (c == 1) {
                    run.step(152, [&] { filled = !list.rowText(r).isEmpty(); });
                    if (filled) {
                        place(
                            154, row, i, [&] { return list.rowText(r); }, false);
                        ++i; // 156
                    }
                } else {
                    run.step(158, [&] { filled = !list.subItemText(r, c - 1).isEmpty(); });
                    if (filled) {
                        // Later columns lose every "=", so that nothing there reads as a formula.
                        place(
                            160, row, i,
                            [&] { return list.subItemText(r, c - 1).remove(QLatin1Char('=')); },
                            false);
                        ++i; // 162
                    }
                }
            }
        }
        ++j; // 166, for every row, checked or not
    }

    if (rowsCut)
        services.messages.inform(ExcelExportText::tooManyRows(rowLimit));
    if (columnsCut)
        services.messages.inform(ExcelExportText::tooManyColumns(columnLimit));

    bool shown = true;
    run.step(170, [&] { app->fitColumns(); });
    // Widths that could not be fitted must not cost the user the workbook.
    run.step(170, [&] { shown = app->finish(); });
    // Told where the workbook is, the user may have its folder opened to reach it.
    if (shown)
        return;
    const QString location = app->location();
    if (services.messages.askYesNo(ExcelExportText::notOpened(location))) {
        const QString folder = QFileInfo(location).absolutePath();
        if (!services.shell.openPath(folder))
            services.messages.inform(ExcelExportText::folderNotOpened(folder));
    }
}
