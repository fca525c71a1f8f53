// SPDX-License-Identifier: GPL-3.0-or-later
// The daily copies of the store, and the way back to one when the store is
// damaged.
#include "user_database.h"
#include "user_database_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace UserDatabaseDetail {

// fsync of a folder, so that a rename in it survives a crash.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened is passed over: the sync is best effort and reports nothing.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace UserDatabaseDetail

using namespace UserDatabaseDetail;

// Moves the damaged file aside, then tries the daily copies from the newest back until one passes
// quickCheck() and copies whole. True means the damaged file is out of the way, and the notice
// says whether a backup took its place; false means it could not be moved.
bool UserDatabase::restoreFromBackup(OpenReport *report, const QString &damage)
{
    Q_UNUSED(damage);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = m_path + QStringLiteral(".damaged-") + stamp;
    // The log and the index go with the file they belong to.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        // The suffix follows the stamp, so the moved log keeps the name SQLite expects beside the
        // moved database: x.db.damaged-STAMP and x.db.damaged-STAMP-wal.
        if (QFileInfo::exists(m_path + suffix) && !QFile::rename(m_path + suffix, aside + suffix)) {
            report->error = QStringLiteral("标注数据已损坏，且无法移开");
            return false;
        }
    }
    syncFolder(QFileInfo(m_path).absolutePath());

    QDir backups(backupFolder());
    // The ISO day in the name sorts as text, so reversed name order is newest first.
    const QStringList names = backups.entryList({kBackupPrefix + QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        const QString file = backups.filePath(name);
        if (quickCheck(file) != QLatin1String("ok"))
            continue;
        // Copied through the backup API too: the result is a whole
        // database or nothing.
        sqlite3 *from = nullptr;
        sqlite3 *to = nullptr;
        const QByteArray fromName = QFile::encodeName(file);
        const QByteArray toName = QFile::encodeName(m_path);
        bool ok = sqlite3_open_v2(fromName.constData(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_open_v2(toName.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
            ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            // finish() stands before ok because it must run after a failed step too, to release
            // the backup; it accepts the null left by a failed init.
            ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
        }
        // SQLite can hand out a connection even when the open fails, so both are closed either
        // way; closing null does nothing.
        sqlite3_close(from);
        sqlite3_close(to);
        if (ok) {
            // The prefix has 13 characters; the ten after it are the YYYY-MM-DD of the name.
            const QString day = name.mid(kBackupPrefix.size(), 10);
            report->notice = QStringLiteral("标注数据已损坏，已从 %1 的备份恢复；损坏的文件已移到 %2")
                                 .arg(day, QFileInfo(aside).fileName());
            return true;
        }
        // A half-made copy must not stay at m_path, neither for the next backup tried nor when
        // none is left.
        QFile::remove(m_path);
    }
    report->notice = QStringLiteral("标注数据已损坏，没有可用的备份；损坏的文件已移到 %1").arg(QFileInfo(aside).fileName());
    return true;
}

bool UserDatabase::backupTo(const QString &target, QString *error)
{
    if (!m_db) {
        *error = QStringLiteral("标注数据未打开");
        return false;
    }
    const QString partial = target + QStringLiteral(".part");
    // A leftover of an interrupted copy would otherwise be opened as the destination.
    QFile::remove(partial);
    sqlite3 *to = nullptr;
    const QByteArray name = QFile::encodeName(partial);
    bool ok = sqlite3_open_v2(name.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *backup = sqlite3_backup_init(to, "main", m_db->db, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    // The code and message belong to the connection, so they are read before it is closed.
    if (!ok)
        *error = failureText(sqlite3_extended_errcode(to), sqlite3_errmsg(to));
    sqlite3_close(to);
    if (ok) {
        // QFile::rename does not overwrite, so the old target has to go first.
        QFile::remove(target);
        ok = QFile::rename(partial, target);
        if (!ok)
            *error = QStringLiteral("无法写入备份");
        syncFolder(QFileInfo(target).absolutePath());
    }
    if (!ok)
        QFile::remove(partial);
    return ok;
}

bool UserDatabase::dailyBackup(const QDate &today, QString *error)
{
    QDir folder(backupFolder());
    if (!folder.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("无法建立备份文件夹");
        return false;
    }
    const QString name = kBackupPrefix + today.toString(Qt::ISODate) + QStringLiteral(".db");
    if (!folder.exists(name) && !backupTo(folder.filePath(name), error))
        return false;
    // Pruning also runs on days when the copy was already there. With nine copies, indexes 7 and 8
    // go, the two oldest; an unfinished copy ends in .db.part and does not match.
    const QStringList names = folder.entryList({kBackupPrefix + QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (qsizetype i = kBackupsKept; i < names.size(); ++i)
        folder.remove(names[i]);
    return true;
}
