// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/ByteSource.h"

#include "platform/StepFailure.h"
#include "support/ErrorText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PlainFile : public ByteSource {
public:
    PlainFile(int fd, std::uint64_t length) : m_fd(fd), m_length(length) {}
    ~PlainFile() override { ::close(m_fd); }
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    std::size_t readAt(std::uint64_t offset, char* into, std::size_t size) override {
        // A file that says it has no bytes is not read (some system files say so and then give
        // text without end).
        if (m_length == 0 || size == 0)
            return 0;
        for (;;) {
            const ssize_t got = ::pread(m_fd, into, size, off_t(offset));
            if (got >= 0)
                return std::size_t(got);
            if (errno != EINTR)
                throw StepFailure{ErrorText::DeviceIOError};
        }
    }
    std::optional<std::uint64_t> splittableLength() const override { return m_length; }
    // A plain file gives fewer bytes than asked only at its end: once at least as many as it had
    // when opened were read, that is its end (a file that grew since is read on).
    bool endsAtShortRead(std::uint64_t offset) const override { return offset >= m_length; }

private:
    int m_fd;
    std::uint64_t m_length;
};

class PlainFiles : public SourceOpener {
public:
    std::unique_ptr<ByteSource> open(const QString& path) const override {
        int error = 0;
        std::unique_ptr<ByteSource> source = openPlainFile(path, error);
        if (source)
            return source;
        struct stat info {};
        // A path that names nothing the system can see is no file at all.
        if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP ||
            ::stat(QFile::encodeName(path).constData(), &info) != 0)
            return nullptr;
        throw StepFailure{error == EACCES || error == EPERM ? ErrorText::PermissionDenied
                                                            : ErrorText::PathFileAccessError};
    }
};

// Reads on from where the handle stands; the offsets asked for only follow on from each other.
class StreamedHandle : public ByteSource {
public:
    explicit StreamedHandle(int fd) : m_fd(fd) {}

    std::size_t readAt(std::uint64_t, char* into, std::size_t size) override {
        if (size == 0 || m_ended)
            return 0;
        for (;;) {
            const ssize_t got = ::read(m_fd, into, size);
            if (got > 0)
                return std::size_t(got);
            if (got == 0) {
                m_ended = true; // a terminal may give more after an end of file: it is not read
                return 0;
            }
            if (errno == EINTR)
                continue;
            // A handle the shell left non-blocking: wait for bytes rather than take none for
            // the end.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd wait{m_fd, POLLIN, 0};
                if (::poll(&wait, 1, -1) >= 0 || errno == EINTR)
                    continue;
            }
            throw StepFailure{ErrorText::DeviceIOError};
        }
    }
    std::optional<std::uint64_t> splittableLength() const override { return std::nullopt; }

private:
    int m_fd;
    bool m_ended = false;
};

} // namespace

std::unique_ptr<ByteSource> openPlainFile(const QString& path, int& error) {
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: a pipe opened to be refused must not wait for a writer first.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw StepFailure{ErrorText::PathFileAccessError};
    }
    error = 0;
    return std::make_unique<PlainFile>(fd, std::uint64_t(std::max<off_t>(info.st_size, 0)));
}

std::unique_ptr<ByteSource> streamFromHandle(int fd) {
    return std::make_unique<StreamedHandle>(fd);
}

const SourceOpener& plainFiles() {
    static const PlainFiles opener;
    return opener;
}
