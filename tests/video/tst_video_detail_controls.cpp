// SPDX-License-Identifier: GPL-3.0-or-later
// The detail screen's desktop media controls and picture switch end to end:
// offscreen against the local content service with real libVLC playback,
// and a private session bus for the media controls. The service's hymn is
// replaced by a long tone so that seeks land well away from both of its
// ends. The keys and resume rules are checked with a fake player in
// tst_video_detail_state.

#include "private_session_bus.h"
#include "video_test_support.h"

#include "media.h"

#include "net/repository/my_repository.h"
#include "shell/app_bar.h"
#include "utils/utils.h"
#include "video/catalogue_source.h"
#include "video/detail_drawer.h"
#include "video/detail_overlays.h"
#include "video/media_player.h"
#include "mpris/mpris_service.h"
#include "video/resume_store.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_view.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>

using ItemList = std::shared_ptr<QList<NewVideoListModel>>;

namespace {

// The media controls test seeks to 60 s, back to about 40 s and then tries 999 s. At 150 s the
// first two fall well inside the tone and the last lies past its end.
constexpr int kLongSeconds = 150;
const QString kService = QLatin1String(MprisService::kServiceName);
const QString kPath = QLatin1String(MprisService::kObjectPath);
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

// Stands in for a desktop panel: it records what the player announces on the bus, in the order of
// arrival, so that tests can look for a change or check the latest one.
class PlayerSignals : public QObject
{
    Q_OBJECT

public:
    QList<QVariantMap> changed;
    // In microseconds, the unit MPRIS uses: a seek to one minute arrives as 60000000.
    QList<qlonglong> seeked;
    // A change map carries just the properties that changed, so maps without a status are passed
    // over. The order is kept, which lets endsWith() ask for the latest status.
    QStringList statuses() const
    {
        QStringList list;
        for (const QVariantMap &map : changed) {
            if (map.contains(QStringLiteral("PlaybackStatus")))
                list.append(map.value(QStringLiteral("PlaybackStatus")).toString());
        }
        return list;
    }

public Q_SLOTS:
    void onPropertiesChanged(const QString &interface, const QVariantMap &properties, const QStringList &)
    {
        // The subscription covers the whole object, so changes of its other interfaces arrive here
        // as well and are dropped.
        if (interface == kPlayer)
            changed.append(properties);
    }
    void onSeeked(qlonglong position) { seeked.append(position); }
};

// One private bus, one content service and one client connection last for the run; each test opens
// a page whose media controls answer on that bus. The client side plays the desktop: call(), get()
// and set() send requests, m_signals collects announcements, and the results are compared with the
// player and the widgets. Stored preferences outlive a page, so init() resets them before each
// test.
class TestVideoDetailControls : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last, after the page and the client connection that use the
    // bus.
    PrivateSessionBus m_bus;
    // Stays false where no bus daemon can be started. The media controls tests are then skipped,
    // while the picture tests still run.
    bool m_haveBus = false;
    VideoTestService m_service;
    DebugLines m_lines;
    std::unique_ptr<VideoDetailPage> m_page;
    ItemList m_audio;   // bid 21
    ItemList m_video;   // bid 23
    ItemList m_awkward; // bid 42
    // An index into m_audio, not a listId; -1 until initTestCase() has found the item.
    qint64 m_long = -1; // the item of m_audio whose media is the long tone
    // Held by pointer because a QDBusConnection cannot be made empty, and there is nothing to
    // connect to without a bus.
    std::unique_ptr<QDBusConnection> m_client;
    PlayerSignals m_signals;

    ItemList fetch(qint64 aid, qint64 bid)
    {
        return std::make_shared<QList<NewVideoListModel>>(await(MyRepository().getCatagoryDataById(aid, bid, 0)));
    }

    VideoDetailPage *open(ItemList list, qint64 index)
    {
        // The new page is built before the assignment destroys the old one, but the old one is
        // gone by the time start() runs, so two pages do not play at once.
        m_page = std::make_unique<VideoDetailPage>(std::make_shared<RepositoryCatalogueSource>(), MediaPlayer::factory(),
                                                   std::move(list), index);
        m_page->resize(1000, 700);
        m_page->show();
        m_page->start();
        return m_page.get();
    }

    MediaPlayer *player() const { return static_cast<MediaPlayer *>(m_page->state()->player()); }
    VideoDetailPageState *state() const { return m_page->state(); }

