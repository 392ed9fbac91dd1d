// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QFile;
class QFileDevice;
class QIODevice;
class QSaveFile;

// Where a save writes: the window's text saves and tessaly-extract's output alike.
//
// A file is written to a temporary file beside it that takes its place only in commit(), so a
// save that fails leaves the old file whole. When the folder lets no temporary file be made (a
// shared folder the user may not write in) but the file itself may be written, the file is
// written in place instead: its old bytes stay until the first byte is written, and the end is
// cut at commit(). A device or a pipe is written directly and never replaced; a read-only file is
// refused rather than replaced. A name for one of this program's own open handles
// ("/dev/stdout", "/dev/fd/N", "/proc/self/fd/N") is that handle: written directly, as it was
// opened (appending when it appends), never replaced. A file put in place of another keeps the
// old one's owner and group where the system permits it, and its permissions.
//
// Every write reaches the system at once (the device has no buffer of its own; callers bring
// theirs), so a write that fails says so at that write. commit() refuses to put a file in place
// unless every byte was written and the system took it.
class SaveTarget {
public:
    SaveTarget();
    ~SaveTarget(); // discards what was not committed
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    // False when `path` cannot be written; errorNumber() and errorString() say why.
    bool open(const QString& path);
    // A handle that is open already, such as standard output: written directly, never closed.
    bool openHandle(int handle);

    QIODevice& device();
    // The open handle written to, when the bytes go straight into the target (written in place,
    // a device, a handle) rather than into a file that takes its place at commit; else -1.
    int directHandle() const;

    // Puts what was written in place. False, with the reason, when any write failed or the
    // system could not take the bytes; the old file then stays as it was (a file written in
    // place, a device or a handle keeps what reached it).
    bool commit();
    // Gives up: the old file stays as it was.
    void discard();

    // The system's number for the last failure (0 when it gave none) and its description.
    int errorNumber() const { return m_errorNumber; }
    const QString& errorString() const { return m_errorString; }

private:
    enum class Kind { Closed, Replacing, InPlace, Direct, Handle };

    bool fail(int errorNumber, const QString& text);
    QFileDevice* file() const;

    Kind m_kind = Kind::Closed;
    std::unique_ptr<QSaveFile> m_saveFile;
    std::unique_ptr<QFile> m_direct;
    int m_errorNumber = 0;
    QString m_errorString;
};
