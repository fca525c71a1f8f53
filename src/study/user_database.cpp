// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <map>
#include <string>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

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
static_assert(std::size(kMigrations) == UserDatabase::kSchemaVersion);

const QString kBackupPrefix = QStringLiteral("pelmora-user-");

QString failureText(int code, const char *message)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("标注文件夹不可写");
    case SQLITE_IOERR:
        return QStringLiteral("写入磁盘出错（%1）").arg(QString::fromUtf8(message));
    default:
        return QString::fromUtf8(message);
    }
}

// fsync of a folder, so that a rename in it survives a crash.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

struct UserDatabase::Connection
{
    sqlite3 *db = nullptr;
    std::map<std::string, sqlite3_stmt *> statements;

    ~Connection()
    {
        for (auto &entry : statements)
            sqlite3_finalize(entry.second);
        sqlite3_close(db);
    }

    sqlite3_stmt *statement(const char *sql)
    {
        auto it = statements.find(sql);
        if (it != statements.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            return nullptr;
        statements.emplace(sql, stmt);
        return stmt;
    }

    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Opening is lazy: this reads the schema.
    bool readable() { return exec("SELECT count(*) FROM sqlite_master"); }

    QString error() const { return failureText(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }
};

namespace {

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// Runs a bound statement to its end; false on any error.
bool runToEnd(sqlite3_stmt *stmt)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

} // namespace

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

bool UserDatabase::openConnection(Access access, QString *error)
{
    m_db = std::make_unique<Connection>();
    QByteArray file = QFile::encodeName(m_path);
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
    sqlite3_busy_timeout(m_db->db, 5000);
    return true;
}

QString UserDatabase::quickCheck(const QString &file, bool *damaged)
{
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(file);
    QString result;
    bool broken = false;
    auto isDamage = [](int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; };
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        result = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open");
        broken = isDamage(rc);
    } else {
        sqlite3_stmt *stmt = nullptr;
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
                broken = result != QLatin1String("ok");
            } else {
                result = QString::fromUtf8(sqlite3_errmsg(db));
                broken = isDamage(rc);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if (damaged)
        *damaged = broken;
    return result;
}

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
        if (!QFileInfo::exists(m_path) || !openConnection(Access::Immutable, &error) || !m_db->readable()) {
            report.error = m_db ? m_db->error() : error;
            close();
            return report;
        }
        readOnly = true;
    }

    // The version is read before anything could write to the file.
    int version = 0;
    if (sqlite3_stmt *stmt = m_db->statement("SELECT version FROM schema_version")) {
        if (sqlite3_step(stmt) == SQLITE_ROW)
            version = sqlite3_column_int(stmt, 0);
        sqlite3_reset(stmt);
    }
    report.version = version;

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
    if (version < upToVersion && !migrate(version, upToVersion, &error)) {
        report.error = error;
        close();
        return report;
    }
    report.version = qMax(version, upToVersion);
    m_mode = report.mode = Mode::Writable;
    return report;
}

bool UserDatabase::migrate(int from, int to, QString *error)
{
    if (!m_db->exec("BEGIN IMMEDIATE")) {
        *error = m_db->error();
        return false;
    }
    bool ok = true;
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
    m_db->exec("ROLLBACK");
    return false;
}

bool UserDatabase::restoreFromBackup(OpenReport *report, const QString &damage)
{
    Q_UNUSED(damage);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = m_path + QStringLiteral(".damaged-") + stamp;
    // The log and the index go with the file they belong to.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(m_path + suffix) && !QFile::rename(m_path + suffix, aside + suffix)) {
            report->error = QStringLiteral("标注数据已损坏，且无法移开");
            return false;
        }
    }
    syncFolder(QFileInfo(m_path).absolutePath());

    QDir backups(backupFolder());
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
            ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
        }
        sqlite3_close(from);
        sqlite3_close(to);
        if (ok) {
            const QString day = name.mid(kBackupPrefix.size(), 10);
            report->notice = QStringLiteral("标注数据已损坏，已从 %1 的备份恢复；损坏的文件已移到 %2")
                                 .arg(day, QFileInfo(aside).fileName());
            return true;
        }
        QFile::remove(m_path);
    }
    report->notice = QStringLiteral("标注数据已损坏，没有可用的备份；损坏的文件已移到 %1").arg(QFileInfo(aside).fileName());
    return true;
}

