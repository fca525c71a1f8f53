// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_database.h"
#include "user_database_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace UserDatabaseDetail;

namespace {

// Each step takes the schema from version i to i + 1; a step is never
// changed once released, a new one is added instead.
const char *const kMigrations[] = {
    // 0 -> 1: annotations and labels.
    "CREATE TABLE annotations ("
    " id TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 2),"
    " book INTEGER NOT NULL, chapter INTEGER NOT NULL, verse INTEGER NOT NULL,"
    " end_book INTEGER NOT NULL, end_chapter INTEGER NOT NULL, end_verse INTEGER NOT NULL,"
    " color INTEGER NOT NULL DEFAULT 0,"
    " body TEXT NOT NULL DEFAULT '',"
    " created INTEGER NOT NULL, modified INTEGER NOT NULL);"
    "CREATE INDEX annotations_place ON annotations (book, chapter, verse);"
    "CREATE TABLE labels (name TEXT PRIMARY KEY NOT NULL, color TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE annotation_labels ("
    " annotation TEXT NOT NULL REFERENCES annotations (id) ON DELETE CASCADE,"
    " label TEXT NOT NULL REFERENCES labels (name) ON DELETE CASCADE ON UPDATE CASCADE,"
    " PRIMARY KEY (annotation, label)) WITHOUT ROWID;"
    "CREATE INDEX annotation_labels_label ON annotation_labels (label);",
    // 1 -> 2: reading plans and the chapters read in them.
    "CREATE TABLE plans (id TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, start_day TEXT NOT NULL,"
    " created INTEGER NOT NULL);"
    "CREATE TABLE plan_reads ("
    " plan TEXT NOT NULL REFERENCES plans (id) ON DELETE CASCADE,"
    " book INTEGER NOT NULL, chapter INTEGER NOT NULL, read_at INTEGER NOT NULL,"
    " PRIMARY KEY (plan, book, chapter)) WITHOUT ROWID;",
};
// Adding a migration without raising kSchemaVersion, or the reverse, stops the build.
static_assert(std::size(kMigrations) == UserDatabase::kSchemaVersion);

} // namespace

// Putting and removing the same item give the same key, so equal keys mean changes to one item.
// The prefix keeps equal ids of different sorts apart. Read marks combine plan and chapter: plan
// "x", book 43, chapter 3 gives "r:x:43003".
QString StoreChange::key() const
{
    switch (op) {
    case Op::PutAnnotation:
        return QStringLiteral("a:") + annotation.id;
    case Op::RemoveAnnotation:
        return QStringLiteral("a:") + id;
    case Op::PutLabel:
    case Op::RemoveLabel:
        return QStringLiteral("l:") + label.name;
    case Op::PutPlan:
        return QStringLiteral("p:") + plan.id;
    case Op::RemovePlan:
        return QStringLiteral("p:") + id;
    case Op::MarkRead:
    case Op::UnmarkRead:
        return QStringLiteral("r:%1:%2").arg(id).arg(chapter.key());
    }
    return {};
}

UserDatabase::UserDatabase(QString path)
    : m_path(std::move(path))
{
}

// Destroying m_db needs the complete Connection type, which is available in this file.
UserDatabase::~UserDatabase() = default;

QString UserDatabase::backupFolder() const
{
    return QFileInfo(m_path).absolutePath() + QStringLiteral("/backups");
}

void UserDatabase::close()
{
    m_db.reset();
    m_mode = Mode::Closed;
}

// Replaces any connection already held. On failure m_db is null and error is set; m_mode is left
// for open() to decide.
bool UserDatabase::openConnection(Access access, QString *error)
{
    m_db = std::make_unique<Connection>();
    QByteArray file = QFile::encodeName(m_path);
    // NOMUTEX leaves out the connection's own lock, so two threads must not use it at the same
    // time.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (access) {
    case Access::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Access::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Access::Immutable:
        // A WAL file in a folder that cannot be written cannot get its
        // index file: read it as it stands (nothing can change it now).
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        // Percent-encoding keeps characters such as "?" in the path from being read as the start
        // of the URI's parameters; "/" stays as the separator.
        file = QByteArrayLiteral("file:") + QUrl::toPercentEncoding(QString::fromLocal8Bit(file), "/") + "?immutable=1";
        break;
    }
    const int rc = sqlite3_open_v2(file.constData(), &m_db->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        *error = m_db->db ? m_db->error() : failureText(rc, sqlite3_errstr(rc));
        m_db.reset();
        return false;
    }
    sqlite3_extended_result_codes(m_db->db, 1);
    // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db->db, 5000);
    return true;
}

// Uses a read-only connection of its own, so it works before open() has one and cannot create the
// file. The result is "ok" or a message; damaged tells real corruption from failures such as
// missing rights, so that only the former leads to a restore.
QString UserDatabase::quickCheck(const QString &file, bool *damaged)
{
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(file);
    QString result;
    bool broken = false;
    // The low byte is the primary code, so extended codes count too: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    auto isDamage = [](int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; };
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        result = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open");
        broken = isDamage(rc);
    } else {
        sqlite3_stmt *stmt = nullptr;
        // SQLite reads the file's content lazily, so a file that is not a database can open
        // without error and fail only here or while stepping. That is why each stage tests for
        // damage.
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            result = QString::fromUtf8(sqlite3_errmsg(db));
            broken = isDamage(rc);
        } else {
            QStringList lines;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                lines.append(columnText(stmt, 0));
            if (rc == SQLITE_DONE) {
                result = lines.join(u'\n');
                // A sound file gives the single row "ok"; anything else is a list of problems.
                broken = result != QLatin1String("ok");
            } else {
                result = QString::fromUtf8(sqlite3_errmsg(db));
                broken = isDamage(rc);
            }
        }
        // Must come before the close, which refuses while a statement is alive. It also accepts
        // the null left by a failed prepare.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if (damaged)
        *damaged = broken;
    return result;
}

