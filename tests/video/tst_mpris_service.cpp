// SPDX-License-Identifier: GPL-3.0-or-later
// The MPRIS 2 service on a private session bus, driven from a second
// connection as a desktop media applet would, against a target of the
// test's own: properties, methods, the requests it must refuse, the
// signals it sends, and who holds the bus name.

#include "private_session_bus.h"
#include "test_support.h"

#include "mpris/mpris_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSignalSpy>

#include <cmath>

namespace {

// Runs the service and its client in one process and one thread: the service registers on
// sessionBus(), and a second connection named "client" calls it through the bus daemon. A request
// travels from call() over the bus into MprisService and on to FakeTarget, which notes it in a
// list the test then compares; signals come back the other way into SignalLog. The bus and the
// client live for the whole run, while init() and cleanup() build and destroy the service around
// each test. Property reads take the target's present values, but change signals need a refresh()
// after the target is altered.
const QString kService = QLatin1String(MprisService::kServiceName);
const QString kPath = QLatin1String(MprisService::kObjectPath);
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Answers as configured and writes down every request it receives.
class FakeTarget : public MprisTarget
{
public:
    // The defaults are the starting point for the tables below: paused, 20 s into a 60 s item,
    // with all capabilities on. The expected seek results are worked out from these numbers, so a
    // change here moves them too.
    Status status = Status::Paused;
    Track current{true, QStringLiteral("4"), QStringLiteral("清晨的诗歌"), QStringLiteral("诗歌"),
                  QStringLiteral("http://127.0.0.1:1/covers/4.png"), 60000};
    qint64 position = 20000;
    double currentRate = 1.0;
    Loop currentLoop = Loop::None;
    int volume = 100;
    bool nextPossible = true, previousPossible = true, playable = true, seekable = true;
    // Tests compare the whole list, so an extra or repeated request fails just as a missing one
    // does.
    QStringList calls;

    Status playbackStatus() const override { return status; }
    Track track() const override { return current; }
    qint64 positionMs() const override { return position; }
    double rate() const override { return currentRate; }
    double minimumRate() const override { return 0.5; }
    double maximumRate() const override { return 2.0; }
    Loop loop() const override { return currentLoop; }
    int volumePercent() const override { return volume; }
    bool canGoNext() const override { return nextPossible; }
    bool canGoPrevious() const override { return previousPossible; }
    bool canPlay() const override { return playable; }
    // Shares one flag with canPlay(), so a test cannot allow one and forbid the other.
    bool canPause() const override { return playable; }
    bool canSeek() const override { return seekable; }
    void play() override { calls << QStringLiteral("play"); }
    void pause() override { calls << QStringLiteral("pause"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void next() override { calls << QStringLiteral("next"); }
    void previous() override { calls << QStringLiteral("previous"); }
    void seekTo(qint64 ms) override { calls << QStringLiteral("seekTo %1").arg(ms); }
    void setRate(double r) override { calls << QStringLiteral("setRate %1").arg(r); }
    // The loop mode is written as its number, which ties the expected strings to the enum order:
    // None is 0, Track 1 and Playlist 2.
    void setLoop(Loop l) override { calls << QStringLiteral("setLoop %1").arg(int(l)); }
    void setVolumePercent(int v) override { calls << QStringLiteral("setVolume %1").arg(v); }
    void raise() override { calls << QStringLiteral("raise"); }
};

} // namespace

// Receives the service's signals on the client connection.
class SignalLog : public QObject
{
    Q_OBJECT

public:
    QList<QVariantMap> changed;
    QList<qlonglong> seeked;

public Q_SLOTS:
    // PropertiesChanged comes from the shared Properties interface and names the interface it
    // concerns in its first argument. Changes to anything but the player interface are dropped, so
    // the tests can count entries exactly. The list of invalidated names is ignored.
    void onPropertiesChanged(const QString &interface, const QVariantMap &properties, const QStringList &)
    {
        if (interface == kPlayer)
            changed.append(properties);
    }
    // Positions are kept as they arrive on the bus, in microseconds, while the target works in
    // milliseconds.
    void onSeeked(qlonglong position) { seeked.append(position); }
};

// Holds one fake target by value and gives its address to a new service for each test. Members are
// destroyed in reverse order, so the service goes before the target it points to, and the bus goes
// last of all.
class TestMprisService : public QObject
{
    Q_OBJECT

private:
    PrivateSessionBus m_bus;
    DebugLines m_lines;
    FakeTarget m_target;
    std::unique_ptr<MprisService> m_service;
    std::unique_ptr<QDBusConnection> m_client;
    SignalLog m_log;

