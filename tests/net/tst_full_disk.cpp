// SPDX-License-Identifier: GPL-3.0-or-later
// Saving on a full disk: a real tmpfs of the test's own, filled to the last
// byte. A save that cannot be written whole leaves the old file as it was
// (preferences and cookies), and leaves no temporary file behind.

#include "net/http/cookie_jar.h"
#include "utils/preference_store.h"

#include "private_disk.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills a small disk and checks what PreferenceStore and PersistCookieJar leave on it when a save
// fails. init() mounts the disk and cleanup() takes it away again. Both tests save once with room
// to spare, keep the file's bytes, fill the disk, save again and compare. They wait for the writer
// before each look at the file and at the end reopen it to see what a next run would find.
// contents() returns empty bytes for a file it cannot open, so the preferences test first checks
// that the good copy is not empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_mountPoint;
    // Set only once the mount has succeeded, so cleanup() can tell whether there is anything to
    // unmount after init() stopped early.
    QString m_disk;

private Q_SLOTS:
    void init()
    {
        if (!PrivateDisk::unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no disk of our own to fill: ") + PrivateDisk::unavailable()));
        m_mountPoint = std::make_unique<QTemporaryDir>();
        QVERIFY(m_mountPoint->isValid());
        // The result is an error text, empty on success. The disk holds 512 KiB, enough for the
        // saves of both tests until it is filled.
        const QString mounted = PrivateDisk::mountTmpfs(m_mountPoint->path(), 512 * 1024);
        QVERIFY2(mounted.isEmpty(), qPrintable(mounted));
        m_disk = m_mountPoint->path();
    }

    void cleanup()
    {
        // The disk is unmounted before the temporary folder beneath it is removed.
        if (!m_disk.isEmpty())
            PrivateDisk::unmount(m_disk);
        m_disk.clear();
        m_mountPoint.reset();
    }

    void preferencesKeepTheOldFile()
    {
        PreferenceStore &store = PreferenceStore::instance();
        store.reset();
        const QString path = m_disk + QStringLiteral("/config/preferences.conf");
        store.setFilePath(path);
        await(store.ensureLoaded());
        store.setValue(QStringLiteral("kept"), QStringLiteral("old"));
        store.setValue(QStringLiteral("count"), qint64(7));
        store.waitForSaves();
        const QByteArray good = contents(path);
        QVERIFY(!good.isEmpty());

        QVERIFY(PrivateDisk::fillUp(m_disk));
        store.setValue(QStringLiteral("kept"), QStringLiteral("new"));
        // 64 Ki characters would have fitted on the empty disk, so it is the filling that makes
        // this save fail.
        store.setValue(QStringLiteral("big"), QString(64 * 1024, QLatin1Char('x')));
        store.waitForSaves();
        QCOMPARE(contents(path), good);
        QCOMPARE(QDir(m_disk + QStringLiteral("/config")).entryList(QDir::Files), QStringList{QStringLiteral("preferences.conf")});
        // The memory copy holds on for the run; the next run reads the old file.
        QCOMPARE(store.value(QStringLiteral("kept")).toString(), QStringLiteral("new"));
        // Drops the values held in memory, so that the load below has to take them from the file.
        store.reset();
        store.setFilePath(path);
        await(store.ensureLoaded());
        QCOMPARE(store.value(QStringLiteral("kept")).toString(), QStringLiteral("old"));
        QCOMPARE(store.value(QStringLiteral("count")).toLongLong(), qint64(7));
        store.reset();
    }

    void cookiesKeepTheOldFile()
    {
        const QString folder = m_disk + QStringLiteral("/cookies");
        const QUrl site(QStringLiteral("http://127.0.0.1:8770/"));
        QByteArray good;
        {
            PersistCookieJar jar(folder);
            jar.setCookiesFromUrl({QNetworkCookie("session", "s1")}, site);
            jar.waitForWritten();
            good = contents(jar.filePath());
            QVERIFY(good.contains("session") || !PersistCookieJar::deserialize(good).isEmpty());

            QVERIFY(PrivateDisk::fillUp(m_disk));
            // With 3000 bytes the cookie stays below the jar's own size limit, so it is the full
            // disk and not a refusal that keeps it out of the file.
            jar.setCookiesFromUrl({QNetworkCookie("visitor", QByteArray(3000, 'v'))}, site);
            jar.waitForWritten();
            QCOMPARE(contents(jar.filePath()), good);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QString::fromLatin1(PersistCookieJar::kFileName)});
        PersistCookieJar reopened(folder);
        const QList<QNetworkCookie> kept = reopened.cookiesForUrl(site);
        // Only the cookie from before the disk was full is left; visitor lived in the first jar's
        // memory alone.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().name(), QByteArray("session"));
    }
};

// Written out instead of using a QTEST macro, because enter() has to run before the application
// object is made. Test mode points the standard paths away from the user's real files.
int main(int argc, char **argv)
{
    // Before any thread exists.
    PrivateDisk::enter();
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_full_disk.moc"