// Runs on the connection open() left behind and, unlike quickCheck(), also compares indexes with
// their tables, so it takes longer.
QString UserDatabase::integrityCheck()
{
    if (!m_db)
        return QStringLiteral("not open");
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db->db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        return m_db->error();
    QStringList lines;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        lines.append(columnText(stmt, 0));
    sqlite3_finalize(stmt);
    return lines.join(u'\n');
}

// The order matters: check for damage, connect, read the version, and only then change anything.
// m_mode leaves Closed only on the paths that keep a usable connection, and the read-only file
// case keeps one even though it reports an error.
UserDatabase::OpenReport UserDatabase::open(int upToVersion)
{
    close();
    OpenReport report;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        report.error = QStringLiteral("标注文件夹不可写");
        return report;
    }

    if (info.exists()) {
        // Whatever cannot even be checked (not a database at all) is damage
        // too; a file that cannot be read for want of rights is not.
        bool damaged = false;
        const QString check = quickCheck(m_path, &damaged);
        if (damaged) {
            // Has to happen before the main connection exists, since the file itself may be
            // replaced. If it returns false, opening ends with the report as it stands.
            if (!restoreFromBackup(&report, check))
                return report;
        }
    }

    QString error;
    if (!openConnection(Access::ReadWrite, &error)) {
        report.error = error;
        return report;
    }
    // SQLite falls back to reading a file it may not write.
    bool readOnly = sqlite3_db_readonly(m_db->db, "main") == 1;
    if (!m_db->readable()) {
        // The existence test keeps the fallback to files that are really there. If this second
        // open fails, m_db is null and the message comes from error instead.
        if (!QFileInfo::exists(m_path) || !openConnection(Access::Immutable, &error) || !m_db->readable()) {
            report.error = m_db ? m_db->error() : error;
            close();
            return report;
        }
        readOnly = true;
    }

    // The version is read before anything could write to the file.
    int version = 0;
    // A new file has no such table, so there is no statement and the version stays 0, which makes
    // migrate() start from the first step.
    if (sqlite3_stmt *stmt = m_db->statement("SELECT version FROM schema_version")) {
        if (sqlite3_step(stmt) == SQLITE_ROW)
            version = sqlite3_column_int(stmt, 0);
        // An unreset SELECT would keep its read transaction open and get in the way of the journal
        // change and migration below.
        sqlite3_reset(stmt);
    }
    report.version = version;

    // With two migrations known, a file at version 3 lands here. Reopening it read-only makes
    // SQLite itself refuse any write to a schema this code doesn't know.
    if (version > kSchemaVersion) {
        if (!readOnly) {
            close();
            if (!openConnection(Access::ReadOnly, &error)) {
                report.error = error;
                return report;
            }
        }
        m_mode = report.mode = Mode::ReadOnlyNewer;
        report.notice = QStringLiteral("标注数据来自更新版本的 Pelmora，此处只能查看，不能修改");
        return report;
    }
    // Comes after the version test so that a newer file gets its own notice. An older file stays
    // unmigrated here, and report.version says so.
    if (readOnly) {
        m_mode = report.mode = Mode::ReadOnlyFile;
        report.error = QStringLiteral("标注文件夹不可写");
        return report;
    }

    // WAL keeps a reader's view whole while a write goes on and makes each
    // commit one append; FULL syncs the log at every commit, so a write
    // reported saved survives a crash or a power cut.
    if (!m_db->exec("PRAGMA journal_mode=WAL") || !m_db->exec("PRAGMA synchronous=FULL")
        || !m_db->exec("PRAGMA foreign_keys=ON")) {
        report.error = m_db->error();
        close();
        return report;
    }
    // The foreign_keys setting above has to precede this, because SQLite ignores it inside a
    // transaction and migrate() opens one. The cascading deletes in the schema depend on it.
    if (version < upToVersion && !migrate(version, upToVersion, &error)) {
        report.error = error;
        close();
        return report;
    }
    // A file at version 2 opened with upToVersion 1 is left alone and reported as 2.
    report.version = qMax(version, upToVersion);
    m_mode = report.mode = Mode::Writable;
    return report;
}

// Runs all steps and the new version number in one transaction, so a failure or crash leaves the
// old schema with its old number. From 0 to 2 runs entries 0 and 1, then stores 2; to must not
// exceed the number of entries.
bool UserDatabase::migrate(int from, int to, QString *error)
{
    // IMMEDIATE takes the write lock at once, so a competing writer is met here and not halfway
    // through the steps.
    if (!m_db->exec("BEGIN IMMEDIATE")) {
        *error = m_db->error();
        return false;
    }
    bool ok = true;
    // Leaves exactly one row, which the UPDATE below needs in order to have something to change.
    if (from == 0)
        ok = m_db->exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
                        "DELETE FROM schema_version; INSERT INTO schema_version VALUES (0)");
    for (int step = from; ok && step < to; ++step)
        ok = m_db->exec(kMigrations[step]);
    if (ok) {
        sqlite3_stmt *stmt = m_db->statement("UPDATE schema_version SET version = ?");
        ok = stmt != nullptr;
        if (ok) {
            sqlite3_bind_int(stmt, 1, to);
            ok = runToEnd(stmt);
        }
    }
    if (ok && m_db->exec("COMMIT"))
        return true;
    *error = m_db->error();
    // Comes after the message is copied, since a further statement would replace it. It also ends
    // the transaction that a failed COMMIT can leave open.
    m_db->exec("ROLLBACK");
    return false;
}