    // Sends one method call and waits up to 10 s for the answer. BlockWithGui keeps the event loop
    // running during the wait; the service lives in this same thread, so a plain blocking call
    // would stop it from answering and end in a time-out. Failures come back as an ErrorMessage
    // for the caller to check.
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(args);
        return m_client->call(message, QDBus::BlockWithGui, 10000);
    }
    // Get answers with a D-Bus variant, so the value is unwrapped from QDBusVariant first. An
    // error reply gives an invalid QVariant, which reads as false, 0 or an empty string in the
    // callers' conversions.
    QVariant get(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // Writes a player property, wrapped as the variant that Set expects. The reply must be a
    // normal one even for a value the service ignores, so whether a write took effect shows only
    // in the target's calls. A failed comparison leaves this helper, not the test that called it.
    void set(const QString &name, const QVariant &value)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Set"), {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    }
    // A nested map arrives still marshalled as a QDBusArgument, which toMap() would not unpack;
    // qdbus_cast reads it out.
    QVariantMap metadata()
    {
        return qdbus_cast<QVariantMap>(get(kPlayer, QStringLiteral("Metadata")));
    }
    // Asks the bus daemon, not the service, so it also works when the service is gone. It tells
    // that somebody owns the name, not who.
    bool nameHasOwner()
    {
        return m_client->interface()->isServiceRegistered(kService).value();
    }

private Q_SLOTS:
    // The bus must be running before init() first touches sessionBus(), because Qt opens that
    // connection once and keeps it for the process. The tests work only if it and m_bus.address()
    // lead to the same daemon.
    void initTestCase()
    {
        // Skipping here skips all the tests, as none can run without a bus.
        if (m_bus.start().isEmpty())
            QSKIP("no dbus-daemon to run a private session bus");
        m_client = std::make_unique<QDBusConnection>(
                QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client")));
        QVERIFY(m_client->isConnected());
        // Subscribed once by well-known name, before any service exists. Qt follows the owner of
        // that name, so the subscription holds for the new service that each init() creates.
        QVERIFY(m_client->connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), &m_log,
                                  SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(m_client->connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), &m_log,
                                  SLOT(onSeeked(qlonglong))));
    }

    void init()
    {
        // Assigning keeps the object at its address and puts back the defaults, recorded calls
        // included, so nothing leaks from the test before.
        m_target = FakeTarget();
        m_service = std::make_unique<MprisService>(&m_target);
        QVERIFY(m_service->registerOn(QDBusConnection::sessionBus()));
        // The name must be on the bus before a test sends its first call, or the daemon would
        // answer in place of the service.
        QTRY_VERIFY(nameHasOwner());
        // Cleared last, so that signals or log lines from the start-up are not counted in the
        // test.
        m_log.changed.clear();
        m_log.seeked.clear();
        m_lines.clear();
    }

    void cleanup()
    {
        // Also runs after a failed test, which frees the bus name for the next init(). A test that
        // has already reset the pointer does no harm here.
        m_service.reset();
    }

