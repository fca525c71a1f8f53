// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible_database.h"

#include "build_config.h"
#include "utils/debug_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtConcurrent>

#include <atomic>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString &assetOverride(Script script)
{
    static QString paths[2];
    return paths[script == Script::Traditional ? 1 : 0];
}

// Where the installed copy of a script could not be written and the file
// read in its place (the old copy, or the asset itself): by the installed
// path every later open asks for. Set by each install.
struct FilesInUse
{
    QMutex mutex;
    QHash<QString, QString> byInstalledPath;
};

FilesInUse &filesInUse()
{
    static FilesInUse files;
    return files;
}

void useInstead(const QString &installed, const QString &used)
{
    FilesInUse &files = filesInUse();
    QMutexLocker lock(&files.mutex);
    if (used == installed)
        files.byInstalledPath.remove(installed);
    else
        files.byInstalledPath.insert(installed, used);
}

QString uniqueConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("bible-%1").arg(++counter);
}

BibleDatabase::StatementResult runStatement(QSqlDatabase &db, const BibleDatabase::Statement &statement)
{
    BibleDatabase::StatementResult result;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = query.prepare(statement.sql);
    if (ok) {
        for (const QVariant &value : statement.bindings)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        result.error = query.lastError().text();
        return result;
    }
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names.append(record.fieldName(i));
    while (query.next()) {
        OrderedMap row;
        for (int i = 0; i < columns; ++i)
            row.insert(names[i], query.value(i));
        result.rows.append(std::move(row));
    }
    if (query.lastError().isValid()) {
        result.rows.clear();
        result.error = query.lastError().text();
        return result;
    }
    result.ok = true;
    return result;
}

// Opens path read-only on a connection of its own, checks that it is an
// SQLite database and hands it to use; the open error, empty when use ran.
QString withDatabase(const QString &asked, const std::function<void(QSqlDatabase &)> &use)
{
    const QString path = BibleDatabase::fileInUse(asked);
    if (!QFileInfo::exists(path))
        return QStringLiteral("database file not found: ") + path;
    QString openError;
    const QString name = uniqueConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            openError = db.lastError().text();
        } else {
            // SQLite opens lazily; the first read tells whether this is a database at all.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !probe.next()) {
                openError = probe.lastError().text();
            } else {
                probe.finish();
                use(db);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return openError;
}

// Removing the last name of a file makes the file system give its blocks
// back, and for the copy written at the last start that waits for the
// journal: 5 to 10 ms, nearly all of it asleep, before the new copy could
// begin. Held open across the removal, the old file is given back when this
// closes its descriptor, on a thread of its own once the new copy is on the
// disk (closed sooner, the journal's wait would land in that copy's flush).
// The path itself is gone at once either way.
class FreedLater
{
public:
    explicit FreedLater(const QString &path)
    {
#ifdef Q_OS_UNIX
        // Never waits (a pipe put in its place) and never follows a link
        // (removing the link frees nothing).
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
#else
        Q_UNUSED(path); // elsewhere an open file cannot be removed
#endif
    }
    ~FreedLater()
    {
#ifdef Q_OS_UNIX
        if (m_fd < 0)
            return;
        try {
            std::thread([fd = m_fd] { ::close(fd); }).detach();
        } catch (const std::system_error &) {
            ::close(m_fd);
        }
#endif
    }
    FreedLater(const FreedLater &) = delete;
    FreedLater &operator=(const FreedLater &) = delete;

private:
    int m_fd = -1;
};

// Looks up and loads the SQLite driver (its plugin found, its library
// loaded: about 1.5 ms) on a thread of its own, from construction to
// destruction, the first time in a run; later opens find it loaded.
class DriverLoaded
{
public:
    DriverLoaded()
    {
        static std::atomic<bool> loaded{false};
        if (loaded.exchange(true))
            return;
        try {
            m_thread = std::thread([] {
                const QString name = QStringLiteral("bible-driver");
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                QSqlDatabase::removeDatabase(name);
            });
        } catch (const std::system_error &) {
            // The first open loads it.
        }
    }
    ~DriverLoaded()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    DriverLoaded(const DriverLoaded &) = delete;
    DriverLoaded &operator=(const DriverLoaded &) = delete;

private:
    std::thread m_thread;
};

