#include "filelist/AddFiles.h"

#include "filelist/EntryPath.h"
#include "filelist/FileListView.h"
#include "platform/FileDialog.h"
#include "support/CommandSteps.h"

#include <QDir>
#include <QStringList>

void AddFiles::steps(CommandRun& run) {
    // The dialog is asked for everything in one call, so the settings it is given live
    // here until it is shown. It opens with no file name; multiple selection is always on.
    QString title;
    QString filter;
    QStringList chosen;
    run.step(104, [&] { title = FileListText::AddFilesTitle; });
    run.step(106, [&] { filter = FileListText::AddFilesFilter; });
    run.step(108, [&] { chosen = m_services.fileDialog.getOpenFileNames(title, filter); });
    if (chosen.isEmpty()) // [110] cancelled, or the dialog failed
        return;
    // [112] The dialog hands over full paths, one per chosen file.
    if (chosen.size() == 1) { // [114]
        QString entry;
        run.step(116, [&] { entry = QDir::toNativeSeparators(chosen.first()); });
        run.step(118, [&] { m_subject.AppendEntry(entry); });
        return;
    }
    // [120]..[126] Several files: each in the order the dialog returned them.
    QString entry;
    for (const QString& path : std::as_const(chosen)) {
        run.step(128, [&] { entry = QDir::toNativeSeparators(path); });
        run.step(130, [&] { entry = repairEntryPath(entry); });
        run.step(132, [&] { m_subject.AppendEntry(entry); });
    } // [134]
}

void ClearList::steps(CommandRun& run) {
    run.step(100, [&] { m_subject.ClearEntries(); });
}
