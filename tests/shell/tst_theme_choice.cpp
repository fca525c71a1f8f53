// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/color_scheme_portal.h"
#include "shell/theme_choice.h"
#include "utils/preference_store.h"

#include "private_session_bus.h"
#include "test_support.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QTemporaryDir>
#include <QTest>

// The settings portal as a desktop serves it, on the test's own session bus:
// Read answers a variant in a variant, as the portal's older versions do.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;
    int reads = 0;

    void change(uint value)
    {
        scheme = value;
        Q_EMIT SettingChanged(ColorSchemePortal::kNamespace, ColorSchemePortal::kKey, QDBusVariant(QVariant(value)));
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        ++reads;
        if (nameSpace != ColorSchemePortal::kNamespace || key != ColorSchemePortal::kKey)
            return QDBusVariant(QVariant(QString()));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(scheme))));
    }

Q_SIGNALS:
    void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);
};

// Which scheme the window shows: the desktop's preference until the reader
// picks one, the pick after that.
class TestThemeChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!m_bus.start().isEmpty(), "no dbus-daemon for a private session bus");
        usePrivatePreferences(m_dir);
        // The portal on a connection of its own, as another process would be.
        QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("portal"));
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerObject(ColorSchemePortal::kPath, &m_portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(bus.registerService(ColorSchemePortal::kService));
    }

    void followsTheDesktopUntilPicked()
    {
        QCOMPARE(Theme::scheme(), Theme::Scheme::Standard);
        m_portal.scheme = 1; // prefer dark
        ThemeChoice::instance()->start();
        QTRY_COMPARE(Theme::scheme(), Theme::Scheme::Dark);
        QCOMPARE(m_portal.reads, 1);

        m_portal.change(2); // prefer light
        QTRY_COMPARE(Theme::scheme(), Theme::Scheme::Standard);
        m_portal.change(1);
        QTRY_COMPARE(Theme::scheme(), Theme::Scheme::Dark);

        // The reader's pick holds against the desktop and is stored.
        ThemeChoice::instance()->choose(Theme::Scheme::HighContrast);
        QCOMPARE(Theme::scheme(), Theme::Scheme::HighContrast);
        m_portal.change(2);
        QTest::qWait(200);
        QCOMPARE(Theme::scheme(), Theme::Scheme::HighContrast);
        QCOMPARE(PreferenceStore::instance().value(Theme::kPreferenceKey).toString(), QStringLiteral("highContrast"));
    }

private:
    PrivateSessionBus m_bus;
    QTemporaryDir m_dir;
    FakePortal m_portal;
};

QTEST_MAIN(TestThemeChoice)
#include "tst_theme_choice.moc"