// Runs the statements on path, stopping at the first failure.
BibleDatabase::Outcome openAndRun(const QString &path, const QList<BibleDatabase::Statement> &statements)
{
    BibleDatabase::Outcome outcome;
    outcome.openError = withDatabase(path, [&](QSqlDatabase &db) {
        for (const auto &statement : statements) {
            outcome.results.append(runStatement(db, statement));
            if (!outcome.results.last().ok)
                break;
        }
    });
    return outcome;
}

} // namespace

QString BibleDatabase::databasesPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/databases");
}

QString BibleDatabase::installedPath(const QString &databasesFolder, Script script)
{
    return QDir(databasesFolder)
        .filePath(script == Script::Traditional ? QStringLiteral("asset_bible_hant.db") : QStringLiteral("asset_bible.db"));
}

QString BibleDatabase::assetPath(Script script)
{
    const bool traditional = script == Script::Traditional;
    if (!assetOverride(script).isEmpty())
        return assetOverride(script);
    const QString fromEnvironment =
        qEnvironmentVariable(traditional ? "PELMORA_BIBLE_HANT_ASSET" : "PELMORA_BIBLE_ASSET");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString fileName = traditional ? QStringLiteral("/assets/bible_hant.db") : QStringLiteral("/assets/bible.db");
    // The build tree keeps the asset beside the executable; an installed
    // prefix keeps it in the data folder, found relative to the executable so
    // that a package unpacked anywhere works. When neither file is there, the
    // answer is the place of the layout the executable sits in, so that the
    // failure names the file that should have been there.
    const QString executableDir = QCoreApplication::applicationDirPath();
    const QString besideExecutable = executableDir + fileName;
    const QString dataDir = QDir::cleanPath(executableDir + QLatin1Char('/') + QLatin1String(BuildConfig::kDataDirFromExecutable));
    const QString inDataDir = dataDir + fileName;
    if (QFileInfo(besideExecutable).isFile())
        return besideExecutable;
    if (QFileInfo(inDataDir).isFile() || QFileInfo(dataDir).isDir())
        return inDataDir;
    return besideExecutable;
}

void BibleDatabase::setAssetPath(const QString &path)
{
    setAssetPath(Script::Simplified, path);
}

void BibleDatabase::setAssetPath(Script script, const QString &path)
{
    assetOverride(script) = path;
}

QString BibleDatabase::bookListSql()
{
    return QStringLiteral("select ShortName,FullName,ChapterNumber from BibleID ORDER BY SN");
}

QString BibleDatabase::verseSql(qint64 volumeSN, qint64 chapterSN)
{
    return QStringLiteral("select VerseSN, Lection from Bible where VolumeSN=") + QString::number(volumeSN)
        + QStringLiteral(" and ChapterSN=") + QString::number(chapterSN) + QStringLiteral(" ORDER BY VerseSN");
}

QString BibleDatabase::titleSql(qint64 volumeSN, qint64 chapterSN)
{
    return QStringLiteral("select Verse, Scripture from Titles where Book=") + QString::number(volumeSN)
        + QStringLiteral(" and Chapter=") + QString::number(chapterSN) + QStringLiteral(" ORDER BY Verse");
}

QString BibleDatabase::nameSpanSql(qint64 volumeSN, qint64 chapterSN)
{
    return QStringLiteral("select Verse, Start, Length, Kind from NameSpans where Book=") + QString::number(volumeSN)
        + QStringLiteral(" and Chapter=") + QString::number(chapterSN) + QStringLiteral(" ORDER BY Verse, Start");
}

BibleDatabase::Statement BibleDatabase::keywordStatement(const QString &keyword)
{
    // The keyword only ever travels as a bound value; % and _ inside it keep
    // their LIKE meaning.
    return {QStringLiteral("select VolumeSN, ChapterSN, VerseSN, Lection from Bible where Lection like ?"),
            {QVariant(QLatin1Char('%') + keyword + QLatin1Char('%'))}};
}

BibleDatabase::Statement BibleDatabase::keywordStatement(const QStringList &forms)
{
    if (forms.size() == 1)
        return keywordStatement(forms.first());
    // One scan that tests every form: a LIKE that starts with a wildcard
    // reads the whole table, and reading it dominates the search.
    Statement statement{QStringLiteral("select VolumeSN, ChapterSN, VerseSN, Lection from Bible where "), {}};
    for (qsizetype i = 0; i < forms.size(); ++i) {
        statement.sql += i == 0 ? QStringLiteral("Lection like ?") : QStringLiteral(" or Lection like ?");
        statement.bindings.append(QVariant(QLatin1Char('%') + forms[i] + QLatin1Char('%')));
    }
    return statement;
}

