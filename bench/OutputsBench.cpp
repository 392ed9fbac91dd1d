// SPDX-License-Identifier: GPL-3.0-or-later
// What the four outputs cost with many rows: the text file (10 million rows by default), the
// comma-delimited file, the clipboard text and the workbook (1 million rows by default).
// Not a test: figures to read. Each command runs as the window runs it, with the real event
// queue (so the yields are counted in), on the offscreen platform.
//
//   tessaly-outputs-bench [TEXT_ROWS [OTHER_ROWS]]

#include "platform/FileDialog.h"
#include "platform/MessageBoxService.h"
#include "platform/QtClipboard.h"
#include "platform/QtEventQueue.h"
#include "platform/Shell.h"
#include "platform/SystemClock.h"
#include "platform/WindowPointer.h"
#include "platform/XlsxSpreadsheet.h"
#include "results/CopyToClipboard.h"
#include "results/ExportWorkbook.h"
#include "results/ListData.h"
#include "results/RowStore.h"
#include "results/SaveCommaDelimited.h"
#include "results/SaveGate.h"
#include "results/SaveTextFile.h"
#include "support/CommandSteps.h"
#include "support/MessageBoxErrorReporter.h"
#include "tests/testsupport/FakeServices.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// Stands in for the file dialog: a save question gets whatever main last put in `path`, and an
// open question gets no files, so the save commands write where the benchmark points them without
// any window.
class ChosenPath : public FileDialog {
public:
    QStringList getOpenFileNames(const QString&, const QString&) override { return {}; }
    QString getSaveFileName(const QString&, const QString&, const QString&) override {
        return path;
    }
    // Set by main before each command that saves, so each output goes to its own file in the
    // temporary folder.
    QString path;
};

// Says Yes to every question and prints anything else that would have been shown.
class PrintedBoxes : public MessageBoxService {
public:
    // A Yes/No question is answered Yes, so no command stops and waits for a click; any other box
    // is answered Ok.
    MessageAnswer show(const QString& text, const QString&, MessageIcon,
                       MessageButtons buttons) override {
        if (buttons == MessageButtons::YesNo)
            return MessageAnswer::Yes;
        // The clipboard command's confirmation is not printed. Any other message prints only its
        // text up to the first CR, so each message takes one line of the figures.
        if (!text.startsWith(QStringLiteral("Results have been copied")))
            std::printf("  message: %s\n", qPrintable(text.section(QLatin1Char('\r'), 0, 0)));
        return MessageAnswer::Ok;
    }
};

// The spreadsheet is given this shell: any URL or path it asks to open reports success, and
// nothing is opened.
class NoShell : public Shell {
public:
    bool openUrl(const QString&) override { return true; }
    bool openPath(const QString&) override { return true; }
};

// One reused string builds each row from its index, so the rows differ. For example, row 100 gives
// "column 100 of file 3", because 100 % 97 = 3.
void fill(RowStore& store, qsizetype rows) {
    std::string text;
    for (qsizetype i = 0; i < rows; ++i) {
        text = "column " + std::to_string(i) + " of file " + std::to_string(i % 97);
        store.appendUtf8Row(text);
    }
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

double megabytes(const QString& path) {
    return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    // Runs without a display unless the environment already names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // toLongLong gives 0 for an argument that is not a number, so such a run times outputs of no
    // rows.
    const qsizetype textRows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000000;
    const qsizetype otherRows = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000000;

    QTemporaryDir dir;
    PrintedBoxes boxes;
    MessageBoxErrorReporter reporter(boxes);
    ChosenPath dialog;
    NoWindowPointer pointer;
    QtEventQueue events;
    QtClipboard clipboard;
    NoShell shell;
    SystemClock clock;
    // Workbooks go into their own subfolder of the temporary folder, so the export's file can be
    // found later by listing that folder.
    XlsxSpreadsheet spreadsheet(shell, clock, dir.filePath(QStringLiteral("workbooks")));
    RowStore store;
    // The comma file, the clipboard and the workbook all read the store through this list, so they
    // see whatever the store holds when each command starts.
    const RowStoreList list(store);
    // FakeServices supplies the services that none of the four commands needs real: the settings
    // store, random numbers, prompts and the browser.
    FakeServices f;
    const CommandServices services{{boxes, f.store, dialog, shell, clock, f.random, events,
                                    f.prompt, f.browser, clipboard, spreadsheet},
                                   reporter,
                                   pointer};
    // One gate is shared by the two save commands.
    SaveGate saves;
    SaveTextFile saveText(services, QStringLiteral("text file"), store, &saves);
    SaveCommaDelimited saveComma(services, QStringLiteral("comma file"), list, &saves);
    CopyToClipboard copy(services, QStringLiteral("clipboard"), list);
    ExportWorkbook exportWorkbook(services, QStringLiteral("workbook"), list);
    QElapsedTimer timer;

    fill(store, textRows);
    dialog.path = dir.filePath(QStringLiteral("results.txt"));
    // Each figure runs from start() to its return, and the yields to the real event queue fall
    // inside that span.
    timer.start();
    saveText.start();
    const double textSeconds = seconds(timer);
    const double textMb = megabytes(dialog.path);
    std::printf("text file, %lld rows: %.1f MB in %.2f s, %.0f MB/s\n",
                static_cast<long long>(textRows), textMb, textSeconds, textMb / textSeconds);
    // The text file is by far the largest, so it is deleted before the other outputs are written.
    QFile::remove(dialog.path);

    // The store is refilled with the smaller count. The three remaining outputs are all timed on
    // these same rows.
    store.clear();
    fill(store, otherRows);
    dialog.path = dir.filePath(QStringLiteral("results-comma.txt"));
    timer.restart();
    saveComma.start();
    std::printf("comma-delimited file, %lld rows: %.1f MB in %.2f s\n",
                static_cast<long long>(otherRows), megabytes(dialog.path), seconds(timer));

    timer.restart();
    copy.start();
    std::printf(
        "clipboard text, %lld rows: %lld characters in %.2f s\n", static_cast<long long>(otherRows),
        static_cast<long long>(QGuiApplication::clipboard()->text().size()), seconds(timer));

    timer.restart();
    exportWorkbook.start();
    // The export chooses its own file name, so the workbook is found by listing *.xlsx files. If
    // there is none, `book` stays empty and its size prints as 0.
    const QStringList books = QDir(spreadsheet.folder()).entryList({QStringLiteral("*.xlsx")});
    const QString book =
        books.isEmpty() ? QString() : QDir(spreadsheet.folder()).filePath(books.first());
    std::printf("workbook, %lld rows: %.1f MB in %.2f s\n", static_cast<long long>(otherRows),
                megabytes(book), seconds(timer));
    // The count covers all four commands together, not the last one alone.
    std::printf("(events were processed %d times while the commands yielded)\n",
                events.processedCount());
    return 0;
}
