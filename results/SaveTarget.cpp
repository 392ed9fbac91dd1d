// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/SaveTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <optional>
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

// The handle of this process that `path` names through the system's views of its open handles
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link to one of them). Opening such a name would
// open the file behind the handle anew: from its start, and replaced at commit.
std::optional<int> namedHandle(const QString& path) {
    const QString ownProcess = QStringLiteral("/proc/%1/").arg(::getpid());
    const auto isOwnHandles = [&](const QString& folder) {
        return folder == ownProcess + QStringLiteral("fd") ||
               (folder.startsWith(ownProcess + QStringLiteral("task/")) &&
                folder.endsWith(QStringLiteral("/fd")));
    };
    QString name = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int links = 0; links < 40; ++links) {
        const QFileInfo info(name);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        bool number = false;
        const int handle = info.fileName().toInt(&number);
        if (isOwnHandles(folder))
            return number && handle >= 0 ? std::optional<int>(handle) : std::nullopt;
        if (!info.isSymLink())
            return std::nullopt;
        const QString target = info.symLinkTarget(); // absolute, relative ones resolved
        if (target.isEmpty())
            return std::nullopt;
        name = QDir::cleanPath(target);
    }
    return std::nullopt;
}

// The new file at `handle` takes the owner and group of the one it replaces: as far as the
// system lets this user give them (root: both; others: a group they belong to), else as made.
void keepOwner(int handle, const struct stat& old) {
    struct stat now {};
    if (::fstat(handle, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    if (::fchown(handle, old.st_uid, old.st_gid) == 0 || now.st_gid == old.st_gid)
        return;
    if (::fchown(handle, uid_t(-1), old.st_gid) != 0) {
        // The file stays as it was made: this user may give it neither.
    }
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
    if (const std::optional<int> handle = namedHandle(path))
        return openHandle(*handle);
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
        struct stat old {};
        if (info.exists() && ::stat(QFile::encodeName(path).constData(), &old) == 0)
            keepOwner(saveFile->handle(), old);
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
    if (::fcntl(handle, F_GETFL) < 0) {
        const int error = errno;
        return fail(error, qt_error_string(error));
    }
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

int SaveTarget::directHandle() const {
    return m_direct ? m_direct->handle() : -1;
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