QString BibleDatabase::fileInUse(const QString &path)
{
    FilesInUse &files = filesInUse();
    QMutexLocker lock(&files.mutex);
    return files.byInstalledPath.value(path, path);
}

namespace {

// An SQLite database that answers, opened read-only.
bool isDatabase(const QString &path)
{
    return QFileInfo(path).isFile() && withDatabase(path, [](QSqlDatabase &) {}).isEmpty();
}

bool syncFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    return true;
#endif
}

// A new copy of asset at target, written beside it and renamed over it only
// once it is whole: the old copy stays until then. The error, empty on success.
QString copyOver(const QString &asset, const QString &target)
{
    const QFileInfo assetFile(asset);
    if (!assetFile.isFile() || !assetFile.isReadable())
        return QStringLiteral("cannot read the database asset ") + asset;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return QStringLiteral("cannot make the folder of ") + target;
    const QString fresh = target + QStringLiteral(".new");
    QFile::remove(fresh); // a copy cut off at an earlier start
    // Byte for byte; the kernel copies (or clones) the file without a round
    // trip through this process. What it wrote is checked: on a full disk a
    // copy can end short.
    const bool whole = QFile::copy(asset, fresh) && QFileInfo(fresh).size() == assetFile.size() && syncFile(fresh);
    if (!whole) {
        QFile::remove(fresh);
        return QStringLiteral("cannot write ") + fresh;
    }
    // The old copy is given back to the file system later (see FreedLater).
    const FreedLater old(target);
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(fresh).toStdString(), QFile::encodeName(target).toStdString(), renameError);
    if (renameError) {
        QFile::remove(fresh);
        return QStringLiteral("cannot replace ") + target;
    }
    return QString();
}

} // namespace

BibleDatabase::Outcome BibleDatabase::installNow(const QString &asset, const QString &target, const QList<Statement> &statements)
{
    QString error;
    {
        // The run's first install loads the SQLite driver while the copy is
        // being written, and is done with it before the open below.
        const DriverLoaded driver;
        // A fresh copy at every start.
        error = copyOver(asset, target);
    }
    if (error.isEmpty()) {
        useInstead(target, target);
        return openAndRun(target, statements);
    }
    // Any good copy serves: the last one installed, else the asset itself,
    // read where it lies.
    DebugLog::line(QStringLiteral("bible database: ") + error);
    useInstead(target, target);
    if (isDatabase(target)) {
        DebugLog::line(QStringLiteral("bible database: the copy installed before is used: ") + target);
        return openAndRun(target, statements);
    }
    if (isDatabase(asset)) {
        DebugLog::line(QStringLiteral("bible database: the asset is read where it lies: ") + asset);
        useInstead(target, asset);
        return openAndRun(asset, statements);
    }
    Outcome outcome;
    outcome.openError = error;
    return outcome;
}

BibleDatabase::Outcome BibleDatabase::runNow(const QString &path, const QList<Statement> &statements)
{
    return openAndRun(path, statements);
}

QString BibleDatabase::forEachValue(const QString &path, const Statement &statement,
                                    const std::function<void(const QVariant &)> &visit)
{
    return forEachRow(path, statement, [&visit](const QVariantList &values) { visit(values.value(0)); });
}

QString BibleDatabase::forEachRow(const QString &path, const Statement &statement,
                                  const std::function<void(const QVariantList &)> &visit)
{
    QString error;
    const QString openError = withDatabase(path, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.setForwardOnly(true); // no cache of the rows already read
        bool ok = query.prepare(statement.sql);
        if (ok) {
            for (const QVariant &value : statement.bindings)
                query.addBindValue(value);
            ok = query.exec();
        }
        QVariantList values(ok ? query.record().count() : 0);
        while (ok && query.next()) {
            for (qsizetype i = 0; i < values.size(); ++i)
                values[i] = query.value(int(i));
            visit(values);
        }
        if (!ok || query.lastError().isValid())
            error = query.lastError().text();
    });
    return openError.isEmpty() ? error : openError;
}

QFuture<BibleDatabase::Outcome> BibleDatabase::install(const QString &asset, const QString &target, const QList<Statement> &statements)
{
    return QtConcurrent::run(&BibleDatabase::installNow, asset, target, statements);
}

QFuture<BibleDatabase::Outcome> BibleDatabase::run(const QString &path, const QList<Statement> &statements)
{
    return QtConcurrent::run(&BibleDatabase::runNow, path, statements);
}
