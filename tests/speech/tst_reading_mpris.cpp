// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/read_aloud.h"
#include "speech/reading_mpris.h"

#include "mpris/mpris_service.h"

#include "fake_speaker.h"
#include "private_session_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

namespace {

// Plays a short chapter through ReadAloud with a FakeSpeaker and checks, from a second D-Bus
// connection, what the desktop would see. initTestCase must bring up the private bus first, since
// the helpers all go through m_client. Control runs both ways: starting or stopping the reader
// shows up on the bus as a service name and properties, and player methods called over the bus
// show up in the reader's verse and state.
const QString kService = QLatin1String(MprisService::kServiceName);
const QString kPath = QLatin1String(MprisService::kObjectPath);
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

// Reading aloud offers the desktop's media controls while it reads, and only
// then, on a session bus of the test's own.
class TestReadingMpris : public QObject
{
    Q_OBJECT

private:
    PrivateSessionBus m_bus;
    std::unique_ptr<QDBusConnection> m_client;

    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(args);
        // BlockWithGui keeps the event loop running during the wait. The object that answers lives
        // in this same process, so a plain blocking wait would keep it from replying until the 10
        // seconds ran out.
        return m_client->call(message, QDBus::BlockWithGui, 10000);
    }
    QVariant get(const QString &name)
    {
        const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {kPlayer, name});
        // An error reply becomes an invalid QVariant, which reads as an empty string and so fails
        // the comparisons.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        // Properties.Get wraps its value in a D-Bus variant, so it has to be unwrapped once more.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    bool offered() { return m_client->interface()->isServiceRegistered(kService).value(); }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips the whole class, as no test can run without a bus.
        if (m_bus.start().isEmpty())
            QSKIP("no dbus-daemon to run a private session bus");
        m_client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client")));
        QVERIFY(m_client->isConnected());
    }

    void offeredWhileReading()
    {
        FakeSpeaker speaker;
        ReadAloud reading(&speaker);
        ReadingMpris mpris(&reading);
        QVERIFY(!offered());
        ReadingChapter chapter;
        chapter.volume = 43;
        chapter.chapter = 3;
        chapter.name = QStringLiteral("约翰福音 3");
        // Three verses with a start at the middle one leave room for Next (to 3) and Previous
        // (back to 2).
        for (int v = 1; v <= 3; ++v)
            chapter.verses.append({v, {}, QStringLiteral("v%1").arg(v), {}, {}});
        reading.start(chapter, 2);
        QTRY_VERIFY(offered());
        QCOMPARE(get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
        // A map inside a variant arrives as an undecoded QDBusArgument, hence qdbus_cast. The
        // title is the chapter's name, a colon and the verse.
        QVariantMap metadata = qdbus_cast<QVariantMap>(get(QStringLiteral("Metadata")));
        QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("约翰福音 3:2"));

        QCOMPARE(call(kPlayer, QStringLiteral("Next")).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(reading.currentVerse(), 3);
        metadata = qdbus_cast<QVariantMap>(get(QStringLiteral("Metadata")));
        QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("约翰福音 3:3"));
        QCOMPARE(call(kPlayer, QStringLiteral("Previous")).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(reading.currentVerse(), 2);
        QCOMPARE(call(kPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(reading.state(), ReadAloud::State::Paused);
        QCOMPARE(get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
        QCOMPARE(call(kPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(reading.state(), ReadAloud::State::Reading);

        // Stopped from the reader: the name goes back.
        reading.stop();
        QTRY_VERIFY(!offered());
        // Stopped from the desktop: the same.
        reading.start(chapter, 1);
        // The same ReadingMpris must be able to take the name again after giving it up.
        QTRY_VERIFY(offered());
        QCOMPARE(call(kPlayer, QStringLiteral("Stop")).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(reading.state(), ReadAloud::State::Stopped);
        QTRY_VERIFY(!offered());
    }
};

QTEST_GUILESS_MAIN(TestReadingMpris)
#include "tst_reading_mpris.moc"