    QDBusMessage call(const QString &method, const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kPlayer, method);
        message.setArguments(args);
        // The page answers from this same thread. BlockWithGui keeps the event loop running during
        // the wait; a plain block would hold up the answer until the 10 s limit.
        return m_client->call(message, QDBus::BlockWithGui, 10000);
    }
    QVariant get(const QString &name)
    {
        const QDBusMessage reply = m_client->call(
                QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"))
                        << kPlayer << name,
                QDBus::BlockWithGui, 10000);
        // An error reply holds no QDBusVariant, so the result is then an invalid QVariant that
        // converts to an empty string or false. That lets QTRY macros poll a property before it is
        // available.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    void set(const QString &name, const QVariant &value)
    {
        // Set takes its value wrapped in a D-Bus variant. The reply is not looked at, so a refused
        // value shows up just as an unchanged player.
        m_client->call(QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Set"))
                               << kPlayer << name << QVariant::fromValue(QDBusVariant(value)),
                       QDBus::BlockWithGui, 10000);
    }
    // Built from the current index, so index 3 gives an id ending in "track/3", and an id taken
    // before a change of item is stale afterwards.
    QString trackId() { return QStringLiteral("/org/pelmora/track/%1").arg(state()->currentIndex()); }
    bool nameHasOwner() { return m_client->interface()->isServiceRegistered(kService).value(); }

    void storeResume(const QVariant &value)
    {
        // Waits for the write, so the value is in place before a page is opened and reads it.
        await(Utils::spWriteData(ResumeStore::preferenceKey(), value));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The bus first: the session bus is looked up on its first use.
        m_haveBus = !m_bus.start().isEmpty();
        MediaEngine::initializeInBackground();
        QString error;
        if (!m_service.start(&error))
            QFAIL(qPrintable(error));
        QList<media::Tone> tone;
        // One tone per second, alternating: 262 Hz for even seconds and 330 Hz for odd ones, 150
        // in all.
        for (int i = 0; i < kLongSeconds; ++i)
            tone.append({i % 2 ? 330.0 : 262.0, 1.0});
        // Comes after start(), when the service's data directory is there, and before any page
        // opens the media. The file keeps its name, so the catalogue's links still lead to it.
        QVERIFY2(media::writeToneWav(m_service.dataDir() + QStringLiteral("/media/hymn-1.wav"), tone, 8000, 0, &error),
                 qPrintable(error));

        m_audio = fetch(2, 21);
        m_video = fetch(2, 23);
        m_awkward = fetch(4, 42);
        QVERIFY(m_audio->size() > 2 && !m_video->isEmpty() && m_awkward->size() == 6);
        for (qint64 i = 0; i < m_audio->size() && m_long < 0; ++i) {
            // The match is made on the media link, which is read from the item's detail record, so
            // the records are asked for one by one until the link fits. A missing record or link
            // just means no match.
            const auto record = await(MyRepository().getSingleAudioDetailNew(m_audio->at(i).listId));
            if (record && record->links.value_or(QString()).endsWith(QLatin1String("hymn-1.wav")))
                m_long = i;
        }
        // The item after the long tone is needed as well, because the media controls test sends
        // Next from it.
        QVERIFY(m_long >= 0 && m_long + 1 < m_audio->size());
        if (m_haveBus) {
            // A connection of its own, by address and name, keeps the client apart from the
            // session connection the page uses, so calls really travel over the bus.
            // cleanupTestCase() closes it by the same name.
            m_client = std::make_unique<QDBusConnection>(
                    QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("applet")));
            QVERIFY(m_client->isConnected());
            // Subscribed once, before any page owns the name; QtDBus follows the name as its
            // owners come and go. The signature in SLOT() has to match the slot, or connect()
            // returns false.
            QVERIFY(m_client->connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), &m_signals,
                                      SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))));
            QVERIFY(m_client->connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), &m_signals,
                                      SLOT(onSeeked(qlonglong))));
        }
        // Last, because the work above does not need the engine and can go on while it gets ready.
        MediaEngine::waitUntilReady();
    }

    void init()
    {
        // An empty list leaves no remembered position, so media begin at their start and not where
        // an earlier test stopped.
        storeResume(QStringList{});
        await(Utils::spWriteData(VideoDetailPageState::showPictureKey(), false));
        // Emptied after the two waits above: these run the event loop and may still deliver
        // signals sent by the previous test's page.
        m_signals.changed.clear();
        m_signals.seeked.clear();
    }

    void cleanup()
    {
        m_page.reset();
        m_lines.clear();
    }

    void cleanupTestCase()
    {
        if (m_client)
            QDBusConnection::disconnectFromBus(QStringLiteral("applet"));
    }

    // ---- picture ----

    void thePictureSwitchKeepsPositionAndState_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("while playing") << true;
        QTest::newRow("while paused") << false;
    }

    // Turning the picture on or off changes the engine's options, "--no-video" or none, and the
    // media is opened anew. The test switches on and then off again and checks both times that
    // position and play state survive.
    void thePictureSwitchKeepsPositionAndState()
    {
        QFETCH(bool, playing);
        VideoDetailPage *page = open(m_video, 0);
        // The media must be more than 2 s in. The check at the end allows 1 s backwards, so a
        // restart from 0 still falls below the limit: from 2500 ms anything under 1500 fails.
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && player()->position() > 2000, 20000);
        QVERIFY(page->pictureButton()->isVisible());
        QVERIFY(!page->pictureButton()->isChecked());
        QCOMPARE(player()->options(), QStringList{QStringLiteral("--no-video")});
        QVERIFY(player()->picture().isNull());
        if (!playing) {
            player()->pause();
            QTRY_VERIFY(!player()->isPlaying());
        }

        for (const bool on : {true, false}) {
            const qint64 before = player()->position();
            QList<qint64> positions;
            // Collects the positions as they are reported, since a short jump back to the start
            // could be over before position() is read again.
            auto follow = connect(player(), &MediaPlayer::positionChanged, this,
                                  [&](qint64 positionMs, qint64) { positions.append(positionMs); });
            page->pictureButton()->click();
            // Made after the click, so a paused report in it belongs to the reopened media and not
            // to the pause made before the loop.
            QSignalSpy states(player(), &MediaPlayer::playbackStateChanged);
            QCOMPARE(page->pictureButton()->isChecked(), on);
            QCOMPARE(player()->options(), on ? QStringList{} : QStringList{QStringLiteral("--no-video")});
            QCOMPARE(await(Utils::spReadData(VideoDetailPageState::showPictureKey())), QVariant(on));
            if (playing) {
                // Being a second past the old position shows that playback goes on, not just that
                // the position was restored.
                QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && player()->position() > before + 1000, 20000);
                // The picture stays null until a first frame has been decoded, which can be later
                // than the start of playback.
                if (on)
                    QTRY_VERIFY_WITH_TIMEOUT(!player()->picture().isNull(), 20000);
            } else {
                // The new engine opens the media paused and says so; then it
                // is watched for a while in case it started all the same.
                QTRY_VERIFY_WITH_TIMEOUT(states.contains(QList<QVariant>{false, false}), 20000);
                QTest::qWait(1000);
                QVERIFY(!player()->isPlaying());
                QCOMPARE(state()->playbackStatus(), MprisTarget::Status::Paused);
                // Opening at a given place is not exact to the millisecond, so up to 1.5 s either
                // way counts as the same position.
                QVERIFY(qAbs(player()->position() - before) < 1500);
            }
            if (!on)
                QVERIFY(player()->picture().isNull());
            // The lambda holds a reference to positions, which ends with this pass of the loop, so
            // the connection must not outlive it.
            disconnect(follow);
            // Never back to the start: the new player begins where the old one was.
            for (qint64 p : positions)
                QVERIFY2(p >= before - 1000, qPrintable(QStringLiteral("%1 after %2").arg(p).arg(before)));
        }
    }

    void thePictureChoiceIsStoredAndOnlyForVideo()
    {
        // Overrides the false written by init() and has to come before open(), so that the page
        // finds the choice when it is built.
        await(Utils::spWriteData(VideoDetailPageState::showPictureKey(), true));
        VideoDetailPage *page = open(m_audio, 0);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QVERIFY(!page->pictureButton()->isVisible());
        // The stored choice is on, yet an audio item still runs without video output.
        QCOMPARE(player()->options(), QStringList{QStringLiteral("--no-video")});

        // A second page reads the same stored choice, this time for a video item, where it takes
        // effect.
        page = open(m_video, 0);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QVERIFY(page->pictureButton()->isVisible());
        QVERIFY(page->pictureButton()->isChecked());
        QCOMPARE(player()->options(), QStringList{});
        QTRY_VERIFY_WITH_TIMEOUT(!player()->picture().isNull(), 20000);
        // The picture is drawn in the video view.
        const QImage shot = page->videoView()->grab().toImage();
        const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 3);
        QVERIFY2(centre != QColor(Qt::black), "the view shows no picture");
    }

    // ---- desktop media controls ----

    void mediaControlsDriveTheScreen()
    {
        if (!m_haveBus)
            QSKIP("no dbus-daemon to run a private session bus");
        VideoDetailPage *page = open(m_audio, m_long);
        QSignalSpy raised(state(), &VideoDetailPageState::raiseRequested);
        QTRY_VERIFY(nameHasOwner());
        QTRY_COMPARE_WITH_TIMEOUT(get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
        // Both ways of learning the status are checked: the property, which a client reads, and
        // the change signal, which it follows.
        QTRY_VERIFY_WITH_TIMEOUT(m_signals.statuses().contains(QStringLiteral("Playing")), 10000);
        // Seeking may become possible later than playing, and the seeks below would be refused
        // before that.
        QTRY_VERIFY_WITH_TIMEOUT(get(QStringLiteral("CanSeek")).toBool(), 10000);

        // A nested map arrives as a QDBusArgument, which qdbus_cast unpacks; the object path and
        // the string list inside it need the same.
        const QVariantMap meta = qdbus_cast<QVariantMap>(get(QStringLiteral("Metadata")));
        const NewVideoListModel &item = m_audio->at(m_long);
        QCOMPARE(qdbus_cast<QDBusObjectPath>(meta.value(QStringLiteral("mpris:trackid"))).path(), trackId());
        QCOMPARE(meta.value(QStringLiteral("xesam:title")).toString(), item.title.value());
        // The player counts in milliseconds and MPRIS in microseconds: 150000 ms is announced as
        // 150000000.
        QCOMPARE(meta.value(QStringLiteral("mpris:length")).toLongLong(), player()->duration() * 1000);
        if (item.tags)
            QCOMPARE(qdbus_cast<QStringList>(meta.value(QStringLiteral("xesam:artist"))), QStringList{*item.tags});

        call(QStringLiteral("Pause"));
        QTRY_VERIFY(!player()->isPlaying());
        QTRY_VERIFY(m_signals.statuses().endsWith(QStringLiteral("Paused")));
        call(QStringLiteral("PlayPause"));
        QTRY_VERIFY(player()->isPlaying());
        call(QStringLiteral("Pause"));
        QTRY_VERIFY(!player()->isPlaying());
        call(QStringLiteral("Play"));
        QTRY_VERIFY(player()->isPlaying());

        // 60000000 microseconds are 60 s. The track id is sent as an object path, because a plain
        // string would have another D-Bus type.
        call(QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(trackId())), qlonglong(60000000)});
        QTRY_VERIFY(m_signals.seeked.contains(60000000));
        QVERIFY(player()->position() >= 60000);
        // Seek is relative: 20 s back from just over 60 s lands near 40 s, hence the check that
        // the position is below 60000 ms.
        call(QStringLiteral("Seek"), {qlonglong(-20000000)});
        QTRY_VERIFY(m_signals.seeked.size() == 2);
        QVERIFY(player()->position() < 60000);
        QVERIFY(get(QStringLiteral("Position")).toLongLong() > 0);

        // Refused: a stale track, a position past the end, a rate out of range.
        const qint64 position = player()->position();
        // Track 999 is not the current one, so its otherwise valid target of 10 s must be ignored.
        call(QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/pelmora/track/999"))),
                                             qlonglong(10000000)});
        // Here the track is right, but 999 s lies past the end of the 150 s tone.
        call(QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(trackId())), qlonglong(999000000)});
        set(QStringLiteral("Rate"), 3.0);
        // Playback goes on during the three calls, so a small advance is allowed. Had the 10 s
        // target been taken, the position would be off by about 30 s.
        QVERIFY(qAbs(player()->position() - position) < 3000);
        QCOMPARE(m_signals.seeked.size(), 2);
        QCOMPARE(player()->rate(), 1.0);

        set(QStringLiteral("Rate"), 1.5);
        // Read without waiting, since set() returns after the service has answered and the rate
        // has been applied by then.
        QCOMPARE(player()->rate(), 1.5);
        QCOMPARE(page->rateButton()->text(), QStringLiteral("1.5X"));
        set(QStringLiteral("LoopStatus"), QStringLiteral("Playlist"));
        QCOMPARE(state()->loopMode(), 1);
        QCOMPARE(page->drawer()->loopSwitch()->text(), QStringLiteral("循环播放"));
        set(QStringLiteral("Volume"), 0.3);
        // MPRIS gives the volume as a fraction and the player as a percentage, so 0.3 becomes 30.
        QCOMPARE(player()->volume(), 30);
        // Looks through the recorded maps and not just the last, as the loop and volume changes
        // follow the rate. A map without "Rate" yields an invalid value, which does not equal 1.5.
        QTRY_VERIFY(std::any_of(m_signals.changed.cbegin(), m_signals.changed.cend(), [](const QVariantMap &m) {
            return m.value(QStringLiteral("Rate")) == QVariant(1.5);
        }));

        call(QStringLiteral("Next"));
        // The index moves while the call is being answered; the new metadata follows later as a
        // signal and is waited for below.
        QCOMPARE(state()->currentIndex(), m_long + 1);
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_signals.changed.cbegin(), m_signals.changed.cend(),
                                             [&](const QVariantMap &m) {
                                                 const QVariantMap meta = qdbus_cast<QVariantMap>(m.value(QStringLiteral("Metadata")));
                                                 return meta.value(QStringLiteral("xesam:title")) == m_audio->at(m_long + 1).title.value();
                                             }),
                                 15000);
        call(QStringLiteral("Previous"));
        QCOMPARE(state()->currentIndex(), m_long);
        QTRY_COMPARE_WITH_TIMEOUT(page->appBar()->title(), item.title.value(), 15000);

        // The title changes at once, the media when the item's record has
        // come: until then the next item may still be playing, and a Stop
        // sent now would be followed by the start of this one.
        QTRY_VERIFY_WITH_TIMEOUT(!state()->isBusy() && state()->singleVideoDetailModel()
                                         && state()->singleVideoDetailModel()->listId == item.listId,
                                 15000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        call(QStringLiteral("Stop"));
        QTRY_COMPARE_WITH_TIMEOUT(get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"), 15000);
        QTRY_VERIFY(m_signals.statuses().endsWith(QStringLiteral("Stopped")));
        call(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);

        // Raise belongs to the root interface, while call() is tied to the player interface, so
        // the message is built by hand.
        QDBusMessage raise = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.mpris.MediaPlayer2"),
                                                            QStringLiteral("Raise"));
        m_client->call(raise, QDBus::BlockWithGui, 10000);
        // The spy has listened since the page opened, so exactly one entry also shows that none of
        // the earlier commands asked for the window.
        QCOMPARE(raised.size(), 1);

        // Closing the screen gives the name back.
        m_page.reset();
        QTRY_VERIFY(!nameHasOwner());
    }

    void aMediaThatFailsReportsStopped()
    {
        if (!m_haveBus)
            QSKIP("no dbus-daemon to run a private session bus");
        qint64 missing = -1;
        for (qint64 i = 0; i < m_awkward->size(); ++i) {
            if (m_awkward->at(i).listId == 4204)
                missing = i;
        }
        // The test opens the item before the failing one and reaches the failure through Next, so
        // the failing item must not be the first.
        QVERIFY(missing > 0);
        open(m_awkward, missing - 1);
        QTRY_VERIFY(nameHasOwner());
        // The first item's record must have arrived before Next is sent, so that the failure comes
        // from a change of item and not from an interrupted opening.
        QTRY_VERIFY_WITH_TIMEOUT(state()->singleVideoDetailModel().has_value(), 15000);
        call(QStringLiteral("Next"));
        QCOMPARE(state()->currentIndex(), missing);
        QTRY_VERIFY_WITH_TIMEOUT(m_lines.contains(QStringLiteral("libvlc error.")), 20000);
        QTRY_COMPARE(get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
        QTRY_VERIFY(m_signals.statuses().endsWith(QStringLiteral("Stopped")));
        // No loop: nothing else happens.
        QTest::qWait(500);
        // The index has not moved past the failed item, so a failure is not treated as the end of
        // a track that leads to the next one.
        QCOMPARE(state()->currentIndex(), missing);
    }
};

QTEST_MAIN(TestVideoDetailControls)
#include "tst_video_detail_controls.moc"
