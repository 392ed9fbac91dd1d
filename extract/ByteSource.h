// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// Where the bytes of a listed file come from, in front of the line cutter. A plain file can be
// read at any offset, so a large one may be cut in pieces side by side; a source that can only
// be read from its start to its end (standard input, a decompressor) says so and is cut by one
// worker, in order.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Up to `size` bytes from `offset` into `into`; fewer at the end, 0 past it. A source that
    // only streams is asked for offsets that follow on from each other. Throws StepFailure (with
    // the description a user sees) when a read fails. May be called from several threads at once
    // for a source with a splittable length.
    virtual std::size_t readAt(std::uint64_t offset, char* into, std::size_t size) = 0;

    // The length in bytes when the source may be read at any offset and so split into pieces;
    // nothing when it only streams.
    virtual std::optional<std::uint64_t> splittableLength() const = 0;

    // True when a read that gave fewer bytes than asked, ending at `offset`, reached the end of
    // the source: then no further read is needed to tell. A source that cannot tell says false.
    virtual bool endsAtShortRead(std::uint64_t offset) const {
        (void)offset;
        return false;
    }

    // How many bytes of the file lie behind the first `offset` bytes the source gave: the same
    // number for the file's own bytes, fewer or more for a source that converts them. Progress
    // is told in bytes of the file.
    virtual std::uint64_t bytesBehind(std::uint64_t offset) const { return offset; }
};

// Thrown by an opener that tells every file it cannot open by name, where a missing file is no
// empty one (on a command line a mistyped name would look like a file without rows): `why` is
// the system's wording ("No such file or directory"). The run does not report it as a failed
// step: it hands it back to the opener at the file's turn (SourceOpener::notOpened).
struct SourceNotOpened {
    QString why;
};

// Opens the source of a listed path.
class SourceOpener {
public:
    virtual ~SourceOpener() = default;
    // Null for a path that names no file: it gives no rows and no message. Throws StepFailure
    // when the file is there but cannot be read (no permission; a folder, a device or a pipe,
    // which could feed the extraction forever), or SourceNotOpened (see there).
    virtual std::unique_ptr<ByteSource> open(const QString& path) const = 0;
    // The file of `path` threw SourceNotOpened when it was opened; called at its turn, on the
    // thread that delivers the rows, once per turn, in list order.
    virtual void notOpened(const QString& path, const QString& why) const {
        (void)path;
        (void)why;
    }
};

// Plain files: per file one open, one fstat, the reads to its end and one close, nothing else;
// a file no longer than one read takes one read.
const SourceOpener& plainFiles();

// The plain file at `path`, or null with the system's error number in `error` when it cannot
// be opened. Throws StepFailure for what is there but is no regular file (a folder, a device,
// a pipe), which is not read.
std::unique_ptr<ByteSource> openPlainFile(const QString& path, int& error);

// The bytes that arrive on the open handle `fd` (standard input), read from where it stands
// to its end, once, in order: a stream, never cut in pieces. The handle stays open.
std::unique_ptr<ByteSource> streamFromHandle(int fd);
