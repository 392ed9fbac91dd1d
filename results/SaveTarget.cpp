#include "results/SaveTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What fsync answers for what cannot be synced at all (a pipe, a terminal, some file systems).
bool cannotBeSynced(int error) {
    return error == EINVAL || error == EROFS || error == ENOTSUP || error == EOPNOTSUPP;
}

// The folder, not the disk, refused the temporary file.
bool folderRefused(int error) {
    return error == EACCES || error == EPERM;
}

// A failed write leaves no error number where it is found later; a full disk has a name of its own.
int errorNumberOf(const QFileDevice& file) {
    return file.error() == QFileDevice::ResourceError ? ENOSPC : 0;
}

} // namespace

SaveTarget::SaveTarget() = default;

SaveTarget::~SaveTarget() {
    discard();
}

bool SaveTarget::fail(int errorNumber, const QString& text) {
    m_errorNumber = errorNumber;
    m_errorString = text;
    return false;
}

QFileDevice* SaveTarget::file() const {
    if (m_saveFile)
        return m_saveFile.get();
    return m_direct.get();
}

bool SaveTarget::open(const QString& path) {
    discard();
    m_errorNumber = 0;
    m_errorString.clear();
    const QFileInfo info(path);
    if (path.isEmpty())
        return fail(ENOENT, QStringLiteral("No file name specified"));
    if (info.isDir())
        return fail(EISDIR, QStringLiteral("it is a folder"));
    // A read-only file stays as it is, although its folder would let a new file take its place.
    if (info.exists() && !info.isWritable())
        return fail(EACCES, QSaveFile::tr("Existing file %1 is not writable").arg(path));

    if (info.exists() && !info.isFile()) {
        // A device or a pipe (/dev/null, a FIFO) can only be written to: renaming a finished file
        // over it would turn it into a plain file.
        auto direct = std::make_unique<QFile>(path);
        errno = 0;
        if (!direct->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return fail(errno, direct->errorString());
        m_direct = std::move(direct);
        m_kind = Kind::Direct;
        return true;
    }

    auto saveFile = std::make_unique<QSaveFile>(path);
    errno = 0;
    if (saveFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_saveFile = std::move(saveFile);
        m_kind = Kind::Replacing;
        return true;
    }
    const int error = errno;
    fail(error, saveFile->errorString());
    if (!info.exists() || !folderRefused(error))
        return false;

    // The folder refused the temporary file, yet the file itself may be written: write it in
    // place. It is not truncated here, so that it keeps its old bytes until the first new one
    // (a run that stops before writing leaves it as it was). Non-blocking, in case something
    // else took its name meanwhile: only a plain file is written in place.
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (handle < 0)
        return false; // the first refusal says more
    struct stat status {};
    auto inPlace = std::make_unique<QFile>();
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode) ||
        !inPlace->open(handle, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return false;
    }
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK); // it was only for the open
    m_direct = std::move(inPlace);
    m_kind = Kind::InPlace;
    m_errorNumber = 0;
    m_errorString.clear();
    return true;
}

bool SaveTarget::openHandle(int handle) {
    discard();
    m_errorNumber = 0;
    m_errorString.clear();
    auto direct = std::make_unique<QFile>();
    errno = 0;
    if (!direct->open(handle, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::DontCloseHandle))
        return fail(errno, direct->errorString());
    m_direct = std::move(direct);
    m_kind = Kind::Handle;
    return true;
}

QIODevice& SaveTarget::device() {
    QFileDevice* const out = file();
    Q_ASSERT(out);
    return *out;
}

bool SaveTarget::commit() {
    QFileDevice* const out = file();
    if (!out)
        return true;
    const auto failed = [&](int errorNumber, const QString& text) {
        fail(errorNumber, text);
        discard();
        return false;
    };

    // Every write went to the system at once; one it refused is remembered by the device, even
    // when the caller missed it.
    errno = 0;
    if (out->error() != QFileDevice::NoError || !out->flush())
        return failed(errorNumberOf(*out), out->errorString());
    if (m_kind == Kind::InPlace && ::ftruncate(out->handle(), out->pos()) != 0) {
        const int error = errno;
        return failed(error, qt_error_string(error));
    }
    // Some file systems report a failed write only when asked to keep the bytes. Standard output
    // is left alone: syncing whatever it is redirected to is not this program's business.
    if (m_kind != Kind::Handle && ::fsync(out->handle()) != 0 && !cannotBeSynced(errno)) {
        const int error = errno;
        return failed(error, qt_error_string(error));
    }

    if (m_saveFile) {
        errno = 0;
        if (!m_saveFile->commit()) {
            const int error = errno;
            return failed(error, m_saveFile->errorString());
        }
    } else {
        m_direct->close();
        if (m_direct->error() != QFileDevice::NoError)
            return failed(errorNumberOf(*m_direct), m_direct->errorString());
    }
    m_saveFile.reset();
    m_direct.reset();
    m_kind = Kind::Closed;
    return true;
}

void SaveTarget::discard() {
    if (m_saveFile)
        m_saveFile->cancelWriting();
    m_saveFile.reset(); // an uncommitted save file removes its temporary file
    m_direct.reset();
    m_kind = Kind::Closed;
}
