// SPDX-License-Identifier: GPL-3.0-or-later
// The Bible's installed copy at start on a disk that cannot take a new one:
// a real tmpfs of the test's own, full or read-only, with or without the copy
// of an earlier start. The reader shows the Bible whenever any good copy
// exists: the old copy stays whole, else the asset is read where it lies.

#include "bible/bible_database.h"
#include "bible/bible_home_page_state.h"

#include "private_disk.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestBibleInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_asset;
    QString m_mounted;

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString folder() { return BibleDatabase::databasesPath(); }
    static QString installed() { return BibleDatabase::installedPath(folder()); }

    // A reader state after its start: shown (the first chapter's signal) or
    // failed (the start's end with an error).
    struct Started
    {
        std::unique_ptr<BibleHomePageState> state = std::make_unique<BibleHomePageState>();
        QStringList errors;
    };
    static std::unique_ptr<Started> start()
    {
        auto started = std::make_unique<Started>();
        QSignalSpy finished(started->state.get(), &BibleHomePageState::startFinished);
        QObject::connect(started->state.get(), &BibleHomePageState::errorOccurred, started->state.get(),
                         [errors = &started->errors](const QString &text) { errors->append(text); });
        started->state->start({}, {});
        static_cast<void>(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000));
        return started;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_asset = qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db");
        QVERIFY2(QFile::exists(m_asset), qPrintable(m_asset));
    }

    void init()
    {
        if (!PrivateDisk::unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no disk of our own to fill: ") + PrivateDisk::unavailable()));
        usePrivatePreferences(m_dir);
        BibleDatabase::setAssetPath(m_asset);
        QDir(folder()).removeRecursively();
        QVERIFY(QDir().mkpath(folder()));
    }

    void cleanup()
    {
        if (!m_mounted.isEmpty())
            PrivateDisk::unmount(m_mounted);
        m_mounted.clear();
        PreferenceStore::instance().waitForSaves();
    }

    void theBibleShowsWheneverAGoodCopyExists_data()
    {
        QTest::addColumn<bool>("copyBefore"); // a start has installed a copy before
        QTest::addColumn<QString>("disk");    // "full" or "read-only"
        QTest::newRow("full disk, copy from before") << true << "full";
        QTest::newRow("full disk, no copy") << false << "full";
        QTest::newRow("read-only folder, copy from before") << true << "read-only";
        QTest::newRow("read-only folder, no copy") << false << "read-only";
    }

    void theBibleShowsWheneverAGoodCopyExists()
    {
        QFETCH(bool, copyBefore);
        QFETCH(QString, disk);
        // Room for one copy of the asset, not for two.
        const qint64 size = copyBefore ? QFileInfo(m_asset).size() * 3 / 2 : 256 * 1024;
        const QString mounted = PrivateDisk::mountTmpfs(folder(), size);
        QVERIFY2(mounted.isEmpty(), qPrintable(mounted));
        m_mounted = folder();
        if (copyBefore) {
            const auto first = start();
            QVERIFY(first->errors.isEmpty());
            QCOMPARE(first->state->verseList().size(), 31);
        }
        if (disk == QLatin1String("full")) {
            QVERIFY(PrivateDisk::fillUp(folder()));
        } else {
            const QString readOnly = PrivateDisk::remountReadOnly(folder());
            QVERIFY2(readOnly.isEmpty(), qPrintable(readOnly));
        }

        const auto started = start();
        QVERIFY2(started->errors.isEmpty(), qPrintable(started->errors.join(QLatin1Char('\n'))));
        QCOMPARE(started->state->bookList().size(), 66);
        QCOMPARE(started->state->verseList().size(), 31);
        // Later loads read the same file: Psalm 119.
        await(started->state->goToChapter(19, 119));
        QCOMPARE(started->state->verseList().size(), 176);
        if (copyBefore)
            QCOMPARE(readAll(installed()), readAll(m_asset));
        QVERIFY(!QFile::exists(installed() + QStringLiteral(".new")));
    }

    // A file where the databases folder should be: no copy can be made, and
    // the asset is read where it lies.
    void aFolderThatCannotBeMadeReadsTheAsset()
    {
        QDir(folder()).removeRecursively();
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto started = start();
        QVERIFY2(started->errors.isEmpty(), qPrintable(started->errors.join(QLatin1Char('\n'))));
        QCOMPARE(started->state->verseList().size(), 31);
        QFile::remove(folder());
    }

    // Neither a copy nor a readable asset: the start ends with the message,
    // not with a spinner for ever.
    void noGoodCopyEndsWithTheMessage()
    {
        const QString mounted = PrivateDisk::mountTmpfs(folder(), 256 * 1024);
        QVERIFY2(mounted.isEmpty(), qPrintable(mounted));
        m_mounted = folder();
        QVERIFY(PrivateDisk::fillUp(folder()));
        BibleDatabase::setAssetPath(m_dir.filePath(QStringLiteral("no-such.db")));
        const auto started = start();
        QCOMPARE(started->errors, QStringList{QStringLiteral("数据读取出错，请稍后重试")});
        QVERIFY(started->state->verseList().isEmpty());
    }
};

int main(int argc, char **argv)
{
    // Before any thread exists.
    PrivateDisk::enter();
    // A home of its own: the databases folder is mounted over, and other
    // tests use the one under the real home at the same time.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    TestBibleInstall test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bible_install.moc"
