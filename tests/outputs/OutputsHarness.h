/*
 * Gathers a results list and faked services into one object that wires up ResultsOutputCommands,
 * so a test can fill rows, queue answers, press a command and then read what each fake recorded.
 * The reporter writes its Application Error boxes through the same fake message box as every other
 * message, and reports() pulls those boxes back out as "step: description" lines. The free helpers
 * read, write and list files so tests can check what a save left on disk.
 */
#pragma once

#include "results/ResultsOutputCommands.h"
#include "results/RowStore.h"
#include "support/CommandSteps.h"
#include "support/MessageBoxErrorReporter.h"
#include "tests/fakes/FakeClipboard.h"
#include "tests/fakes/FakeFileDialog.h"
#include "tests/fakes/FakeMessageBox.h"
#include "tests/fakes/FakeSpreadsheet.h"
#include "tests/fakes/FakeWindow.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The results list and every service the output commands need, all faked.
struct OutputsHarness {
    RowStore store;
    FakeMessageBox boxes;
    // Members are constructed in declaration order, and the reporter and the commands take
    // references to members above them, so they must stay declared after the fakes they use.
    MessageBoxErrorReporter reporter{boxes};
    FakeFileDialog dialog;
    FakePointer pointer;
    FakeEventQueue events;
    FakeClipboard clipboard;
    FakeSpreadsheet spreadsheet;
    ResultsOutputCommands commands{
        store, OutputServices{reporter, boxes, dialog, pointer, events, clipboard, spreadsheet}};

    void addRows(const QStringList& rows) {
        for (const QString& row : rows)
            store.appendText(row);
    }
    // The "at line N" of every Application Error box, with its description.
    QStringList reports() const {
        QStringList out;
        for (const auto& shown : boxes.shown) {
            if (shown.title != QStringLiteral("Application Error"))
                continue;
            const QString description = shown.text.section(QStringLiteral("\r\n"), 0, 0);
            const qsizetype at = shown.text.indexOf(QStringLiteral(" at line "));
            const QString line = shown.text.mid(at + 9).section(QLatin1Char('\r'), 0, 0);
            out << line + QStringLiteral(": ") + description;
        }
        return out;
    }
};

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    // An unopenable file reads as "<missing>" rather than as empty bytes, so a missing file never
    // matches an expected empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every name in `folder`, so tests can tell that no temporary file was left behind.
inline QStringList namesIn(const QString& folder) {
    // Hidden entries are listed and "." and ".." are not, sorted by name, so a leftover dot-named
    // file still shows up.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}
