#include "results/SaveTextCommand.h"

#include "extract/SourceText.h"
#include "platform/EventQueue.h"
#include "platform/FileDialog.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "results/OutputText.h"
#include "results/RowStore.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

QString overwriteQuestion(const QString& path) {
    return QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?");
}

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

SaveTarget::SaveTarget(QString path) : m_path(std::move(path)) {}

SaveTarget::~SaveTarget() { discard(); }

void SaveTarget::open() {
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || info.isDir())
        throw StepFailure{ErrorText::PathFileAccessError};
    // A read-only file stays as it is, although its folder would let a new file take its place.
    if (info.exists() && !info.isWritable())
        throw StepFailure{ErrorText::PermissionDenied};
    if (info.exists() && !info.isFile()) {
        // A device or pipe cannot be replaced by a file; write to it as it is.
        m_direct = std::make_unique<QFile>(m_path);
        errno = 0;
        if (!m_direct->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            const int error = errno;
            const QString text = m_direct->errorString();
            m_direct.reset();
            throw StepFailure{fileErrorText(error, text)};
        }
        return;
    }
    m_saveFile = std::make_unique<QSaveFile>(m_path);
    errno = 0;
    if (!m_saveFile->open(QIODevice::WriteOnly)) {
        const int error = errno;
        const QString text = m_saveFile->errorString();
        m_saveFile.reset();
        throw StepFailure{fileErrorText(error, text)};
    }
}

QIODevice& SaveTarget::device() {
    if (m_saveFile)
        return *m_saveFile;
    return *m_direct;
}

void SaveTarget::commit() {
    errno = 0;
    if (m_saveFile) {
        const bool ok = m_saveFile->commit();
        const int error = errno;
        const QString text = m_saveFile->errorString();
        m_saveFile.reset();
        if (!ok)
            throw StepFailure{fileErrorText(error, text)};
    } else if (m_direct) {
        const bool ok = m_direct->flush();
        const int error = errno;
        const QString text = m_direct->errorString();
        m_direct->close();
        m_direct.reset();
        if (!ok)
            throw StepFailure{fileErrorText(error, text)};
    }
}

void SaveTarget::discard() {
    if (m_saveFile)
        m_saveFile->cancelWriting();
    m_saveFile.reset(); // a cancelled save file removes its temporary file
    m_direct.reset();
}

void saveResultsAsText(const RowStore& results, const SaveServices& services, CommandRun& run) {
    const QString path = askSavePath(services.dialog, run);
    if (path.isEmpty()) // 118
        return;

    MessageAnswer answer = MessageAnswer::Yes;
    bool exists = false;
    run.step(120, [&] { exists = FileExists(path); });
    if (exists)
        run.step(122, [&] { answer = services.messages.show(overwriteQuestion(path), ApplicationTitle,
                                                           MessageIcon::None, MessageButtons::YesNo); });
    else
        run.step(124, [&] { answer = MessageAnswer::Yes; });
    if (answer != MessageAnswer::Yes) // 126
        return;

    run.step(128, [&] { services.pointer.setPointer(PointerShape::Hourglass); });

    SaveTarget target(path);
    // Nothing can be written where the file could not be opened: one report is enough.
    if (run.step(130, [&] { target.open(); })) {
        RowWriter writer(target.device(), RowLayout::Lines);
        qsizetype n = 0;
        run.step(132, [&] { n = results.size(); });
        bool failed = false;
        for (qsizetype i = 1; i <= n && !failed; ++i) {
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
            target.commit();
        });
    }

    run.step(142, [&] { services.pointer.setPointer(PointerShape::Arrow); });
}
