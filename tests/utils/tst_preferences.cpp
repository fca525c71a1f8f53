// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/preference_store.h"
#include "utils/utils.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

// Runs a coroutine to completion inside the test's event loop.
template<typename T>
T await(QCoro::Task<T> &&task) { return QCoro::waitFor(std::move(task)); }
// Task<> is Task<void>; as a non-template, this overload wins over the template for tasks that
// give no value.
inline void await(QCoro::Task<> &&task) { QCoro::waitFor(std::move(task)); }

// Drives Utils::spReadData and spWriteData against the single PreferenceStore instance. Since that
// instance outlives each test, init() gives every test function its own file and a reset store,
// and restart() in mid-test plays the part of the program starting again on the same file.
class TestPreferences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    // Drops the store's state, then points it at the same file again, so that the next read has to
    // come from disk.
    void restart()
    {
        PreferenceStore::instance().reset();
        PreferenceStore::instance().setFilePath(m_file);
    }

private Q_SLOTS:
    void init()
    {
        m_file = m_dir.filePath(QStringLiteral("prefs-%1.conf").arg(QTest::currentTestFunction()));
        // Rows of a data-driven test share one function name and so one path; without the removal
        // a row would start with the values of the row before.
        QFile::remove(m_file);
        restart();
    }

    void kindsReadBackAsWritten_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("double") << QVariant(18.0) << QVariant(18.0);
        QTest::newRow("double fraction") << QVariant(13.25) << QVariant(13.25);
        // Integers come back as 64-bit whatever width was written, while a whole double such as
        // 18.0 stays a double.
        QTest::newRow("int") << QVariant(7) << QVariant(qint64(7));
        QTest::newRow("int64") << QVariant(qint64(1734278400123)) << QVariant(qint64(1734278400123));
        QTest::newRow("bool") << QVariant(false) << QVariant(false);
        QTest::newRow("text") << QVariant(QStringLiteral("http://h:1/x?a=\"b\"\n")) << QVariant(QStringLiteral("http://h:1/x?a=\"b\"\n"));
        QTest::newRow("empty text") << QVariant(QString()) << QVariant(QString());
        QTest::newRow("text list") << QVariant(QStringList{"a", "甲"}) << QVariant(QStringList{"a", "甲"});
        // Lists come back as string lists, each element turned into its text: 1.5 becomes "1.5"
        // and true becomes "true".
        QTest::newRow("variant list of texts") << QVariant(QVariantList{"a", "b"}) << QVariant(QStringList{"a", "b"});
        QTest::newRow("integer list") << QVariant(QVariantList{1, 20, -3}) << QVariant(QStringList{"1", "20", "-3"});
        QTest::newRow("mixed list") << QVariant(QVariantList{1.5, true, "x"}) << QVariant(QStringList{"1.5", "true", "x"});
        QTest::newRow("empty list") << QVariant(QVariantList{}) << QVariant(QStringList{});
    }

    // Each kind reads back as written, at once and after a restart from disk.
    void kindsReadBackAsWritten()
    {
        QFETCH(QVariant, written);
        QFETCH(QVariant, expected);

        await(Utils::spWriteData(QStringLiteral("key"), written));
        QVariant now = await(Utils::spReadData(QStringLiteral("key")));
        // The type is compared on its own because QVariant equality converts between numbers: an
        // int 7 equals a qint64 7.
        QCOMPARE(now.typeId(), expected.typeId());
        QCOMPARE(now, expected);

        // Nothing waits for saves here, so the test also needs an awaited write to survive the
        // reset.
        restart();
        const QVariant later = await(Utils::spReadData(QStringLiteral("key")));
        QCOMPARE(later.typeId(), expected.typeId());
        QCOMPARE(later, expected);
    }

    void nonStorableValuesLeaveTheKeyAlone_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("nullptr") << QVariant::fromValue(nullptr);
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}});
        QTest::newRow("object") << QVariant(QPointF(1, 2));
    }

    // Writing such a value is no way to delete a key: an existing value stays, and an absent key
    // stays absent, which a read shows as an invalid QVariant.
    void nonStorableValuesLeaveTheKeyAlone()
    {
        QFETCH(QVariant, value);
        await(Utils::spWriteData(QStringLiteral("k"), QStringLiteral("before")));
        await(Utils::spWriteData(QStringLiteral("k"), value));
        QCOMPARE(await(Utils::spReadData(QStringLiteral("k"))), QVariant(QStringLiteral("before")));
        await(Utils::spWriteData(QStringLiteral("absent"), value));
        QVERIFY(!await(Utils::spReadData(QStringLiteral("absent"))).isValid());
    }

    void aWriteReplacesAnotherKind()
    {
        await(Utils::spWriteData(QStringLiteral("k"), 5));
        await(Utils::spWriteData(QStringLiteral("k"), 5.0));
        // 5 and 5.0 compare equal as variants, so only the type shows that the second write took
        // effect.
        QCOMPARE(await(Utils::spReadData(QStringLiteral("k"))).typeId(), QMetaType::Double);
    }

    // Operations started before the store has loaded share the one load and
    // see each other's writes in order.
    void overlappingFirstOperationsShareOneLoad()
    {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // writeTyped() produces the store's own format, so the load finds a file it can read.
        file.write(PreferenceStore::writeTyped({{"fontSize", 20.0}}));
        file.close();
        restart();

        // QCoro tasks start when called, not when awaited, so all three are under way before the
        // first await runs the event loop.
        auto read1 = Utils::spReadData(QStringLiteral("fontSize"));
        auto write = Utils::spWriteData(QStringLiteral("fontSize"), 12.0);
        auto read2 = Utils::spReadData(QStringLiteral("fontSize"));
        // The first read still gives 20.0 although the write to 12.0 has already been started; the
        // second read, started after it, gives 12.0.
        QCOMPARE(await(std::move(read1)), QVariant(20.0));
        await(std::move(write));
        QCOMPARE(await(std::move(read2)), QVariant(12.0));
    }

    void unreadableFileIsMovedAsideAndKept()
    {
        const QByteArray garbage = "{ this is not a preference file";
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
        file.close();
        restart();

        // A file that cannot be parsed reads as an empty store, not as an error.
        QVERIFY(!await(Utils::spReadData(QStringLiteral("fontSize"))).isValid());
        await(Utils::spWriteData(QStringLiteral("fontSize"), 14.0));
        // The directory is inspected next, so pending saves have to reach the disk first.
        PreferenceStore::instance().waitForSaves();

        // Exactly one match: the save of the new value must not set a second file aside.
        const QStringList aside = QDir(m_dir.path()).entryList({QFileInfo(m_file).fileName() + QStringLiteral(".unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QFile kept(m_dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);

        restart();
        QCOMPARE(await(Utils::spReadData(QStringLiteral("fontSize"))), QVariant(14.0));
    }

    // The save replaces the file in one step: no partial file is ever visible.
    void savesLeaveNoTemporaryFiles()
    {
        for (int i = 0; i < 50; ++i)
            await(Utils::spWriteData(QStringLiteral("n"), i));
        PreferenceStore::instance().waitForSaves();
        // The trailing wildcard matches the file itself and any leftover whose name begins with
        // its name.
        const QStringList files = QDir(m_dir.path()).entryList({QFileInfo(m_file).fileName() + QStringLiteral("*")}, QDir::Files);
        QCOMPARE(files, QStringList{QFileInfo(m_file).fileName()});
        restart();
        // The loop's last value is 49, so the final write has to be the one on disk.
        QCOMPARE(await(Utils::spReadData(QStringLiteral("n"))), QVariant(qint64(49)));
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
