// SPDX-License-Identifier: GPL-3.0-or-later
// The user database file: its settings, migrations, a file from a newer
// version, daily backups and the way back from a damaged file.
#include "study/user_database.h"
#include "study/user_store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A bookmark on a single verse of book 43, chapter 3. The times come from the verse, 1016 for
// verse 16, so they do not depend on the clock.
Annotation bookmark(const QString &id, int verse, QStringList labels = {})
{
    Annotation a;
    a.id = id;
    a.kind = AnnotationKind::Bookmark;
    a.start = a.end = {43, 3, verse};
    a.labels = std::move(labels);
    a.created = a.modified = 1000 + verse;
    return a;
}

StoreChange putChange(const Annotation &a)
{
    StoreChange change;
    change.op = StoreChange::Op::PutAnnotation;
    change.annotation = a;
    return change;
}

// A failed read is only logged here; the caller notices it through its own comparison of the list.
QList<Annotation> readAll(UserDatabase &db)
{
    StoreContents contents;
    QString error;
    if (!db.read(&contents, &error))
        qWarning() << error;
    return contents.annotations;
}

// A statement on the file through a connection of its own.
QVariant sql(const QString &path, const QString &statement)
{
    // Declared outside the block so that it outlives the connection. A statement that yields no
    // row, such as an UPDATE, still runs and leaves this invalid.
    QVariant value;
    {
        auto connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        connection.setDatabaseName(path);
        connection.open();
        QSqlQuery query(connection);
        if (query.exec(statement) && query.next())
            value = query.value(0);
        connection.close();
    }
    // Qt wants no connection or query object left in use when a connection is removed, so both go
    // out of scope in the block above first.
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return value;
}

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Each test works on a real file in a temporary folder that is emptied afterwards, so no database
// or backup reaches the next test. Some tests drive UserDatabase directly and check its return
// values. Others go through UserStore, which opens and saves in the background, so they wait for
// its state or its signals. Where a file is prepared first, an inner block closes that database
// before the file is altered or opened again.
class TestUserDatabase : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The folders in this path do not exist at first; opening the database has to create them.
    QString path() const { return m_dir.filePath(QStringLiteral("Pelmora/user/pelmora-user.db")); }

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        // This removes the temporary folder itself too, so it must be made again for the next
        // test, as QTemporaryDir creates it only once.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void settingsOfTheFile()
    {
        UserDatabase db(path());
        QCOMPARE(db.open().mode, UserDatabase::Mode::Writable);
        QString error;
        QVERIFY(db.apply({putChange(bookmark(QStringLiteral("a"), 16, {QStringLiteral("应许")}))}, &error));
        // WAL mode is stored in the file, so a separate connection can see it. Foreign keys are a
        // setting of each connection and are therefore tested below by their effect through db.
        QCOMPARE(sql(path(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(sql(path(), QStringLiteral("SELECT version FROM schema_version")).toInt(), UserDatabase::kSchemaVersion);
        // Foreign keys are on: removing a label takes it off its bookmarks.
        StoreChange remove;
        remove.op = StoreChange::Op::RemoveLabel;
        remove.label.name = QStringLiteral("应许");
        QVERIFY(db.apply({remove}, &error));
        QCOMPARE(readAll(db).value(0).labels, QStringList());
    }

    // A file of the first version gets the plans' tables and keeps its rows.
    void migratesForward()
    {
        {
            UserDatabase db(path());
            // Opening with 1 stops the schema at the first version, which gives the later open
            // something to migrate.
            const auto report = db.open(1);
            QCOMPARE(report.version, 1);
            QString error;
            QVERIFY(db.apply({putChange(bookmark(QStringLiteral("old"), 1, {QStringLiteral("旧")}))}, &error));
            StoreChange plan;
            plan.op = StoreChange::Op::PutPlan;
            plan.plan = {QStringLiteral("p"), PlanKind::NewTestament90, QDate(2027, 1, 1), 1};
            // The plan must be refused at version 1; otherwise its success after the migration
            // would prove nothing.
            QVERIFY(!db.apply({plan}, &error));
        }
        UserDatabase db(path());
        const auto report = db.open();
        QCOMPARE(report.mode, UserDatabase::Mode::Writable);
        QCOMPARE(report.version, UserDatabase::kSchemaVersion);
        StoreChange plan;
        plan.op = StoreChange::Op::PutPlan;
        plan.plan = {QStringLiteral("p"), PlanKind::NewTestament90, QDate(2027, 1, 1), 1};
        QString error;
        QVERIFY2(db.apply({plan}, &error), qPrintable(error));
        StoreContents contents;
        QVERIFY(db.read(&contents, &error));
        QCOMPARE(contents.annotations.value(0).labels, QStringList{QStringLiteral("旧")});
        QCOMPARE(contents.plans.value(0).start, QDate(2027, 1, 1));
    }

    // Written by a newer version: read, never written, the reader told once.
    void newerFileIsReadOnly()
    {
        {
            UserDatabase db(path());
            db.open();
            QString error;
            QVERIFY(db.apply({putChange(bookmark(QStringLiteral("a"), 16))}, &error));
        }
        sql(path(), QStringLiteral("UPDATE schema_version SET version = 99"));
        // Taken after the version was changed and before the store opens, so that any difference
        // later comes from the store.
        const QByteArray before = hashOf(path());

        UserStore store(path());
        QSignalSpy notices(&store, &UserStore::notice);
        QSignalSpy failures(&store, &UserStore::saveFailed);
        store.open();
        // open() returns before the file has been read, so the state is polled until it is there.
        QTRY_VERIFY(store.isOpened());
        QVERIFY(store.isReadOnly());
        QCOMPARE(notices.size(), 1);
        QVERIFY(!notices[0][0].toString().contains(u'\n'));
        QCOMPARE(store.annotations().size(), 1);
        // A refused change returns 0 instead of a change number. The failure is reported before
        // put() returns, hence no waiting below, and the bookmark does not enter the state either.
        QCOMPARE(store.put(bookmark(QStringLiteral("b"), 17)), quint64(0));
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures[0][1].toString().startsWith(QStringLiteral("保存失败：")));
        QCOMPARE(store.annotations().size(), 1);
        QCOMPARE(hashOf(path()), before);
    }

    // One copy a day, seven kept, each a whole database.
    void dailyBackups()
    {
        UserDatabase db(path());
        db.open();
        QString error;
        // Each day adds one bookmark before its copy is made, so the copy of day n holds n
        // bookmarks.
        for (int day = 1; day <= 9; ++day) {
            QVERIFY(db.apply({putChange(bookmark(QStringLiteral("d%1").arg(day), day))}, &error));
            QVERIFY2(db.dailyBackup(QDate(2027, 1, day), &error), qPrintable(error));
            // A second start on the same day keeps the day's first copy.
            QVERIFY(db.dailyBackup(QDate(2027, 1, day), &error));
        }
        // The dates in the names are zero-padded with the year first, so sorting by name is
        // sorting by date. Of nine copies the first two are gone, leaving the 3rd to the 9th.
        const QStringList names = QDir(db.backupFolder()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(names.size(), UserDatabase::kBackupsKept);
        QCOMPARE(names.first(), QStringLiteral("pelmora-user-2027-01-03.db"));
        QCOMPARE(names.last(), QStringLiteral("pelmora-user-2027-01-09.db"));
        const QString newest = QDir(db.backupFolder()).filePath(names.last());
        QCOMPARE(UserDatabase::quickCheck(newest), QStringLiteral("ok"));
        // Nine rows show that the copy includes the bookmark written just before it.
        QCOMPARE(sql(newest, QStringLiteral("SELECT count(*) FROM annotations")).toInt(), 9);
    }

    void restoresTheNewestGoodBackup_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("newestBackupDamaged");
        // Offset 0 destroys the SQLite header. Offset 4096 keeps the header readable and ruins
        // what follows, so the damage must be found beyond the start of the file.
        QTest::newRow("header") << qint64(0) << false;
        QTest::newRow("pages") << qint64(4096) << false;
        QTest::newRow("newest backup damaged too") << qint64(4096) << true;
    }

    void restoresTheNewestGoodBackup()
    {
        QFETCH(qint64, offset);
        QFETCH(bool, newestBackupDamaged);
        QString backups;
        {
            UserDatabase db(path());
            db.open();
            backups = db.backupFolder();
            QString error;
            QVERIFY(db.apply({putChange(bookmark(QStringLiteral("monday"), 1))}, &error));
            QVERIFY(db.dailyBackup(QDate(2027, 1, 4), &error));
            QVERIFY(db.apply({putChange(bookmark(QStringLiteral("tuesday"), 2))}, &error));
            QVERIFY(db.dailyBackup(QDate(2027, 1, 5), &error));
            // Written after the last backup, so these are lost in the restore and must not appear
            // in the counts below.
            for (int i = 0; i < 200; ++i)
                QVERIFY(db.apply({putChange(bookmark(QStringLiteral("more%1").arg(i), 3))}, &error));
        }
        auto damage = [offset](const QString &file) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(offset);
            // Overwrites from the offset to the end and leaves the file's size as it was.
            f.write(QByteArray(f.size() - offset, '\xA5'));
        };
        damage(path());
        if (newestBackupDamaged)
            damage(backups + QStringLiteral("/pelmora-user-2027-01-05.db"));

        UserStore store(path());
        QSignalSpy notices(&store, &UserStore::notice);
        store.open();
        QTRY_VERIFY(store.isOpened());
        QCOMPARE(store.mode(), UserDatabase::Mode::Writable);
        QCOMPARE(notices.size(), 1);
        const QString day = newestBackupDamaged ? QStringLiteral("2027-01-04") : QStringLiteral("2027-01-05");
        QVERIFY2(notices[0][0].toString().contains(day), qPrintable(notices[0][0].toString()));
        // The copy of 4 January holds only "monday"; that of 5 January holds "tuesday" as well.
        QCOMPARE(store.annotations().size(), newestBackupDamaged ? 1 : 2);
        // The damaged file is kept aside, not deleted.
        QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList({QStringLiteral("pelmora-user.db.damaged-*[0-9]")}, QDir::Files).size(), 1);

        // Told once: the next start finds a sound file.
        UserStore again(path());
        // Attached before open() so that a notice sent while opening would be counted.
        QSignalSpy notices2(&again, &UserStore::notice);
        QSignalSpy openedAgain(&again, &UserStore::opened);
        again.open();
        QTRY_VERIFY(again.isOpened());
        QCOMPARE(notices2.size(), 0);
    }

    void damagedWithoutBackupStartsAfresh()
    {
        // The garbage file is written before any store has run, so the test has to make its folder
        // itself.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile garbage(path());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(8192, 'g'));
        garbage.close();
        UserStore store(path());
        QSignalSpy notices(&store, &UserStore::notice);
        store.open();
        QTRY_VERIFY(store.isOpened());
        // With nothing to restore the store must still end up writable, on a new file, and say in
        // its one notice that there was no usable backup.
        QCOMPARE(store.mode(), UserDatabase::Mode::Writable);
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices[0][0].toString().contains(QStringLiteral("没有可用的备份")));
        // The write finishes in the background, so the spy is in place before put() and the signal
        // is waited for. It shows that the new file takes writes.
        QSignalSpy saved(&store, &UserStore::saved);
        store.put(bookmark(QStringLiteral("new"), 1));
        QTRY_COMPARE(saved.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestUserDatabase)
#include "tst_user_database.moc"