bool UserDatabase::apply(const QList<StoreChange> &changes, QString *error)
{
    if (m_mode != Mode::Writable) {
        *error = m_mode == Mode::ReadOnlyNewer ? QStringLiteral("标注数据来自更新的版本，只能查看")
                                              : QStringLiteral("标注文件夹不可写");
        return false;
    }
    Connection &c = *m_db;
    if (!c.exec("BEGIN IMMEDIATE")) {
        *error = c.error();
        return false;
    }
    bool ok = true;
    for (const StoreChange &change : changes) {
        switch (change.op) {
        case StoreChange::Op::PutAnnotation: {
            const Annotation &a = change.annotation;
            sqlite3_stmt *put = c.statement(
                "INSERT INTO annotations (id, kind, book, chapter, verse, end_book, end_chapter, end_verse, color, body,"
                " created, modified) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"
                " ON CONFLICT (id) DO UPDATE SET kind = excluded.kind, book = excluded.book,"
                " chapter = excluded.chapter, verse = excluded.verse, end_book = excluded.end_book,"
                " end_chapter = excluded.end_chapter, end_verse = excluded.end_verse, color = excluded.color,"
                " body = excluded.body, created = excluded.created, modified = excluded.modified");
            ok = put != nullptr;
            if (!ok)
                break;
            bindText(put, 1, a.id);
            sqlite3_bind_int(put, 2, int(a.kind));
            sqlite3_bind_int(put, 3, a.start.book);
            sqlite3_bind_int(put, 4, a.start.chapter);
            sqlite3_bind_int(put, 5, a.start.verse);
            sqlite3_bind_int(put, 6, a.end.book);
            sqlite3_bind_int(put, 7, a.end.chapter);
            sqlite3_bind_int(put, 8, a.end.verse);
            sqlite3_bind_int(put, 9, int(a.color));
            bindText(put, 10, a.text);
            sqlite3_bind_int64(put, 11, a.created);
            sqlite3_bind_int64(put, 12, a.modified);
            ok = runToEnd(put);
            sqlite3_stmt *clear = ok ? c.statement("DELETE FROM annotation_labels WHERE annotation = ?") : nullptr;
            ok = clear != nullptr;
            if (ok) {
                bindText(clear, 1, a.id);
                ok = runToEnd(clear);
            }
            for (const QString &label : a.labels) {
                sqlite3_stmt *name = ok ? c.statement("INSERT OR IGNORE INTO labels (name) VALUES (?)") : nullptr;
                ok = name != nullptr;
                if (!ok)
                    break;
                bindText(name, 1, label);
                ok = runToEnd(name);
                sqlite3_stmt *link = ok ? c.statement("INSERT OR IGNORE INTO annotation_labels VALUES (?, ?)") : nullptr;
                ok = link != nullptr;
                if (!ok)
                    break;
                bindText(link, 1, a.id);
                bindText(link, 2, label);
                ok = runToEnd(link);
            }
            break;
        }
        case StoreChange::Op::RemoveAnnotation:
        case StoreChange::Op::RemoveLabel:
        case StoreChange::Op::RemovePlan: {
            const char *sql = change.op == StoreChange::Op::RemoveAnnotation ? "DELETE FROM annotations WHERE id = ?"
                : change.op == StoreChange::Op::RemoveLabel                  ? "DELETE FROM labels WHERE name = ?"
                                                                             : "DELETE FROM plans WHERE id = ?";
            sqlite3_stmt *stmt = c.statement(sql);
            ok = stmt != nullptr;
            if (ok) {
                bindText(stmt, 1, change.op == StoreChange::Op::RemoveLabel ? change.label.name : change.id);
                ok = runToEnd(stmt);
            }
            break;
        }
        case StoreChange::Op::PutLabel: {
            sqlite3_stmt *stmt = c.statement("INSERT INTO labels (name, color) VALUES (?, ?)"
                                             " ON CONFLICT (name) DO UPDATE SET color = excluded.color");
            ok = stmt != nullptr;
            if (ok) {
                bindText(stmt, 1, change.label.name);
                bindText(stmt, 2, change.label.color);
                ok = runToEnd(stmt);
            }
            break;
        }
        case StoreChange::Op::PutPlan: {
            sqlite3_stmt *stmt = c.statement("INSERT INTO plans (id, kind, start_day, created) VALUES (?, ?, ?, ?)"
                                             " ON CONFLICT (id) DO UPDATE SET kind = excluded.kind,"
                                             " start_day = excluded.start_day");
            ok = stmt != nullptr;
            if (ok) {
                bindText(stmt, 1, change.plan.id);
                bindText(stmt, 2, ReadingPlan::key(change.plan.kind));
                bindText(stmt, 3, change.plan.start.toString(Qt::ISODate));
                sqlite3_bind_int64(stmt, 4, change.plan.created);
                ok = runToEnd(stmt);
            }
            break;
        }
        case StoreChange::Op::MarkRead:
        case StoreChange::Op::UnmarkRead: {
            sqlite3_stmt *stmt = change.op == StoreChange::Op::MarkRead
                ? c.statement("INSERT OR IGNORE INTO plan_reads (plan, book, chapter, read_at) VALUES (?, ?, ?, ?)")
                : c.statement("DELETE FROM plan_reads WHERE plan = ? AND book = ? AND chapter = ?");
            ok = stmt != nullptr;
            if (ok) {
                bindText(stmt, 1, change.id);
                sqlite3_bind_int(stmt, 2, change.chapter.book);
                sqlite3_bind_int(stmt, 3, change.chapter.chapter);
                if (change.op == StoreChange::Op::MarkRead)
                    sqlite3_bind_int64(stmt, 4, change.at);
                ok = runToEnd(stmt);
            }
            break;
        }
        }
        if (!ok)
            break;
    }
    if (ok && c.exec("COMMIT"))
        return true;
    *error = c.error();
    c.exec("ROLLBACK");
    return false;
}

