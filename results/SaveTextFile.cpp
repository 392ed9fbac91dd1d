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

void SaveTextFile::steps(CommandRun& run) {
    const CommandServices& services = m_services;
    const RowStore& results = m_subject;
    const QString path = askSavePath(services.fileDialog, run);
    if (path.isEmpty()) // 118
        return;

    MessageAnswer answer = MessageAnswer::Yes;
    bool exists = false;
    run.step(120, [&] { exists = FileExists(path); });
    if (exists)
        run.step(122, [&] {
            answer = services.messages.show(overwriteQuestion(path), ApplicationTitle,
                                            MessageIcon::None, MessageButtons::YesNo);
        });
    else
        run.step(124, [&] { answer = MessageAnswer::Yes; });
    if (answer != MessageAnswer::Yes) // 126
        return;

    run.step(128, [&] { services.pointer.setPointer(PointerShape::Hourglass); });

    SaveTarget target;
    // Nothing can be written where the file could not be opened: one report is enough.
    if (run.step(130, [&] { openForSaving(target, path); })) {
        RowWriter writer(target.device(), RowLayout::Lines);
        qsizetype n = 0;
        run.step(132, [&] { n = results.size(); });
        Progress& progress = run.progress();
        progress.activity = Progress::Activity::Saving;
        progress.total = n;
        bool failed = false;
        for (qsizetype i = 1; i <= n && !failed; ++i) {
            progress.done = i - 1;
            services.events.yield(); // 134
            run.step(136, [&] {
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
        run.step(140, [&] {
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

    run.step(142, [&] { services.pointer.setPointer(PointerShape::Arrow); });
}
