/*
 * Saves the results as a text file through the numbered steps of one CommandRun, so a failing step
 * is reported under its number and the next step still runs. The path comes from the save dialog.
 * Replacing an existing file needs a Yes. The rows then go through a RowWriter into a SaveTarget,
 * which is committed only when every row and the finish succeeded and is otherwise discarded.
 * Failed file operations become StepFailures whose text fileErrorText derives from errno.
 */
#include "results/SaveTextCommand.h"

#include "extract/SourceText.h"
#include "platform/EventQueue.h"
#include "platform/FileDialog.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "results/OutputText.h"
#include "results/RowStore.h"
#include "results/SaveTarget.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <cerrno>

QString overwriteQuestion(const QString& path) {
    return QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?");
}

// Codes without a case of their own take the fallback, or PathFileAccessError when it is empty:
// errno 0 with an empty fallback gives PathFileAccessError.
QString fileErrorText(int error, const QString& fallback) {
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT // not every C library knows disk quotas
    case EDQUOT:
#endif
    case EFBIG:
        return ErrorText::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return ErrorText::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ErrorText::PathFileAccessError;
    case EIO:
        return ErrorText::DeviceIOError;
    default:
        return fallback.isEmpty() ? ErrorText::PathFileAccessError : fallback;
    }
}

// Each field is copied in its own step, so a failed copy leaves that field value-initialised and
// the dialog still opens. A cancelled dialog or a failed step leaves the path empty.
QString askSavePath(FileDialog& dialog, CommandRun& run) {
    SaveDialogSettings settings{};
    run.step(106, [&] { settings.initialName = saveDialogSettings.initialName; });
    run.step(108, [&] { settings.flags = saveDialogSettings.flags; });
    run.step(110, [&] { settings.title = saveDialogSettings.title; });
    run.step(112, [&] { settings.filter = saveDialogSettings.filter; });
    QString chosen;
    run.step(114, [&] {
        chosen = dialog.getSaveFileName(settings.title, settings.filter, settings.initialName);
    });
    QString path;
    run.step(116, [&] { path = chosen; });
    return path;
}

void openForSaving(SaveTarget& target, const QString& path) {
    if (!target.open(path))
        throw StepFailure{fileErrorText(target.errorNumber(), target.errorString())};
}

void commitSaving(SaveTarget& target) {
    if (!target.commit())
        throw StepFailure{fileErrorText(target.errorNumber(), target.errorString())};
}

void saveResultsAsText(const RowStore& results, const SaveServices& services, CommandRun& run) {
    const QString path = askSavePath(services.dialog, run);
    // Empty when cancelled or when a dialog step failed: nothing is written and the pointer is
    // untouched.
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
    // answer starts as Yes, so a failed question step still goes on to write.
    if (answer != MessageAnswer::Yes) // 126
        return;

    run.step(128, [&] { services.pointer.setPointer(PointerShape::Hourglass); });

    SaveTarget target;
    // Nothing can be written where the file could not be opened: one report is enough.
    if (run.step(130, [&] { openForSaving(target, path); })) {
        RowWriter writer(target.device(), RowLayout::Lines);
        qsizetype n = 0;
        run.step(132, [&] { n = results.size(); });
        bool failed = false;
        // Rows are counted from 1, and the loop stops after the first row that could not be
        // written.
        for (qsizetype i = 1; i <= n && !failed; ++i) {
            services.events.yield(); // 134
            run.step(136, [&] {
                // Rows removed while yielding are reported and skipped.
                if (i > results.size())
                    throw StepFailure{ErrorText::IndexOutOfBounds};
                // Cleared so that a code left by an earlier call is not taken for this row's
                // failure.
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
                // Read before discard, which could otherwise change errno.
                const int error = errno;
                target.discard();
                throw StepFailure{fileErrorText(error, writer.errorString())};
            }
            commitSaving(target);
        });
    }

    // Runs whether or not the file could be opened and written.
    run.step(142, [&] { services.pointer.setPointer(PointerShape::Arrow); });
}
