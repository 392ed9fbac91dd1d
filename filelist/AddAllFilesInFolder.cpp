// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/AddAllFilesInFolder.h"

#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "platform/TextPrompt.h"
#include "platform/WindowPointer.h"
#include "support/CommandSteps.h"

#include <QSet>

namespace {

// By the numbers the error report shows.
namespace Step {
enum : int {
    AskExtension = 100,
    StoreExtension = 104,
    ChooseFolder = 106,
    ShowHourglass = 110,
    TakeFolder = 112,
    CollectFolders = 114,
    ListEveryFolder = 116,
    ListFiles = 120,
    AppendEntries = 128,
    ShowDefaultPointer = 132,
};
} // namespace Step

// One report for all the folders that could not be read, naming the first.
QString problemDescription(const FolderReadProblems& problems) {
    const FolderReadProblem& first = problems.first();
    QString folder = folderListEntry(first.folder);
    if (folder.size() > 1)
        folder.chop(1);
    QString text = first.description + QStringLiteral(": ") + folder;
    const qsizetype more = problems.size() - 1;
    if (more == 1)
        text += QStringLiteral(" (and 1 more folder)");
    else if (more > 1)
        text += QStringLiteral(" (and %1 more folders)").arg(more);
    return text;
}

} // namespace

void AddAllFilesInFolder::steps(CommandRun& run) {
    const CommandServices& services = m_services;
    QString answer;
    run.step(Step::AskExtension, [&] {
        answer = services.prompt.ask(FolderImportText::ExtensionPrompt, ApplicationTitle,
                                     FolderImportText::DefaultExtension);
    });
    if (answer.isEmpty())
        return;
    run.step(Step::StoreExtension, [&] { services.settings.WriteSetting(m_extensionKey, answer); });

    QString chosen;
    run.step(Step::ChooseFolder, [&] {
        chosen = BrowseForFolder(services.folderBrowser, FolderImportText::FolderPrompt);
    });
    if (chosen.isEmpty())
        return;

    run.step(Step::ShowHourglass, [&] { services.pointer.setPointer(PointerShape::Hourglass); });
    run.progress().activity = Progress::Activity::AddingFiles;
    QStringList folders;
    run.step(Step::TakeFolder, [&] { folders = QStringList{folderListEntry(chosen)}; });

    // Folders that cannot be read are skipped, and reported once when the walk is done, so
    // one locked folder neither ends the import nor costs the files of the others.
    FolderReadProblems walkProblems;
    run.step(Step::CollectFolders, [&] {
        CollectSubfolders(folders, true, services.events, &walkProblems);
        if (!walkProblems.isEmpty())
            throw StepFailure{problemDescription(walkProblems)};
    });
    addFiles(run, folders, QStringLiteral("*.") + answer, walkProblems);
    run.step(Step::ShowDefaultPointer, [&] { services.pointer.setPointer(PointerShape::Default); });
}

void AddAllFilesInFolder::addFiles(CommandRun& run, const QStringList& folders,
                                   const QString& pattern, const FolderReadProblems& walkProblems) {
    // A folder the walk could not read is not reported again when its files cannot be listed.
    QSet<QString> reported;
    for (const FolderReadProblem& problem : walkProblems)
        reported.insert(folderListEntry(problem.folder));
    FolderReadProblems listProblems;
    // Files whose names are no text would name no file once listed: left out, and counted
    // for one report at the end.
    qsizetype unreadableNames = 0;
    Progress& progress = run.progress();
    run.step(Step::ListEveryFolder, [&] {
        for (const QString& folder : folders) {
            // A tree of many folders takes a while to list, too: the window gets its turns.
            m_services.events.yield();
            QStringList entries;
            FolderReadProblems problems;
            run.step(Step::ListFiles, [&] {
                entries = folderEntries(folder, pattern, true, &problems, &unreadableNames);
            });
            for (const FolderReadProblem& problem : problems) {
                if (!reported.contains(folderListEntry(problem.folder)))
                    listProblems.append(problem);
            }
            if (!entries.isEmpty()) {
                run.step(Step::AppendEntries, [&] { m_appendEntries(entries); });
                progress.done += entries.size();
            }
        }
    });
    if (!listProblems.isEmpty())
        run.fail(Step::ListFiles, problemDescription(listProblems));
    if (unreadableNames > 0)
        run.fail(Step::ListFiles, unreadableNamesText(unreadableNames));
}
