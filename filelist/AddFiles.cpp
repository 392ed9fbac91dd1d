// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/AddFiles.h"

#include "filelist/EntryPath.h"
#include "filelist/FileListView.h"
#include "platform/FileDialog.h"
#include "support/CommandSteps.h"

#include <QDir>
#include <QStringList>

namespace {

// By the numbers the error report shows.
namespace Step {
enum : int {
    SetTitle = 104,
    SetFilter = 106,
    ShowDialog = 108,
    TakeOnePath = 116,
    AppendOneEntry = 118,
    TakePath = 128,
    RepairPath = 130,
    AppendEntry = 132,
};
} // namespace Step

// "Clear List" has one step.
constexpr int ClearEntriesStep = 100;

} // namespace

void AddFiles::steps(CommandRun& run) {
    // The dialog is asked for everything in one call, so the settings it is given live
    // here until it is shown. It opens with no file name; multiple selection is always on.
    QString title;
    QString filter;
    QStringList chosen;
    run.step(Step::SetTitle, [&] { title = FileListText::AddFilesTitle; });
    run.step(Step::SetFilter, [&] { filter = FileListText::AddFilesFilter; });
    run.step(Step::ShowDialog,
             [&] { chosen = m_services.fileDialog.getOpenFileNames(title, filter); });
    if (chosen.isEmpty()) // cancelled, or the dialog failed
        return;
    // The dialog hands over full paths, one per chosen file.
    if (chosen.size() == 1) {
        QString entry;
        run.step(Step::TakeOnePath, [&] { entry = QDir::toNativeSeparators(chosen.first()); });
        run.step(Step::AppendOneEntry, [&] { m_subject.AppendEntry(entry); });
        return;
    }
    // Several files: each in the order the dialog returned them.
    QString entry;
    for (const QString& path : std::as_const(chosen)) {
        run.step(Step::TakePath, [&] { entry = QDir::toNativeSeparators(path); });
        run.step(Step::RepairPath, [&] { entry = repairEntryPath(entry); });
        run.step(Step::AppendEntry, [&] { m_subject.AppendEntry(entry); });
    }
}

void ClearList::steps(CommandRun& run) {
    run.step(ClearEntriesStep, [&] { m_subject.ClearEntries(); });
}
