// SPDX-License-Identifier: GPL-3.0-or-later
// Keep-awake on Linux against a private session bus (a dbus-daemon of the
// test's own) with a screen-saver service played by the test.

#include "child_process.h"
#include "platform/keep_awake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Checks KeepAwake against a fake screen saver reached over a private bus, so the desktop's own
// session is not involved. The fake hands out cookies and records which are outstanding; the tests
// drive KeepAwake and compare those records with its heldChanged signal. Setup has to start the
// daemon, export its address and register the fake before anything opens the default session bus.
// Calls and replies travel through the event loop, so effects on the fake's side are awaited with
// QTRY macros.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QSet<uint> active;
    int inhibits = 0;
    int unInhibits = 0;

public Q_SLOTS:
    uint Inhibit(const QString &, const QString &)
    {
        ++inhibits;
        // Counted after the increment, so the first request following a reset gets 1001 and the
        // second 1002.
        const uint cookie = 1000 + inhibits;
        active.insert(cookie);
        return cookie;
    }
    void UnInhibit(uint cookie)
    {
        ++unInhibits;
        active.remove(cookie);
    }
};

class TestKeepAwake : public QObject
{
    Q_OBJECT

private:
    QProcess m_bus;
    FakeScreenSaver m_saver;

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        endWithThisProgram(m_bus);
        // --nofork keeps the daemon as the direct child, so terminate() in the cleanup reaches it;
        // --print-address=1 writes the address to the standard output read below.
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Read by the first use of the session bus, which comes after this.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("saver"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_saver,
                                       QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is exported, so a caller that finds the name also
        // finds the object.
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("saver"));
        // Not running when the daemon was not found and the tests were skipped.
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(5000);
        }
    }

    void init()
    {
        // Runs before every test and data row, so counts start at zero each time; outstanding
        // cookies are not cleared here.
        m_saver.inhibits = 0;
        m_saver.unInhibits = 0;
    }

    void enableAndDisable()
    {
        KeepAwake awake;
        QSignalSpy held(&awake, &KeepAwake::heldChanged);
        awake.enable();
        awake.enable(); // once is enough
        QTRY_COMPARE(held.size(), 1);
        QCOMPARE(m_saver.active.size(), 1);
        QCOMPARE(m_saver.inhibits, 1);
        awake.disable();
        // Compared without waiting: disable() must emit the signal before it returns, while the
        // release reaches the fake later.
        QCOMPARE(held.last().first().toBool(), false);
        QTRY_VERIFY(m_saver.active.isEmpty());
    }

    void destroyingReleases()
    {
        {
            KeepAwake awake;
            QSignalSpy held(&awake, &KeepAwake::heldChanged);
            awake.enable();
            QTRY_COMPARE(held.size(), 1);
        }
        QTRY_VERIFY(m_saver.active.isEmpty());
        QCOMPARE(m_saver.unInhibits, 1);
    }

    void aCookieArrivingLateIsHandedBack_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("disabled while asking") << false;
        QTest::newRow("destroyed while asking") << true;
    }

    void aCookieArrivingLateIsHandedBack()
    {
        QFETCH(bool, destroy);
        auto awake = std::make_unique<KeepAwake>();
        awake->enable();
        if (destroy)
            awake.reset();
        else
            awake->disable();
        // Both counts are awaited before the set is checked, because it is also empty before the
        // request arrives.
        QTRY_COMPARE(m_saver.inhibits, 1);
        QTRY_COMPARE(m_saver.unInhibits, 1);
        QVERIFY(m_saver.active.isEmpty());
    }

    void noScreenSaverServiceIsNoFailure()
    {
        // Attaches to the connection already opened under this name during setup.
        QDBusConnection service(QStringLiteral("saver"));
        QVERIFY(service.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver")));
        KeepAwake awake;
        QSignalSpy held(&awake, &KeepAwake::heldChanged);
        awake.enable();
        QVERIFY(awake.isEnabled());
        // A round trip on the same connection: the error answer to Inhibit
        // is in by the time it returns.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("org.freedesktop.ScreenSaver")).value());
        // Delivers what the round trip queued, so a wrongly emitted heldChanged would show up in
        // the spy.
        QCoreApplication::processEvents();
        QCOMPARE(held.size(), 0);
        awake.disable();
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }
};

QTEST_MAIN(TestKeepAwake)
#include "tst_keep_awake.moc"