bool UserDatabase::read(StoreContents *contents, QString *error)
{
    if (!m_db) {
        *error = QStringLiteral("标注数据未打开");
        return false;
    }
    Connection &c = *m_db;
    *contents = {};
    // One read transaction: the lists agree with each other.
    c.exec("BEGIN");
    auto done = [&](bool ok) {
        if (!ok)
            *error = c.error();
        c.exec("COMMIT");
        return ok;
    };
    QHash<QString, qsizetype> index;
    sqlite3_stmt *stmt = c.statement("SELECT id, kind, book, chapter, verse, end_book, end_chapter, end_verse, color,"
                                     " body, created, modified FROM annotations ORDER BY created, id");
    if (!stmt)
        return done(false);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Annotation a;
        a.id = columnText(stmt, 0);
        a.kind = AnnotationKind(qBound(0, sqlite3_column_int(stmt, 1), 2));
        a.start = {sqlite3_column_int(stmt, 2), sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 4)};
        a.end = {sqlite3_column_int(stmt, 5), sqlite3_column_int(stmt, 6), sqlite3_column_int(stmt, 7)};
        a.color = HighlightColor(qBound(0, sqlite3_column_int(stmt, 8), kHighlightColorCount));
        a.text = columnText(stmt, 9);
        a.created = sqlite3_column_int64(stmt, 10);
        a.modified = sqlite3_column_int64(stmt, 11);
        index.insert(a.id, contents->annotations.size());
        contents->annotations.append(a);
    }
    sqlite3_reset(stmt);

    stmt = c.statement("SELECT annotation, label FROM annotation_labels");
    if (!stmt)
        return done(false);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto at = index.constFind(columnText(stmt, 0));
        if (at != index.cend())
            contents->annotations[*at].labels.append(columnText(stmt, 1));
    }
    sqlite3_reset(stmt);
    for (Annotation &a : contents->annotations)
        a.labels.sort();

    stmt = c.statement("SELECT name, color FROM labels ORDER BY name");
    if (!stmt)
        return done(false);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        contents->labels.append({columnText(stmt, 0), columnText(stmt, 1)});
    sqlite3_reset(stmt);

    // Plans came with the second version of the file.
    stmt = c.statement("SELECT id, kind, start_day, created FROM plans ORDER BY created, id");
    if (stmt) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            PlanRecord plan;
            plan.id = columnText(stmt, 0);
            if (!ReadingPlan::fromKey(columnText(stmt, 1), &plan.kind))
                continue;
            plan.start = QDate::fromString(columnText(stmt, 2), Qt::ISODate);
            plan.created = sqlite3_column_int64(stmt, 3);
            contents->plans.append(plan);
        }
        sqlite3_reset(stmt);
        stmt = c.statement("SELECT plan, book, chapter FROM plan_reads");
        if (!stmt)
            return done(false);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const ChapterRef chapter{sqlite3_column_int(stmt, 1), sqlite3_column_int(stmt, 2)};
            contents->readChapters[columnText(stmt, 0)].insert(chapter.key());
        }
        sqlite3_reset(stmt);
    }
    return done(true);
}

bool UserDatabase::backupTo(const QString &target, QString *error)
{
    if (!m_db) {
        *error = QStringLiteral("标注数据未打开");
        return false;
    }
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    sqlite3 *to = nullptr;
    const QByteArray name = QFile::encodeName(partial);
    bool ok = sqlite3_open_v2(name.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *backup = sqlite3_backup_init(to, "main", m_db->db, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    if (!ok)
        *error = failureText(sqlite3_extended_errcode(to), sqlite3_errmsg(to));
    sqlite3_close(to);
    if (ok) {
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
    const QStringList names = folder.entryList({kBackupPrefix + QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (qsizetype i = kBackupsKept; i < names.size(); ++i)
        folder.remove(names[i]);
    return true;
}
