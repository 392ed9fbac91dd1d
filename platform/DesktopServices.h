// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/QtClipboard.h"
#include "platform/QtEventQueue.h"
#include "platform/QtFileDialog.h"
#include "platform/QtFolderBrowser.h"
#include "platform/QtMessageBox.h"
#include "platform/QtSettingsStore.h"
#include "platform/QtShell.h"
#include "platform/QtTextPrompt.h"
#include "platform/SystemClock.h"
#include "platform/SystemServices.h"
#include "platform/XlsxSpreadsheet.h"

// The real services the desktop program hands its window. The settings store is the user's,
// or the one file given (the benchmark's).
struct DesktopServices {
    QtMessageBox messages;
    QtSettingsStore settings;
    QtFileDialog fileDialog;
    QtShell shell;
    SystemClock clock;
    SystemRandom random;
    QtEventQueue events;
    QtTextPrompt prompt;
    QtFolderBrowser folderBrowser;
    QtClipboard clipboard;
    XlsxSpreadsheet spreadsheet{shell, clock};

    DesktopServices() = default;
    explicit DesktopServices(const QString& settingsFile) : settings(settingsFile) {}

    SystemServices services() {
        return SystemServices{messages, settings, fileDialog,    shell,     clock,      random,
                              events,   prompt,   folderBrowser, clipboard, spreadsheet};
    }
};
