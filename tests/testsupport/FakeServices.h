// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Command.h"
#include "support/MessageBoxErrorReporter.h"
#include "tests/testsupport/FakeClipboard.h"
#include "tests/testsupport/FakeClock.h"
#include "tests/testsupport/FakeEndingEventQueue.h"
#include "tests/testsupport/FakeFileDialog.h"
#include "tests/testsupport/FakeFolderBrowser.h"
#include "tests/testsupport/FakeMessageBox.h"
#include "tests/testsupport/FakeSettingsStore.h"
#include "tests/testsupport/FakeShell.h"
#include "tests/testsupport/FakeSpreadsheet.h"
#include "tests/testsupport/FakeTextPrompt.h"
#include "tests/testsupport/FakeWindow.h"

#include <QString>
#include <QStringList>

// Every service of the program faked, with the message-box error report over the fake boxes:
// what a command or the window is given in a test.
struct FakeServices {
    FakeMessageBox boxes;
    FakeSettingsStore store;
    FakeFileDialog dialog;
    FakeShell shell;
    FakeClock clock;
    FakeRandom random;
    FakeEndingEventQueue events;
    FakeTextPrompt prompt;
    FakeFolderBrowser browser;
    FakeClipboard clipboard;
    FakeSpreadsheet spreadsheet;
    MessageBoxErrorReporter reporter{boxes};
    FakePointer pointer;

    // With `otherDialog` or `otherSpreadsheet`, that one in place of the fake.
    SystemServices system(FileDialog* otherDialog = nullptr,
                          Spreadsheet* otherSpreadsheet = nullptr) {
        return {boxes,
                store,
                otherDialog ? *otherDialog : dialog,
                shell,
                clock,
                random,
                events,
                prompt,
                browser,
                clipboard,
                otherSpreadsheet ? *otherSpreadsheet : spreadsheet};
    }
    CommandServices services(FileDialog* otherDialog = nullptr,
                             Spreadsheet* otherSpreadsheet = nullptr) {
        return {system(otherDialog, otherSpreadsheet), reporter, pointer};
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
