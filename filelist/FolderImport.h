#pragma once

#include "filelist/AddFolder.h"

#include <QString>

class ErrorReporter;
class EventQueue;
class FolderBrowser;
class SettingsStore;
class TextPrompt;
class WindowPointer;

struct FolderImportServices {
    TextPrompt& prompt;
    FolderBrowser& browser;
    SettingsStore& settings;
    WindowPointer& pointer;
    EventQueue& events;
    ErrorReporter& reporter;
    EntryAppender appendEntries;
};

namespace FolderImportText {
inline const QString ExtensionPrompt =
    QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt files, "
                   "doc for all doc files, etc.)");
inline const QString DefaultExtension = QStringLiteral("*");
inline const QString FolderPrompt = QStringLiteral("Please select folder:");
inline const QString StillAdding =
    QStringLiteral("Files are still being added from a folder. Please wait until it has finished.");
} // namespace FolderImportText

// "Add All File(s) In Folder": asks for an extension and a folder, then adds every file with that
// extension in the folder and all folders below it, folder by folder in level order.
void PushButton4_Click(const FolderImportServices& services);
