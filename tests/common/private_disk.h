// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small real file system of the test's own: a tmpfs mounted in a private
// mount namespace, so that nothing outside the test process sees it and it
// goes when the process ends. As root (as in CI) the process only needs a
// mount namespace; as a user it first enters a user namespace of its own,
// where the kernel allows one.
//
// PrivateDisk::enter() must run at the top of main(), before any thread
// exists (a user namespace cannot be entered by a threaded process).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace PrivateDisk {

inline QString &failure()
{
    static QString why = QStringLiteral("PrivateDisk::enter() was not called");
    return why;
}

inline bool writeProc(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Empty on success, else why the test cannot have its own disk.
inline QString enter()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (uid != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return failure() = QStringLiteral("no user and mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        writeProc("/proc/self/setgroups", "deny");
        if (!writeProc("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !writeProc("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return failure() = QStringLiteral("the user namespace's id maps could not be written");
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return failure() = QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Mounts made here must not reach the parent namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure() = QStringLiteral("the mounts could not be made private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return failure() = QString();
}

// Empty when the test has a namespace of its own for its disks.
inline QString unavailable()
{
    return failure();
}

// Mounts a tmpfs of bytes at dir (which must exist). Empty on success.
inline QString mountTmpfs(const QString &dir, qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) != 0)
        return QStringLiteral("mount tmpfs on %1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

// Makes the file system mounted at dir read-only (for root too). Empty on success.
inline QString remountReadOnly(const QString &dir)
{
    if (::mount(nullptr, QFile::encodeName(dir).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return QStringLiteral("remount %1 read-only: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

inline void unmount(const QString &dir)
{
    ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH);
}

// Writes a filler file into dir until the file system is full. True when it
// is full now.
inline bool fillUp(const QString &dir)
{
    QFile filler(dir + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // The last partial block.
    while (filler.write(QByteArray(1, 'f')) == 1) {
    }
    return true;
}

} // namespace PrivateDisk
