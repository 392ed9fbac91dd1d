// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/SaveTextFile.h"

#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "results/OutputText.h"
#include "results/RowStore.h"
#include "results/SaveDialog.h"
#include "results/SaveFailure.h"
#include "results/SaveTarget.h"
#include "support/ErrorText.h"
#include "support/FileExists.h"

#include <cerrno>

namespace {

// The steps after the dialog, by the numbers the error report shows.
namespace Step {
enum : int {
    CheckExisting = 120,
    AskOverwrite = 122,
    TakeYes = 124,
    ShowHourglass = 128,
    OpenTarget = 130,
    CountRows = 132,
    WriteRow = 136,
    CloseTarget = 140,
    ShowArrow = 142,
};
} // namespace Step

} // namespace

namespace {

// Asks before an existing file is replaced; true to go on.
bool mayWrite(CommandRun& run, MessageBoxService& messages, const QString& path) {
    MessageAnswer answer = MessageAnswer::Yes;
    bool exists = false;
    run.step(Step::CheckExisting, [&] { exists = FileExists(path); });
    if (exists)
        run.step(Step::AskOverwrite, [&] {
            answer = messages.show(overwriteQuestion(path), ApplicationTitle, MessageIcon::None,
                                   MessageButtons::YesNo);
        });
    else
        run.step(Step::TakeYes, [&] { answer = MessageAnswer::Yes; });
    return answer == MessageAnswer::Yes;
}

} // namespace

void SaveTextFile::steps(CommandRun& run) {
    const CommandServices& services = m_services;
    const QString path = askSavePath(services.fileDialog, run);
    if (path.isEmpty() || !mayWrite(run, services.messages, path))
        return;

    run.step(Step::ShowHourglass, [&] { services.pointer.setPointer(PointerShape::Hourglass); });
    SaveTarget target;
    // Nothing can be written where the file could not be opened: one report is enough.
    if (run.step(Step::OpenTarget, [&] { openForSaving(target, path); }))
        writeRows(run, target);
    run.step(Step::ShowArrow, [&] { services.pointer.setPointer(PointerShape::Arrow); });
}

void SaveTextFile::writeRows(CommandRun& run, SaveTarget& target) {
    const RowStore& results = m_subject;
    RowWriter writer(target.device(), RowLayout::Lines);
    qsizetype n = 0;
    run.step(Step::CountRows, [&] { n = results.size(); });
    Progress& progress = run.progress();
    progress.activity = Progress::Activity::Saving;
    progress.total = n;
    bool failed = false;
    for (qsizetype i = 1; i <= n && !failed; ++i) {
        progress.done = i - 1;
        m_services.events.yield();
        run.step(Step::WriteRow, [&] {
            // Rows removed while yielding are reported and skipped.
            if (i > results.size())
                throw StepFailure{ErrorText::IndexOutOfBounds};
            errno = 0;
            writer.writeRow(results, i - 1);
            if (writer.hasFailed()) {
                failed = true;
                throw StepFailure{fileErrorText(errno, writer.errorString())};
            }
        });
    }
    run.step(Step::CloseTarget, [&] {
        if (failed) {
            target.discard();
            return; // reported at the row that could not be written
        }
        errno = 0;
        if (!writer.finish()) {
            const int error = errno;
            target.discard();
            throw StepFailure{fileErrorText(error, writer.errorString())};
        }
        commitSaving(target);
    });
}
