// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/OpenContainingFolder.h"

#include "filelist/FileListView.h"
#include "platform/MessageBoxService.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>

namespace {

// By the numbers the error report shows.
namespace Step {
enum : int {
    TakeEntry = 100,
    TakeFolder = 102,
    OpenFolder = 104,
};
} // namespace Step

} // namespace

QString FileListText::folderMissing(const QString& folder) {
    return QStringLiteral("The folder \u201C%1\u201D does not exist (any more).").arg(folder);
}

QString FileListText::folderNotOpened(const QString& folder) {
    return QStringLiteral("The folder \u201C%1\u201D could not be opened.").arg(folder);
}

void OpenContainingFolder::steps(CommandRun& run) {
    std::optional<QString> entry;
    // When no entry is highlighted, the command ends quietly, without a message.
    run.step(Step::TakeEntry, [&] { entry = m_subject.highlightedEntry(); });
    if (!entry)
        return;
    QString folder;
    run.step(Step::TakeFolder,
             [&] { folder = QDir::toNativeSeparators(QFileInfo(*entry).absolutePath()); });
    if (folder.isEmpty())
        return;
    run.step(Step::OpenFolder, [&] {
        // Whether the folder exists is checked at run time, because it may have gone since the
        // entry was added; a missing folder and a shell that fails to open it get separate
        // warnings.
        if (!QFileInfo(folder).isDir())
            m_services.messages.warn(FileListText::folderMissing(folder));
        else if (!m_services.shell.openPath(folder))
            m_services.messages.warn(FileListText::folderNotOpened(folder));
    });
}
