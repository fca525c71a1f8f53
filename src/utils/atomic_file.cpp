// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {

// Writes bytes to a temporary file, syncs it, renames it over the target and then syncs the
// folder. The order matters: a rename that reached the disk before the contents could leave a
// damaged file after a power cut. A failure in any step up to the rename goes through fail, which
// fills the optional error and returns false.
bool syncHandle(int handle)
{
#if defined(Q_OS_UNIX)
    return ::fsync(handle) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(handle) == 0;
#else
    return true;
#endif
}

// The rename itself is on the disk only once the folder is.
void syncFolder(const QString &path)
{
#if defined(Q_OS_UNIX)
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#else
    Q_UNUSED(path);
#endif
}

} // namespace

namespace AtomicFile {

bool write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions, QString *error)
{
    const auto fail = [error, &path](const QString &why) {
        if (error)
            *error = path + QLatin1String(": ") + why;
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (permissions && !file.setPermissions(permissions)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    // flush hands buffered bytes to the system; without it the sync below would miss them.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why.isEmpty() ? QStringLiteral("the file could not be written") : why);
    }
    if (!syncHandle(file.handle())) {
        // errno is read first, since cancelWriting may change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    // By now the new file is in place, so a failed folder sync is not reported.
    syncFolder(path);
    return true;
}

} // namespace AtomicFile
