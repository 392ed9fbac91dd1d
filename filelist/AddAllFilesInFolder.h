// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filelist/FolderRoutines.h"
#include "support/Command.h"

#include <QString>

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
// extension in the folder and all folders below it, folder by folder in level order. The
// extension the user typed is kept in the settings store under `extensionKey`.
class AddAllFilesInFolder : public Command {
public:
    AddAllFilesInFolder(const CommandServices& services, QString reportName,
                        EntryAppender appendEntries, QString extensionKey,
                        CommandGate* gate = nullptr)
        : Command(services, std::move(reportName), gate), m_appendEntries(std::move(appendEntries)),
          m_extensionKey(std::move(extensionKey)) {}

protected:
    void steps(CommandRun& run) override;

private:
    // The files of each folder that match `pattern`, folder by folder; the folders the walk
    // could not read are reported already.
    void addFiles(CommandRun& run, const QStringList& folders, const QString& pattern,
                  const FolderReadProblems& walkProblems);

    EntryAppender m_appendEntries;
    QString m_extensionKey;
};
