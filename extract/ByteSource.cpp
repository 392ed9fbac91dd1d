// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/ByteSource.h"

#include "platform/StepFailure.h"
#include "support/ErrorText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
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
        const QByteArray name = QFile::encodeName(path);
        // Not blocking: a pipe opened to be refused must not wait for a writer first.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            const int error = errno;
            struct stat info {};
            // A path that names nothing the system can see is no file at all.
            if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP ||
                ::stat(name.constData(), &info) != 0)
                return nullptr;
            throw StepFailure{error == EACCES || error == EPERM ? ErrorText::PermissionDenied
                                                                : ErrorText::PathFileAccessError};
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            throw StepFailure{ErrorText::PathFileAccessError};
        }
        return std::make_unique<PlainFile>(fd, std::uint64_t(std::max<off_t>(info.st_size, 0)));
    }
};

} // namespace

const SourceOpener& plainFiles() {
    static const PlainFiles opener;
    return opener;
}
