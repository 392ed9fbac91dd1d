// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

// Real file systems that refuse writes, for the saves' failure paths. Nothing here outlives the
// test process: a tmpfs is mounted in a mount namespace private to the calling thread (and the
// programs it starts), and every limit is lifted when its object goes.

// A folder (folder()) where only a given number of bytes can still be written, made one of two
// ways: a small tmpfs filled up to that room (root only: skipped elsewhere), or a file size limit
// on this process and the programs it starts (anyone), under which a write fails with EFBIG as
// one on a full disk fails with ENOSPC: first short, then refused.
class ShortDisk {
public:
    enum class Kind { FullTmpfs, FileSizeLimit };

    ShortDisk(Kind kind, const QString& root) : m_kind(kind), m_root(root) {
        QDir().mkpath(root);
        if (kind == Kind::FullTmpfs)
            mountTmpfs();
        if (m_unavailable.isEmpty())
            QDir().mkpath(folder());
    }
    ~ShortDisk() {
        release();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_root).constData(), MNT_DETACH);
    }
    ShortDisk(const ShortDisk&) = delete;
    ShortDisk& operator=(const ShortDisk&) = delete;

    // Empty when the disk is ready, else why it cannot be had here.
    QString unavailable() const { return m_unavailable; }
    QString folder() const { return m_root + QStringLiteral("/files"); }

    // From now until release(): a new file in folder() takes at most `room` bytes (a multiple
    // of 4096). Old files are written before.
    bool restrict(qint64 room) {
        if (m_kind == Kind::FileSizeLimit) {
            if (::getrlimit(RLIMIT_FSIZE, &m_oldLimit) != 0)
                return false;
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // inherited by the programs started
            rlimit limit = m_oldLimit;
            limit.rlim_cur = rlim_t(room);
            m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
            return m_limited;
        }
        struct statvfs disk {};
        if (::statvfs(QFile::encodeName(m_root).constData(), &disk) != 0)
            return false;
        qint64 fill = qint64(disk.f_bavail) * qint64(disk.f_frsize) - room;
        QFile filler(m_root + QStringLiteral("/filler"));
        if (fill < 0 || !filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, '\0');
        for (; fill > 0; fill -= block.size())
            if (filler.write(block) != block.size())
                return false;
        return filler.flush();
    }
    void release() {
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            std::signal(SIGXFSZ, m_oldHandler);
            m_limited = false;
        }
        if (m_mounted)
            QFile::remove(m_root + QStringLiteral("/filler"));
    }

private:
    void mountTmpfs() {
        // One private mount namespace per thread; mounts made in it reach nothing outside.
        static thread_local QString namespaceProblem = [] {
            if (::geteuid() != 0)
                return QStringLiteral("mounting a tmpfs needs root");
            if (::unshare(CLONE_NEWNS) != 0)
                return QStringLiteral("no mount namespace of its own: ") + qt_error_string(errno);
            if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return QStringLiteral("mounts cannot be made private: ") + qt_error_string(errno);
            return QString();
        }();
        m_unavailable = namespaceProblem;
        if (!m_unavailable.isEmpty())
            return;
        if (::mount("tessaly-test", QFile::encodeName(m_root).constData(), "tmpfs", 0,
                    "size=4m,mode=0755") != 0) {
            m_unavailable = QStringLiteral("no tmpfs: ") + qt_error_string(errno);
            return;
        }
        m_mounted = true;
    }

    Kind m_kind;
    QString m_root;
    QString m_unavailable;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

// Holds this thread to the permission bits of files and folders, root included (root keeps its
// capabilities but not the ones that override permissions), until the object goes. Programs
// started meanwhile call dropPermissionOverrides() in the child.
class PermissionBitsHold {
public:
    PermissionBitsHold() {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~OverrideMask;
        m_held = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionBitsHold() {
        if (m_held)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionBitsHold(const PermissionBitsHold&) = delete;
    PermissionBitsHold& operator=(const PermissionBitsHold&) = delete;

    bool isHeld() const { return m_held; }

    // For a child before it runs a program: the program gets no capability that overrides
    // permissions, even as root. Exits with 125 when that cannot be done.
    static void dropPermissionOverrides() {
        if (::geteuid() != 0)
            return;
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
                ::_exit(125);
    }

private:
    static constexpr unsigned OverrideMask =
        (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_held = false;
};