    void cleanupTestCase()
    {
        // This removes only the name from Qt's table; the connection itself stays open until
        // m_client, which still refers to it, is destroyed.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    void theApplicationInterface()
    {
        QCOMPARE(get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Pelmora"));
        QCOMPARE(get(kRoot, QStringLiteral("CanRaise")).toBool(), true);
        QCOMPARE(get(kRoot, QStringLiteral("CanQuit")).toBool(), false);
        QCOMPARE(get(kRoot, QStringLiteral("HasTrackList")).toBool(), false);
        QVERIFY(get(kRoot, QStringLiteral("SupportedUriSchemes")).toStringList().isEmpty());
        QVERIFY(get(kRoot, QStringLiteral("SupportedMimeTypes")).toStringList().isEmpty());
        QCOMPARE(call(kRoot, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
        // Quit gets a normal reply although CanQuit is false, and it must not reach the target:
        // the list below holds nothing but the earlier raise.
        QCOMPARE(call(kRoot, QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(m_target.calls, QStringList{QStringLiteral("raise")});
    }

    // Three rows cover each status and each loop mode once, without all nine pairings, since the
    // two properties are read separately. The enums travel as int and are cast back in the test.
    void statusAndLoopAsMprisNamesThem_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("loop");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("loopText");
        QTest::newRow("playing, no loop") << int(MprisTarget::Status::Playing) << int(MprisTarget::Loop::None)
                                          << "Playing" << "None";
        QTest::newRow("paused, repeat one") << int(MprisTarget::Status::Paused) << int(MprisTarget::Loop::Track)
                                            << "Paused" << "Track";
        QTest::newRow("stopped, repeat all") << int(MprisTarget::Status::Stopped)
                                             << int(MprisTarget::Loop::Playlist) << "Stopped" << "Playlist";
    }

    void statusAndLoopAsMprisNamesThem()
    {
        QFETCH(int, status);
        QFETCH(int, loop);
        // No refresh() follows, so these reads also show that Get looks at the target itself and
        // not at a copy taken when the service was registered.
        m_target.status = MprisTarget::Status(status);
        m_target.currentLoop = MprisTarget::Loop(loop);
        QTEST(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), "statusText");
        QTEST(get(kPlayer, QStringLiteral("LoopStatus")).toString(), "loopText");
    }

    void theOtherPlayerProperties()
    {
        m_target.currentRate = 1.5;
        m_target.volume = 40;
        m_target.nextPossible = false;
        m_target.seekable = false;
        // MPRIS counts time in microseconds: 20000 ms becomes 20000000.
        QCOMPARE(get(kPlayer, QStringLiteral("Position")).toLongLong(), 20000000LL);
        QCOMPARE(get(kPlayer, QStringLiteral("Rate")).toDouble(), 1.5);
        QCOMPARE(get(kPlayer, QStringLiteral("MinimumRate")).toDouble(), 0.5);
        QCOMPARE(get(kPlayer, QStringLiteral("MaximumRate")).toDouble(), 2.0);
        // Volume is a fraction on the bus and a percentage in the target, so 40 reads as 0.4.
        QCOMPARE(get(kPlayer, QStringLiteral("Volume")).toDouble(), 0.4);
        QCOMPARE(get(kPlayer, QStringLiteral("CanGoNext")).toBool(), false);
        QCOMPARE(get(kPlayer, QStringLiteral("CanGoPrevious")).toBool(), true);
        QCOMPARE(get(kPlayer, QStringLiteral("CanPlay")).toBool(), true);
        QCOMPARE(get(kPlayer, QStringLiteral("CanPause")).toBool(), true);
        QCOMPARE(get(kPlayer, QStringLiteral("CanSeek")).toBool(), false);
        // The target has no flag for this one; it stays true even though two of the other
        // capabilities are off here.
        QCOMPARE(get(kPlayer, QStringLiteral("CanControl")).toBool(), true);
    }

    void metadataOfTheCurrentItem()
    {
        const QVariantMap map = metadata();
        // The item's id, "4", becomes the last part of a D-Bus object path. Clients hand this path
        // back in SetPosition, so its form is part of what the method tests rely on.
        QCOMPARE(qdbus_cast<QDBusObjectPath>(map.value(QStringLiteral("mpris:trackid"))).path(),
                 QStringLiteral("/org/pelmora/track/4"));
        QCOMPARE(map.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("清晨的诗歌"));
        // The artist is a list of strings in MPRIS, even for the single name the target holds.
        QCOMPARE(qdbus_cast<QStringList>(map.value(QStringLiteral("xesam:artist"))), QStringList{QStringLiteral("诗歌")});
        QCOMPARE(map.value(QStringLiteral("mpris:artUrl")).toString(), QStringLiteral("http://127.0.0.1:1/covers/4.png"));
        QCOMPARE(map.value(QStringLiteral("mpris:length")).toLongLong(), 60000000LL);

        // With no current item the map shrinks to the track id alone, set to the path MPRIS
        // reserves for "no track". Title, artist, cover and length are left out, not sent empty.
        m_target.current = {};
        const QVariantMap none = metadata();
        QCOMPARE(none.keys(), QStringList{QStringLiteral("mpris:trackid")});
        QCOMPARE(qdbus_cast<QDBusObjectPath>(none.value(QStringLiteral("mpris:trackid"))).path(),
                 QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    }

    // Each row gives a method, its arguments, the target's state and the exact calls expected; an
    // empty list means the request must be ignored. Relative seeks start from the fake's 20 s in a
    // 60 s item.
    void methods_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("capable"); // CanPlay/CanPause/CanSeek/CanGoNext/CanGoPrevious
        QTest::addColumn<QStringList>("calls");
        const int playing = int(MprisTarget::Status::Playing);
        const int paused = int(MprisTarget::Status::Paused);
        const int stopped = int(MprisTarget::Status::Stopped);
        const auto track = [](const QString &id) { return QVariant::fromValue(QDBusObjectPath(id)); };
        const QString current = QStringLiteral("/org/pelmora/track/4");

        QTest::newRow("Play while paused") << "Play" << QVariantList{} << paused << true << QStringList{"play"};
        QTest::newRow("Play while stopped") << "Play" << QVariantList{} << stopped << true << QStringList{"play"};
        QTest::newRow("Play while playing") << "Play" << QVariantList{} << playing << true << QStringList{};
        QTest::newRow("Play without a media") << "Play" << QVariantList{} << stopped << false << QStringList{};
        QTest::newRow("Pause while playing") << "Pause" << QVariantList{} << playing << true << QStringList{"pause"};
        QTest::newRow("Pause while paused") << "Pause" << QVariantList{} << paused << true << QStringList{};
        QTest::newRow("PlayPause while playing") << "PlayPause" << QVariantList{} << playing << true << QStringList{"pause"};
        QTest::newRow("PlayPause while paused") << "PlayPause" << QVariantList{} << paused << true << QStringList{"play"};
        QTest::newRow("PlayPause without a media") << "PlayPause" << QVariantList{} << stopped << false << QStringList{};
        QTest::newRow("Stop") << "Stop" << QVariantList{} << playing << true << QStringList{"stop"};
        QTest::newRow("Next") << "Next" << QVariantList{} << playing << true << QStringList{"next"};
        QTest::newRow("Next at the end without loop") << "Next" << QVariantList{} << playing << false << QStringList{};
        QTest::newRow("Previous") << "Previous" << QVariantList{} << playing << true << QStringList{"previous"};
        QTest::newRow("Previous at the start") << "Previous" << QVariantList{} << playing << false << QStringList{};
        // 20000 ms plus 5000000 µs, which is 5000 ms, gives 25000.
        QTest::newRow("Seek forward") << "Seek" << QVariantList{qlonglong(5000000)} << playing << true
                                      << QStringList{"seekTo 25000"};
        // 20000 - 90000 would be -70000 ms, so a relative seek stops at 0, where SetPosition to a
        // negative place is ignored instead.
        QTest::newRow("Seek back before the start") << "Seek" << QVariantList{qlonglong(-90000000)} << playing << true
                                                    << QStringList{"seekTo 0"};
        // 20000 + 50000 = 70000 ms lies past the 60000 ms length, and the request turns into Next
        // instead of stopping at the end.
        QTest::newRow("Seek past the end is Next") << "Seek" << QVariantList{qlonglong(50000000)} << playing << true
                                                   << QStringList{"next"};
        QTest::newRow("Seek when not seekable") << "Seek" << QVariantList{qlonglong(5000000)} << playing << false
                                                << QStringList{};
        QTest::newRow("SetPosition") << "SetPosition" << QVariantList{track(current), qlonglong(42000000)} << paused
                                     << true << QStringList{"seekTo 42000"};
        // The length itself is still a valid position: 60000000 µs equals 60000 ms. One
        // microsecond more is refused in a later row.
        QTest::newRow("SetPosition to the very end") << "SetPosition" << QVariantList{track(current), qlonglong(60000000)}
                                                     << paused << true << QStringList{"seekTo 60000"};
        // The id names track 3 while track 4 is current, as when a client acts just after the item
        // has changed. The position is good for the present item, so only the id can cause the
        // refusal.
        QTest::newRow("SetPosition of a stale track")
                << "SetPosition" << QVariantList{track(QStringLiteral("/org/pelmora/track/3")), qlonglong(42000000)}
                << paused << true << QStringList{};
        // -1 µs would round to 0 ms in an integer division, so the sign has to be checked before
        // converting to milliseconds.
        QTest::newRow("SetPosition before the start") << "SetPosition" << QVariantList{track(current), qlonglong(-1)}
                                                      << paused << true << QStringList{};
        // 60000001 µs divided down is 60000 ms, which equals the length, so this row passes only
        // if the limit is compared in microseconds.
        QTest::newRow("SetPosition beyond the length")
                << "SetPosition" << QVariantList{track(current), qlonglong(60000001)} << paused << true << QStringList{};
        QTest::newRow("SetPosition when not seekable")
                << "SetPosition" << QVariantList{track(current), qlonglong(42000000)} << paused << false << QStringList{};
    }

    void methods()
    {
        QFETCH(QString, method);
        QFETCH(QVariantList, args);
        QFETCH(int, status);
        QFETCH(bool, capable);
        m_target.status = MprisTarget::Status(status);
        // One column drives all four flags, so a false row stands for "no media", "end of the
        // list" or "not seekable" alike, according to the method called.
        m_target.playable = m_target.seekable = m_target.nextPossible = m_target.previousPossible = capable;
        const QDBusMessage reply = call(kPlayer, method, args);
        // Ignored requests also get a normal reply; the difference shows only in the calls.
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTEST(m_target.calls, "calls");
    }

    // The target's rates run from 0.5 to 2.0. Rates outside that range are dropped, whereas
    // volumes outside 0 to 1 are brought to the nearest end.
    void propertyWrites_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("Rate in range") << "Rate" << QVariant(1.5) << QStringList{"setRate 1.5"};
        QTest::newRow("Rate at the minimum") << "Rate" << QVariant(0.5) << QStringList{"setRate 0.5"};
        QTest::newRow("Rate below the range") << "Rate" << QVariant(0.25) << QStringList{};
        QTest::newRow("Rate above the range") << "Rate" << QVariant(3.0) << QStringList{};
        // Comparisons with NaN are false, so a test for "below the minimum or above the maximum"
        // would let it through.
        QTest::newRow("Rate not a number") << "Rate" << QVariant(std::nan("")) << QStringList{};
        // Zero is below the minimum, so it has to be picked out before the range check. The fake
        // is already paused here and pause is still called, unlike with the Pause method.
        QTest::newRow("Rate 0 pauses") << "Rate" << QVariant(0.0) << QStringList{"pause"};
        QTest::newRow("LoopStatus Track") << "LoopStatus" << QVariant("Track") << QStringList{"setLoop 1"};
        QTest::newRow("LoopStatus Playlist") << "LoopStatus" << QVariant("Playlist") << QStringList{"setLoop 2"};
        QTest::newRow("LoopStatus None") << "LoopStatus" << QVariant("None") << QStringList{"setLoop 0"};
        QTest::newRow("LoopStatus unknown") << "LoopStatus" << QVariant("Shuffle") << QStringList{};
        QTest::newRow("Volume half") << "Volume" << QVariant(0.5) << QStringList{"setVolume 50"};
        // 1.7 would be 170 percent and is cut to 100; -0.3 in the next row becomes 0.
        QTest::newRow("Volume above 1") << "Volume" << QVariant(1.7) << QStringList{"setVolume 100"};
        QTest::newRow("Volume negative") << "Volume" << QVariant(-0.3) << QStringList{"setVolume 0"};
    }

    void propertyWrites()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        set(property, value);
        QTEST(m_target.calls, "calls");
    }

    void refusalsAreLogged()
    {
        set(QStringLiteral("Rate"), 7.0);
        call(kPlayer, QStringLiteral("SetPosition"),
             {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/pelmora/track/9"))), qlonglong(1000)});
        // One line for the rate above 2.0 and one for the stale track. The count is exact because
        // init() empties the log after start-up.
        QCOMPARE(m_lines.startingWith(QStringLiteral("mpris refused: ")).size(), 2);
    }

    void openUriIsNotSupported()
    {
        const QDBusMessage reply = call(kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("file:///tmp/a.wav")});
        // Unlike an out-of-range or stale request, which is answered normally and ignored, this
        // one must return an error that the client can see.
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
        QVERIFY(m_target.calls.isEmpty());
    }

    void changesAreAnnouncedButPositionTicksAreNot()
    {
        // The steady advance of playback sends nothing.
        for (int i = 0; i < 5; ++i) {
            // Five steps of 250 ms move the position from 20000 to 21250 while nothing else
            // changes.
            m_target.position += 250;
            m_service->refresh();
        }
        m_target.status = MprisTarget::Status::Playing;
        m_service->refresh();
        // Signals from one sender arrive in order, so one sent for the position ticks would be
        // here before this. A count of one, holding only the status, shows that the loop stayed
        // silent without a fixed wait.
        QTRY_COMPARE(m_log.changed.size(), 1);
        QCOMPARE(m_log.changed.first().keys(), QStringList{QStringLiteral("PlaybackStatus")});
        QCOMPARE(m_log.changed.first().value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));

        // A new item: its metadata, and what can be done with it.
        m_target.current.id = QStringLiteral("5");
        m_target.current.lengthMs = 0;
        // The item and its seekability change before a single refresh(), so both must arrive
        // together in one signal.
        m_target.seekable = false;
        m_service->refresh();
        QTRY_COMPARE(m_log.changed.size(), 2);
        // QVariantMap sorts its keys, so the expected names stand in alphabetical order. The extra
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(m_log.changed.last().keys(), (QStringList{QStringLiteral("CanSeek"), QStringLiteral("Metadata")}));
        const QVariantMap meta = qdbus_cast<QVariantMap>(m_log.changed.last().value(QStringLiteral("Metadata")));
        QCOMPARE(qdbus_cast<QDBusObjectPath>(meta.value(QStringLiteral("mpris:trackid"))).path(),
                 QStringLiteral("/org/pelmora/track/5"));

        // A refresh with nothing new stays silent.
        m_service->refresh();
        // Three changes, one refresh, one signal. Had the refresh just before sent something, that
        // signal would have been the third and the names below would not match.
        m_target.currentRate = 2.0;
        m_target.currentLoop = MprisTarget::Loop::Playlist;
        m_target.volume = 30;
        m_service->refresh();
        QTRY_COMPARE(m_log.changed.size(), 3);
        QCOMPARE(m_log.changed.last().keys(),
                 (QStringList{QStringLiteral("LoopStatus"), QStringLiteral("Rate"), QStringLiteral("Volume")}));
    }

    void seekedCarriesTheNewPosition()
    {
        m_service->announceSeeked(12345);
        // announceSeeked() takes milliseconds and the signal carries microseconds: 12345 becomes
        // 12345000.
        QTRY_COMPARE(m_log.seeked, QList<qlonglong>{12345000});
        QVERIFY(m_log.changed.isEmpty());
    }

    void theFirstInstanceKeepsTheName()
    {
        // A bus name belongs to a connection, so the rival needs one of its own; on the shared
        // session connection it would not compete as a second process does.
        QDBusConnection second = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("second instance"));
        QVERIFY(second.isConnected());
        FakeTarget other;
        MprisService intruder(&other);
        QVERIFY(!intruder.registerOn(second));
        QVERIFY(!intruder.isRegistered());
        // The name still leads to the first instance.
        QCOMPARE(get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Pelmora"));
        // Both instances would give the same identity, so a Stop is sent to see which target
        // receives it.
        call(kPlayer, QStringLiteral("Stop"));
        QCOMPARE(m_target.calls, QStringList{QStringLiteral("stop")});
        QVERIFY(other.calls.isEmpty());

        // Once the first gives it back, a later one can take it.
        m_service->unregister();
        // The name must become free, not pass straight to the rival: a refused registration may
        // not leave it waiting in the bus's queue.
        QTRY_VERIFY(!nameHasOwner());
        // The same object that was refused before can register later; a failed attempt leaves it
        // usable.
        QVERIFY(intruder.registerOn(second));
        QTRY_VERIFY(nameHasOwner());
        intruder.unregister();
        QDBusConnection::disconnectFromBus(QStringLiteral("second instance"));
    }

    void theNameGoesWithTheService()
    {
        // Destroyed without unregister(). The session connection stays open, so the name would
        // remain taken if the service did not release it on destruction.
        m_service.reset();
        QTRY_VERIFY(!nameHasOwner());
        // With no owner for the name, the error comes from the bus daemon itself.
        QCOMPARE(call(kPlayer, QStringLiteral("Play")).type(), QDBusMessage::ErrorMessage);
    }

    void withoutABusNothingIsOffered()
    {
        FakeTarget other;
        MprisService lonely(&other);
        const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                   QStringLiteral("no bus"));
        QVERIFY(!none.isConnected());
        QVERIFY(!lonely.registerOn(none));
        // These calls are made on a service that never registered. There is nothing to compare
        // afterwards: the test is that they return without crashing.
        lonely.refresh();
        lonely.announceSeeked(1000);
        lonely.unregister();
        QDBusConnection::disconnectFromBus(QStringLiteral("no bus"));
    }
};

// The guiless main gives a QCoreApplication, whose event loop is all that the D-Bus calls and the
// QTRY checks need.
QTEST_GUILESS_MAIN(TestMprisService)
#include "tst_mpris_service.moc"
