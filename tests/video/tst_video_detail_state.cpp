// SPDX-License-Identifier: GPL-3.0-or-later
// The detail screen's rules with a player that plays nothing and a
// catalogue source that answers when told: loading and ordering, the loop
// modes at the end of a media, rate, keys, resume, the drawers, failures,
// and leaving the screen. A private session bus carries the screen-saver
// hold; one case takes its held answer from a loopback server.

#include "fake_detail_source.h"
#include "fake_player.h"
#include "private_session_bus.h"

#include "test_http_server.h"
#include "test_support.h"

#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/dio_util.h"
#include "platform/keep_awake.h"
#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/toast.h"
#include "video/audio_disc.h"
#include "video/detail_drawer.h"
#include "video/detail_overlays.h"
#include "video/intro_view.h"
#include "video/load_failure_view.h"
#include "video/playlist_view.h"
#include "video/resume_store.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_view.h"

#include <QDBusConnection>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QUrlQuery>

#include <algorithm>

using ItemList = std::shared_ptr<QList<NewVideoListModel>>;

namespace {

// Item types as they stand in NewVideoListModel::type. A list made with kAudio is asked for as
// audio and shows the disc; one made with kVideo shows the video view and the picture switch.
constexpr qint64 kAudio = 3;
constexpr qint64 kVideo = 1;
// Length given to the fake player, 2 min 30 s. The clock texts ending in "02:30", the clamped seek
// at the end and the "within 30 s of the end" case are worked out from it, so they change with it.
constexpr qint64 kLengthMs = 150000;

// Builds a playlist entry. Its title is the same text as record() gives for that id, so a title
// check holds both before the detail has arrived and after it.
NewVideoListModel item(qint64 listId, qint64 type)
{
    NewVideoListModel entry;
    entry.listId = listId;
    entry.type = type;
    entry.title = QStringLiteral("晨光之歌 %1").arg(listId);
    entry.tags = QStringLiteral("合唱团");
    // No cover: these rules need no network, and a cover that cannot load
    // would still be waiting to be tried again when the program ends.
    return entry;
}

// The address carries the id, so comparing what the player opened tells which item it belongs to:
// mediaOf(2) ends in "2.mp3".
QString mediaOf(qint64 listId)
{
    return QStringLiteral("http://127.0.0.1:9/media/%1.mp3").arg(listId);
}

// The detail that the fake source hands out for an id. The body holds a picture and a link for the
// intro's case; a single arg() call fills all three %1 marks in it, since arg() replaces every
// occurrence of the lowest-numbered mark.
SingleVideoDetailModel record(qint64 listId)
{
    SingleVideoDetailModel detail;
    detail.listId = listId;
    detail.title = QStringLiteral("晨光之歌 %1").arg(listId);
    detail.links = mediaOf(listId);
    detail.body = QStringLiteral("<p>晨光之歌 %1 的介绍</p><img src=\"http://images.example.org/%1.jpg\">"
                                 "<a href=\"https://www.example.org/items/%1\">更多</a>")
                          .arg(listId);
    return detail;
}

} // namespace

// The screen saver of the private session bus.
class ScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // Cookies handed out and not yet given back. The hold is in force while this is not empty,
    // which is what the leaving case looks at.
    QSet<uint> active;
    uint last = 1000;

public Q_SLOTS:
    // Gives a new cookie to every call, the first being 1001, because last is raised before it is
    // used. Two holds taken at once therefore stay two entries in active.
    uint Inhibit(const QString &, const QString &)
    {
        active.insert(++last);
        return last;
    }
    // Giving back a cookie that is not in the set changes nothing.
    void UnInhibit(uint cookie) { active.remove(cookie); }
};

// Each case opens a page on a fake source and a fake player, acts on it through buttons, keys or
// the player, and compares what the source was asked and what the player was told. Members are
// destroyed in reverse order, so a page still open goes before its source, and the bus goes last.
class TestVideoDetailState : public QObject
{
    Q_OBJECT

private:
    PrivateSessionBus m_bus;
    // Stays false when no private bus could be started. The cases still run then; just the checks
    // of the screen-saver hold are left out.
    bool m_haveBus = false;
    ScreenSaver m_saver;
    QTemporaryDir m_home;
    // Log lines gathered while a case runs. cleanup() empties them, so a match cannot come from
    // the case before.
    DebugLines m_lines;
    std::shared_ptr<FakeDetailSource> m_source;
    std::unique_ptr<VideoDetailPage> m_page;
    // Audio items 1, 2, 3 and a video item 10.
    ItemList m_audio;
    ItemList m_video;

    // Opens a page on list at index and starts it. Unless the source is holding, its answer has
    // been handled by the time this returns, so callers compare requests and media at once,
    // without waiting. The page belongs to m_page, and the pointer returned is good until the next
    // open() or reset().
    VideoDetailPage *open(ItemList list, qint64 index)
    {
        // The old page has to be gone first. Without this line the new page would be built while
        // the old one still lives, as assignment destroys the old one last.
        m_page.reset();
        m_page = std::make_unique<VideoDetailPage>(m_source, FakePlayer::maker(), std::move(list), index);
        m_page->resize(1000, 700);
        m_page->show();
        m_page->start();
        return m_page.get();
    }
    VideoDetailPageState *state() const { return m_page->state(); }
    // The cast holds because every page here is built with FakePlayer::maker(). It goes through
    // m_page, so it must not be called once the page is reset.
    FakePlayer *player() const { return static_cast<FakePlayer *>(m_page->state()->player()); }
    // Sends the key to the page itself, wherever the focus is. Cases about focus use
    // QTest::keyClick on the widget instead.
    void key(int key) { QTest::keyClick(m_page.get(), Qt::Key(key)); }

    // Plays the item open for ms milliseconds in steps of a second.
    void listen(qint64 ms)
    {
        // Rounds up to whole seconds: listen(2500) advances three times. The small steps matter,
        // because a jump of 20 s at once is taken for a seek and does not count as listening.
        for (qint64 played = 0; played < ms; played += 1000)
            player()->advance(1000, kLengthMs);
    }
    // Opens item 2 with its stored choices read and its length known.
    VideoDetailPage *openKnown()
    {
        VideoDetailPage *page = open(m_audio, 1);
        // The stored positions are read after the page has opened, so a case about resuming has to
        // wait for them. A timeout just warns: the QTRY macros leave with a bare return, which a
        // method with a result cannot use.
        if (!QTest::qWaitFor([this] { return state()->resumeStoreLoaded(); }, 10000))
            qWarning("the stored choices were not read");
        return page;
    }
    // Waits for the write to end, so a page opened next reads this value and not the one before
    // it.
    void storeResume(const QVariant &value) { await(Utils::spWriteData(ResumeStore::preferenceKey(), value)); }
    // The name under which an audio item's position is kept. A stored entry is this key, "=" and
    // the milliseconds, for example key=45000.
    QString resumeKey(qint64 listId) const { return ResumeStore::itemKey(true, listId); }

private Q_SLOTS:
    void initTestCase()
    {
        // The bus first: the session bus is looked up on its first use.
        m_haveBus = !m_bus.start().isEmpty();
        if (m_haveBus) {
            // The screen saver sits on a connection of its own, so the page's calls reach it over
            // the bus as they would reach another program. The object is registered before the
            // service name, so whoever finds the name also finds the object.
            QDBusConnection saver = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("saver"));
            QVERIFY(saver.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_saver,
                                         QDBusConnection::ExportAllSlots));
            QVERIFY(saver.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        }
        QStandardPaths::setTestModeEnabled(true);
        // Checked before its path is used: preferences and documents are both kept under this
        // directory, away from the user's own.
        QVERIFY(m_home.isValid());
        usePrivatePreferences(m_home);
        DioUtil::setDocumentsDir(m_home.path());
        // Both lists are built once and shared by all cases, so a case must not change them. One
        // that needs a shorter list makes its own copy.
        m_audio = std::make_shared<QList<NewVideoListModel>>(
                QList<NewVideoListModel>{item(1, kAudio), item(2, kAudio), item(3, kAudio)});
        m_video = std::make_shared<QList<NewVideoListModel>>(QList<NewVideoListModel>{item(10, kVideo)});
    }

    void cleanupTestCase()
    {
        // Qt keeps a named connection after the local QDBusConnection has gone out of scope, so it
        // is dropped by that name.
        if (m_haveBus)
            QDBusConnection::disconnectFromBus(QStringLiteral("saver"));
        DioUtil::resetInstance();
    }

    void init()
    {
        // A new source for each case: planted faults, holding and the count of requests do not
        // carry over.
        m_source = std::make_shared<FakeDetailSource>();
        for (qint64 id : {1, 2, 3, 10})
            m_source->records.insert(id, record(id));
        // Preferences outlive a case. Without these two writes an item left at 80 s would start
        // there in a later case, and a picture switched on would stay on.
        storeResume(QStringList{});
        await(Utils::spWriteData(VideoDetailPageState::showPictureKey(), false));
    }

    void cleanup()
    {
        // The page goes before the held answers are released, so a case that leaves requests open
        // also tries late answers on a closed screen. Waiting until as many are answered as were
        // asked keeps them out of the next case, and the log is emptied last to drop what the
        // closing wrote.
        m_page.reset();
        m_source->releaseHeld(); // answers after the screen has gone
        QTRY_COMPARE(m_source->answered, int(m_source->requests.size()));
        m_lines.clear();
    }

    // ---- loading ----

    void theOpeningItemLoadsAndPlays()
    {
        // Built by hand, because open() starts the page at once and this case looks at it between
        // construction and start().
        m_page = std::make_unique<VideoDetailPage>(m_source, FakePlayer::maker(), m_audio, 1);
        VideoDetailPage *page = m_page.get();
        // Placed but not started: the item is shown, nothing is asked for.
        QCOMPARE(page->appBar()->title(), QStringLiteral("晨光之歌 2"));
        QVERIFY(m_source->requests.isEmpty());
        QVERIFY(!state()->keepAwake()->isEnabled());
        page->show();
        page->start();
        QCOMPARE(m_source->requests.size(), 1);
        QCOMPARE(m_source->requests.first().listId, 2);
        QVERIFY(m_source->requests.first().audio);
        QCOMPARE(page->appBar()->title(), QStringLiteral("晨光之歌 2"));
        // Compared as a whole list, so opening the media a second time would fail here as well.
        QCOMPARE(player()->opened, QStringList{mediaOf(2)});
        QCOMPARE(player()->options(), QStringList{QStringLiteral("--no-video")});
        QVERIFY(page->audioDisc()->isVisible());
        QVERIFY(!page->pictureButton()->isVisible());
        QVERIFY(m_lines.contains(mediaOf(2)));
        QVERIFY(m_lines.contains(QStringLiteral("true")));
        QVERIFY(state()->keepAwake()->isEnabled());
    }

    void aPlaylistTapLoadsThatItem()
    {
        VideoDetailPage *page = open(m_audio, 0);
        // The spy is set after the opening load, so it counts the toast of the tap and nothing
        // from before.
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        page->playlistButton()->click();
        PlaylistView *playlist = page->drawer()->playlist();
        QCOMPARE(playlist->count(), 3);
        // The drawer comes in after the click, so the entry is waited for before it is clicked.
        QTRY_VERIFY(playlist->entryAt(1)->isVisible());
        QTest::mouseClick(playlist->entryAt(1), Qt::LeftButton);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("载入中..."));
        QCOMPARE(state()->currentIndex(), 1);
        QVERIFY(playlist->entryAt(1)->property("current").toBool());
        QVERIFY(!playlist->entryAt(0)->property("current").toBool());
        QVERIFY(page->drawer()->isOpen());
        QCOMPARE(state()->singleVideoDetailModel()->listId, 2);
        QCOMPARE(player()->mediaUrl(), mediaOf(2));

        // Tapping the entry that plays fetches it again; the focus is back on
        // the keyboard listener, so space pauses.
        QTest::mouseClick(playlist->entryAt(1), Qt::LeftButton);
        // One request for the opening and one for each of the two taps: the entry already playing
        // is not skipped.
        QCOMPARE(m_source->requests.size(), 3);
        QTRY_VERIFY(page->hasFocus());
        QTest::keyClick(page, Qt::Key_Space);
        QVERIFY(!player()->isPlaying());
        QTest::keyClick(page, Qt::Key_Space);
        QVERIFY(player()->isPlaying());
    }

    // Two taps before either answer: whichever answer comes first, the
    // screen ends on the item tapped last, in title, highlight and media.
    void quickTapsEndOnTheLastTappedItem_data()
    {
        // Numbers are places in the order of asking: 0 is the opening load, 1 the tap on the
        // second entry, 2 the tap on the third.
        QTest::addColumn<QList<int>>("answerOrder"); // requests released, in order
        QTest::newRow("answers in order") << QList<int>{1, 2};
        QTest::newRow("the first answer comes last") << QList<int>{2, 1};
    }

    void quickTapsEndOnTheLastTappedItem()
    {
        QFETCH(QList<int>, answerOrder);
        // Set before open(), so the opening load is held too and becomes request 0.
        m_source->holding = true;
        VideoDetailPage *page = open(m_audio, 0);
        QSignalSpy busy(state(), &VideoDetailPageState::busyChanged);
        PlaylistView *playlist = page->drawer()->playlist();
        page->playlistButton()->click();
        QTest::mouseClick(playlist->entryAt(1), Qt::LeftButton);
        QTest::mouseClick(playlist->entryAt(2), Qt::LeftButton);
        QCOMPARE(m_source->held(), 3);
        QVERIFY(state()->isBusy());
        // The opening load's answer comes last of all.
        for (int request : answerOrder + QList<int>{0}) {
            // Each answer is waited for before the next is released; otherwise they could arrive
            // together and the order under test would be lost. With {2, 1} item 3 opens on the
            // first answer, and the answers to requests 1 and 0 then find a newer choice and are
            // dropped.
            const int answered = m_source->answered;
            m_source->release(request);
            QTRY_COMPARE(m_source->answered, answered + 1);
        }
        QCOMPARE(page->appBar()->title(), QStringLiteral("晨光之歌 3"));
        QVERIFY(playlist->entryAt(2)->property("current").toBool());
        // One entry means that the dropped answers did not even reach the player for a moment.
        QCOMPARE(player()->opened, QStringList{mediaOf(3)});
        QCOMPARE(state()->singleVideoDetailModel()->listId, 3);
        QVERIFY(!state()->isBusy());
        QCOMPARE(busy.last().first().toBool(), false);
    }

    void aHeldReplyFromTheServerIsDroppedAfterANewerTap()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        Hosts::setPrimary(server.baseUrl());
        QuillonApi::reset();
        // Answers by the listId in the query, so one handler serves all three items and can slow
        // down just one of them.
        server.on("/home/list/get/audio", [](const RecordedRequest &request) {
            const qint64 listId = QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(QStringLiteral("listId")).toLongLong();
            const QJsonObject detail{{"listId", listId}, {"type", 3}, {"title", QStringLiteral("晨光之歌 %1").arg(listId)},
                                     {"links", mediaOf(listId)}};
            Answer answer = Answer::envelope(200, QJsonDocument(detail).toJson(QJsonDocument::Compact));
            // The second item's answer is slow: the third is asked for meanwhile.
            answer.delayMs = listId == 2 ? 600 : 0;
            return answer;
        });
        // This case takes the real source, so the answers come through the network code. m_source
        // is asked nothing, and cleanup() finds zero requests and zero answers.
        m_page = std::make_unique<VideoDetailPage>(std::make_shared<RepositoryCatalogueSource>(), FakePlayer::maker(),
                                                   m_audio, 0);
        m_page->show();
        m_page->start();
        QTRY_COMPARE_WITH_TIMEOUT(player()->mediaUrl(), mediaOf(1), 10000);
        state()->playItem(1);
        // Waits until the second request has reached the server. Choosing the third item sooner
        // could overtake a request that had not been sent, and there would be no late answer to
        // drop.
        QTRY_COMPARE_WITH_TIMEOUT(server.requestsTo("/home/list/get/audio").size(), 2, 10000);
        state()->playItem(2);
        QTRY_COMPARE_WITH_TIMEOUT(player()->mediaUrl(), mediaOf(3), 10000);
        // Until well after the slow answer has come.
        QTest::qWait(1500);
        QCOMPARE(player()->opened, (QStringList{mediaOf(1), mediaOf(3)}));
        QCOMPARE(m_page->appBar()->title(), QStringLiteral("晨光之歌 3"));
        QCOMPARE(state()->currentIndex(), 2);
        QCOMPARE(state()->singleVideoDetailModel()->listId, 3);
        // The page is closed while the server still exists, since the server is local and goes at
        // the end of this method.
        m_page.reset();
    }

    void anAnswerAfterTheScreenClosedTouchesNothing()
    {
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        m_source->holding = true;
        m_source->records[1].links.reset(); // an open screen would say so
        open(m_audio, 0);
        m_page.reset();
        m_source->release(0);
        // Without waiting for the answer, finding no toast would prove nothing.
        QTRY_COMPARE(m_source->answered, 1);
        QCOMPARE(toasts.size(), 0);
    }

    void faultyRecords_data()
    {
        // 0 takes the links away, 1 points them at a local file, 2 removes the record and 3 makes
        // the request fail. The switch in faultyRecords() gives these numbers their meaning, so
        // both change together.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("toast");   // empty: none
        QTest::addColumn<QString>("failure"); // the failure card's reason; empty: none
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<QString>("title"); // of the failure card
        // Three outcomes are kept apart. A record that cannot be played gives a toast and a card
        // without a reason, a missing record gives the same card without the toast, and a failed
        // request gives another title with a reason.
        QTest::newRow("without links") << 0 << QStringLiteral("数据出现错误，请稍后重试") << QString() << true
                                       << QStringLiteral("无法播放此节目");
        QTest::newRow("a local file") << 1 << QStringLiteral("数据出现错误，请稍后重试") << QString() << true
                                      << QStringLiteral("无法播放此节目");
        QTest::newRow("no record") << 2 << QString() << QString() << false << QStringLiteral("无法播放此节目");
        QTest::newRow("a reply of the wrong shape") << 3 << QString() << QStringLiteral("服务器的数据格式有误") << false
                                                    << QStringLiteral("加载失败");
    }

    void faultyRecords()
    {
        QFETCH(int, fault);
        QFETCH(QString, toast);
        QFETCH(QString, failure);
        QFETCH(bool, hasRecord);
        // The fault is planted before open(), because the request goes out and is answered within
        // it.
        switch (fault) {
        case 0: m_source->records[2].links.reset(); break;
        case 1: m_source->records[2].links = QStringLiteral("file:///etc/hostname"); break;
        case 2: m_source->records.remove(2); break;
        default: m_source->failing.append(2); break;
        }
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        VideoDetailPage *page = open(m_audio, 1);
        QCOMPARE(state()->singleVideoDetailModel().has_value(), hasRecord);
        QCOMPARE(toasts.size(), toast.isEmpty() ? 0 : 1);
        if (!toast.isEmpty())
            QCOMPARE(toasts.first().first().toString(), toast);
        QFETCH(QString, title);
        QVERIFY(page->failureView()->isVisible());
        QCOMPARE(page->failureView()->titleLabel()->text(), title);
        // An empty reason hides its label instead of leaving a blank line on the card.
        QCOMPARE(page->failureView()->reasonLabel()->isVisible(), !failure.isEmpty());
        QCOMPARE(page->failureView()->reasonLabel()->text(), failure);
        QVERIFY(!page->audioDisc()->isVisible());
        // The item is the second of three: the list goes on after it.
        QCOMPARE(page->failureView()->nextButton()->isVisible(), title == QStringLiteral("无法播放此节目"));
        QVERIFY(player()->opened.isEmpty());
        // The screen stays usable.
        page->rateButton()->click();
        // The rate goes from 1.0 to 1.5 although no media was ever opened, so the button needs a
        // player but not a media.
        QCOMPARE(player()->rate(), 1.5);
    }

    void retryAsksAgainForTheItemThatFailed()
    {
        m_source->failing.append(2);
        VideoDetailPage *page = open(m_audio, 1);
        QVERIFY(page->failureView()->isVisible());
        QVERIFY(m_lines.contains(QStringLiteral("detail: \"data\" is a number, not an object")));
        m_source->failing.clear();
        page->failureView()->retryButton()->click();
        // One request from the opening and one from the retry.
        QCOMPARE(m_source->requests.size(), 2);
        QCOMPARE(m_source->requests.last().listId, 2);
        QVERIFY(!page->failureView()->isVisible());
        QVERIFY(page->audioDisc()->isVisible());
        QCOMPARE(player()->mediaUrl(), mediaOf(2));
    }

    // A media the engine cannot play shows the failure in the player area,
    // with "重试" and, while the playlist goes on, "播放下一个".
    void aMediaThatCannotPlayOffersRetryAndTheNextItem()
    {
        VideoDetailPage *page = open(m_audio, 1);
        QVERIFY(!page->failureView()->isVisible());
        // Qt signals are public, so the case can raise the player's error itself; the fake plays
        // nothing that could fail.
        Q_EMIT player()->errorOccurred();
        QVERIFY(m_lines.contains(QStringLiteral("libvlc error.")));
        QVERIFY(page->failureView()->isVisible());
        QCOMPARE(page->failureView()->titleLabel()->text(), QStringLiteral("无法播放此节目"));
        QVERIFY(page->failureView()->retryButton()->isVisible());
        QVERIFY(page->failureView()->nextButton()->isVisible());
        QVERIFY(!page->audioDisc()->isVisible());
        QCOMPARE(page->appBar()->title(), QStringLiteral("晨光之歌 2"));

        page->failureView()->retryButton()->click();
        QCOMPARE(m_source->requests.last().listId, 2);
        QVERIFY(!page->failureView()->isVisible());
        // The retry fetches the detail again and then opens the same address a second time,
        // instead of resuming the media that failed.
        QCOMPARE(player()->opened, (QStringList{mediaOf(2), mediaOf(2)}));

        Q_EMIT player()->errorOccurred();
        page->failureView()->nextButton()->click();
        QCOMPARE(m_source->requests.last().listId, 3);
        QCOMPARE(player()->mediaUrl(), mediaOf(3));
        QVERIFY(!page->failureView()->isVisible());
        QCOMPARE(page->appBar()->title(), QStringLiteral("晨光之歌 3"));

        // The last entry: nothing comes after it.
        Q_EMIT player()->errorOccurred();
        // The loop is off from the start, so nothing follows the third of three. With the whole
        // list looping there would be a next item.
        QVERIFY(page->failureView()->isVisible());
        QVERIFY(!page->failureView()->nextButton()->isVisible());
    }

    // A tap on an entry whose detail fails while another item plays: the
    // title and the highlight stay on what is heard.
    void aFailedTapLeavesTheTitleOnWhatPlays_data()
    {
        QTest::addColumn<int>("fault"); // 0 the request fails, 1 no record, 2 no address
        QTest::newRow("request fails") << 0;
        QTest::newRow("no record") << 1;
        QTest::newRow("no address") << 2;
    }

    void aFailedTapLeavesTheTitleOnWhatPlays()
    {
        QFETCH(int, fault);
        VideoDetailPage *page = open(m_audio, 0);
        QCOMPARE(player()->mediaUrl(), mediaOf(1));
        // Planted after item 1 is already playing, so the fault meets the tap and not the opening.
        switch (fault) {
        case 0: m_source->failing.append(3); break;
        case 1: m_source->records.remove(3); break;
        default: m_source->records[3].links.reset(); break;
        }
        page->playlistButton()->click();
        PlaylistView *playlist = page->drawer()->playlist();
        QTRY_VERIFY(playlist->entryAt(2)->isVisible());
        QTest::mouseClick(playlist->entryAt(2), Qt::LeftButton);
        QCOMPARE(m_source->requests.last().listId, 3);
        QCOMPARE(player()->mediaUrl(), mediaOf(1));
        QVERIFY(player()->isPlaying());
        // The index goes back to, or stays on, the item that is heard. Title and highlight have to
        // agree with it, while the failure card speaks of the tapped entry.
        QCOMPARE(state()->currentIndex(), 0);
        QCOMPARE(page->appBar()->title(), QStringLiteral("晨光之歌 1"));
        QVERIFY(playlist->entryAt(0)->property("current").toBool());
        QVERIFY(!playlist->entryAt(2)->property("current").toBool());
        QVERIFY(page->failureView()->isVisible());
        // Retry asks again for the entry that failed.
        m_source->failing.clear();
        // Puts right whichever fault was planted: clearing the list above undoes the failing
        // request, and insert() replaces a record without links as well as adding a missing one.
        m_source->records.insert(3, record(3));
        page->failureView()->retryButton()->click();
        QCOMPARE(player()->mediaUrl(), mediaOf(3));
        QCOMPARE(page->appBar()->title(), QStringLiteral("晨光之歌 3"));
        QVERIFY(!page->failureView()->isVisible());
    }

    // ---- playback choices ----

    void theRateButtonCyclesAndActsOnThePlayer()
    {
        VideoDetailPage *page = open(m_audio, 0);
        QStringList labels;
        QList<double> rates;
        // Four clicks make one full round, from 1.0 through 1.5, 2.0 and 0.5 back to 1.0. The
        // label and the player's rate are gathered together, so they cannot drift apart unnoticed.
        for (int i = 0; i < 4; ++i) {
            page->rateButton()->click();
            labels.append(page->rateButton()->text());
            rates.append(player()->rate());
        }
        QCOMPARE(labels, (QStringList{"1.5X", "2.0X", "0.5X", "1.0X"}));
        QCOMPARE(rates, (QList<double>{1.5, 2.0, 0.5, 1.0}));
    }

    void theLoopSwitchCycles()
    {
        VideoDetailPage *page = open(m_audio, 0);
        QToolButton *loop = page->drawer()->loopSwitch();
        QCOMPARE(loop->text(), QStringLiteral("无循环"));
        loop->click();
        // The modes go from -1 (no loop) to 0 (this media again), to 1 (the whole list) and back
        // to -1.
        QCOMPARE(state()->loopMode(), 0);
        QCOMPARE(loop->text(), QStringLiteral("循环播放"));
        QCOMPARE(loop->property("glyph").toInt(), int(Icons::kRepeatOne));
        loop->click();
        QCOMPARE(state()->loopMode(), 1);
        QCOMPARE(loop->property("glyph").toInt(), int(Icons::kRepeat));
        loop->click();
        QCOMPARE(loop->text(), QStringLiteral("无循环"));
    }

    void theEndOfTheMedia_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<int>("listSize");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("reached");  // the current item afterwards
        // Requests and play() calls tell two ways of going on apart. Mode 0 replays the open media
        // with play() and asks for nothing; mode 1 fetches a detail, and opening its media starts
        // the sound without a play() call.
        QTest::addColumn<int>("newRequests"); // detail requests made by the end
        QTest::addColumn<int>("plays");       // play() calls made by the end
        QTest::newRow("-1: nothing") << qint64(-1) << 3 << qint64(1) << qint64(1) << 0 << 0;
        QTest::newRow("0: the same media again, no request") << qint64(0) << 3 << qint64(1) << qint64(1) << 0 << 1;
        QTest::newRow("1: the next item") << qint64(1) << 3 << qint64(1) << qint64(2) << 1 << 0;
        // Index 2 is the last of three, so the next one is 0. In a list of one the next after 0 is
        // 0 again, and it is still fetched anew.
        QTest::newRow("1: the last wraps to the first") << qint64(1) << 3 << qint64(2) << qint64(0) << 1 << 0;
        QTest::newRow("1: a playlist of one fetches it again") << qint64(1) << 1 << qint64(0) << qint64(0) << 1 << 0;
    }

    void theEndOfTheMedia()
    {
        QFETCH(qint64, mode);
        QFETCH(int, listSize);
        QFETCH(qint64, start);
        QFETCH(qint64, reached);
        QFETCH(int, newRequests);
        QFETCH(int, plays);
        // A copy of the first listSize entries, so the shared list keeps its three.
        auto list = std::make_shared<QList<NewVideoListModel>>(m_audio->mid(0, listSize));
        VideoDetailPage *page = open(list, start);
        // Loop modes are reached by clicking through them. Starting from -1 this takes at most two
        // clicks; a mode outside -1, 0 and 1 would keep it going for ever.
        while (state()->loopMode() != mode)
            page->drawer()->loopSwitch()->click();
        // Moves the position off zero, so that finding it at 0 after mode 0 shows a real jump
        // back.
        listen(20000);
        const qsizetype before = m_source->requests.size();
        QSignalSpy seeked(player(), &Player::seeked);
        player()->finish();
        QCOMPARE(state()->currentIndex(), reached);
        QCOMPARE(m_source->requests.size() - before, newRequests);
        QCOMPARE(player()->plays, plays);
        QCOMPARE(page->appBar()->title(), list->at(reached).title.value());
        // The sound goes on if the end caused either a load or a replay; in mode -1 it caused
        // neither and the player stays stopped.
        QCOMPARE(player()->isPlaying(), newRequests > 0 || plays > 0);
        if (plays > 0) {
            QCOMPARE(seeked.size(), 1);
            QCOMPARE(player()->position(), 0);
        }
    }

    // ---- keys ----

    void seekKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("shown");
        QTest::newRow("→ 10 s forward") << int(Qt::Key_Right) << qint64(40000) << qint64(50000) << "00:50 / 02:30";
        QTest::newRow("← 10 s back") << int(Qt::Key_Left) << qint64(40000) << qint64(30000) << "00:30 / 02:30";
        // The target is held inside the media: 4 s less 10 s would be -6 s and becomes 0, and 145
        // s plus 10 s would be 155 s and becomes the length, 150 s.
        QTest::newRow("← near the start stops at 0") << int(Qt::Key_Left) << qint64(4000) << qint64(0) << "00:00 / 02:30";
        QTest::newRow("→ near the end stops at the end") << int(Qt::Key_Right) << qint64(145000) << kLengthMs
                                                         << "02:30 / 02:30";
    }

    void seekKeys()
    {
        QFETCH(int, key);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QString, shown);
        open(m_audio, 0);
        // Gives the player both its position and its length. The length is needed for the clock
        // text and for stopping at the end.
        player()->advance(from, kLengthMs);
        QSignalSpy seeked(player(), &Player::seeked);
        // The fetched value hides the method of the same name, hence this->.
        this->key(key);
        // Exactly one seek, also where the target was cut to 0 or to the end.
        QCOMPARE(seeked.size(), 1);
        QCOMPARE(player()->position(), to);
        QCOMPARE(m_page->keyOverlay()->text(), shown);
    }

    void volumeKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("volume");
        QTest::addColumn<QString>("shown");
        QTest::newRow("↓") << QList<int>{Qt::Key_Down} << 90 << "音量 90%";
        QTest::newRow("↓ ↓ ↑") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 90 << "音量 90%";
        QTest::newRow("↑ at full stays") << QList<int>{Qt::Key_Up} << 100 << "音量 100%";
        QTest::newRow("M mutes") << QList<int>{Qt::Key_M} << 0 << "静音";
        // The first M keeps the 90 that the arrow left and sets 0; the second brings back that 90,
        // not full volume.
        QTest::newRow("M again brings the volume back") << QList<int>{Qt::Key_Down, Qt::Key_M, Qt::Key_M} << 90
                                                       << "音量 90%";
        // An arrow after muting counts from the silent 0, so one step gives 10 and not the
        // remembered 100.
        QTest::newRow("↑ after M") << QList<int>{Qt::Key_M, Qt::Key_Up} << 10 << "音量 10%";
    }

    void volumeKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, volume);
        QFETCH(QString, shown);
        open(m_audio, 0);
        for (int k : keys)
            key(k);
        QCOMPARE(player()->volume(), volume);
        QCOMPARE(m_page->keyOverlay()->text(), shown);
        // The screen's own figure and the player's must agree, since the overlay and the slider
        // tell the user the former.
        QCOMPARE(state()->volumePercent(), volume);
    }

    void rateKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("]") << QList<int>{Qt::Key_BracketRight} << 1.5 << "1.5X";
        // The keys stop at either end of the range, 0.5 and 2.0, while the button wraps round.
        QTest::newRow("] ] ] stops at 2.0") << QList<int>{Qt::Key_BracketRight, Qt::Key_BracketRight, Qt::Key_BracketRight}
                                          << 2.0 << "2.0X";
        QTest::newRow("[") << QList<int>{Qt::Key_BracketLeft} << 0.5 << "0.5X";
        QTest::newRow("[ [ stops at 0.5") << QList<int>{Qt::Key_BracketLeft, Qt::Key_BracketLeft} << 0.5 << "0.5X";
    }

    void rateKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(double, rate);
        QFETCH(QString, shown);
        open(m_audio, 0);
        for (int k : keys)
            key(k);
        QCOMPARE(player()->rate(), rate);
        QCOMPARE(state()->playbackRate(), rate);
        QCOMPARE(m_page->rateButton()->text(), shown);
        QCOMPARE(m_page->keyOverlay()->text(), shown);
        // The button goes on from where the keys left it.
        m_page->rateButton()->click();
        // The button's next step from where the keys stopped: 2.0 wraps to 0.5, and below that
        // half is added, so 1.5 gives 2.0 and 0.5 gives 1.0. Halves are exact in a double, so
        // comparing them is reliable.
        QCOMPARE(state()->playbackRate(), rate >= 2.0 ? 0.5 : rate + 0.5);
    }

    void itemKeys_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("repeatAll");
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("reached");
        QTest::newRow("N: the next item") << qint64(0) << false << int(Qt::Key_N) << qint64(1);
        QTest::newRow("P: the previous item") << qint64(1) << false << int(Qt::Key_P) << qint64(0);
        QTest::newRow("P on the first, no loop: nothing") << qint64(0) << false << int(Qt::Key_P) << qint64(0);
        QTest::newRow("N on the last, no loop: nothing") << qint64(2) << false << int(Qt::Key_N) << qint64(2);
        QTest::newRow("P on the first, repeat all: the last") << qint64(0) << true << int(Qt::Key_P) << qint64(2);
    }

    void itemKeys()
    {
        QFETCH(qint64, start);
        QFETCH(bool, repeatAll);
        QFETCH(int, key);
        QFETCH(qint64, reached);
        open(m_audio, start);
        // Sets the loop through the call that media controls use, not through the drawer's switch;
        // the keys have to respect it either way.
        if (repeatAll)
            state()->setLoop(MprisTarget::Loop::Playlist);
        const qsizetype before = m_source->requests.size();
        this->key(key);
        QCOMPARE(state()->currentIndex(), reached);
        QCOMPARE(m_page->appBar()->title(), m_audio->at(reached).title.value());
        // A key with nowhere to go must not fetch the current item again, which would start it
        // from the beginning.
        QCOMPARE(m_source->requests.size() - before, reached != start ? 1 : 0);
        if (reached != start)
            QCOMPARE(m_page->keyOverlay()->text(), m_audio->at(reached).title.value());
        else
            QVERIFY(m_page->keyOverlay()->text().isEmpty());
    }

    void spaceTogglesPlayAndPauseAndRepeatsAreIgnored()
    {
        open(m_audio, 0);
        QVERIFY(player()->isPlaying());
        key(Qt::Key_Space);
        QCOMPARE(m_page->keyOverlay()->text(), QStringLiteral("暂停"));
        QVERIFY(!player()->isPlaying());
        QVERIFY(m_lines.contains(QStringLiteral("KeyDownEvent(key: Space, text: \" \")")));
        key(Qt::Key_Space);
        QCOMPARE(m_page->keyOverlay()->text(), QStringLiteral("播放"));
        QVERIFY(player()->isPlaying());
        // The last argument marks a press repeated by holding the key. keyClick() sends plain
        // presses, so the event is made by hand. If repeats were taken, a held Space would switch
        // between playing and pausing all the time.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(m_page.get(), &repeat);
        QVERIFY(player()->isPlaying());
    }

    void escapeClosesTheDrawerThenTheScreen()
    {
        VideoDetailPage *page = open(m_audio, 0);
        QSignalSpy back(page, &Page::backRequested);
        page->playlistButton()->click();
        QVERIFY(page->drawer()->isOpen());
        key(Qt::Key_Escape);
        QVERIFY(!page->drawer()->isOpen());
        // The first Escape is used up by the drawer; just the second asks to leave the screen.
        QCOMPARE(back.size(), 0);
        key(Qt::Key_Escape);
        QCOMPARE(back.size(), 1);
    }

    void theKeyOverlayHidesAfterAWhile()
    {
        open(m_audio, 0);
        key(Qt::Key_Down);
        QVERIFY(m_page->keyOverlay()->isVisible());
        // The overlay goes by a timer of its own, so the case waits up to 10 s for it and does not
        // rely on an exact time.
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->keyOverlay()->isVisible(), 10000);
    }

    // ---- the drawers ----

    void theDrawersCloseWithEscapeAndSwitchOverEachOther()
    {
        VideoDetailPage *page = open(m_audio, 0);
        DetailDrawer *drawer = page->drawer();
        QTest::mouseClick(page->playlistButton(), Qt::LeftButton);
        QVERIFY(drawer->isOpen());
        QVERIFY(m_lines.contains(QStringLiteral("click detail")));
        QTRY_VERIFY(drawer->isVisible());
        QVERIFY(!drawer->showsIntro());
        // The other drawer's button stays in reach over the open drawer and
        // switches to it.
        QPushButton *intro = page->introButton();
        // childAt() gives the topmost child at a point, so this shows that the drawer does not
        // cover the button. The click alone would not, as it is sent straight to the button.
        QCOMPARE(page->childAt(intro->mapTo(page, intro->rect().center())), intro);
        QTest::mouseClick(intro, Qt::LeftButton);
        QVERIFY(drawer->isOpen());
        QVERIFY(drawer->showsIntro());
        QPushButton *playlist = page->playlistButton();
        QCOMPARE(page->childAt(playlist->mapTo(page, playlist->rect().center())), playlist);
        QTest::mouseClick(playlist, Qt::LeftButton);
        QVERIFY(drawer->isOpen());
        QVERIFY(!drawer->showsIntro());
        // Elsewhere the drawer covers the screen.
        QCOMPARE(page->childAt(page->rect().center()), static_cast<QWidget *>(drawer));

        // Escape closes either drawer, wherever the focus is in the screen.
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(!drawer->isOpen());
        // The drawer counts as closed at once but is hidden a little later, hence the wait here
        // and not on the line before.
        QTRY_VERIFY(drawer->isHidden());
        QTest::mouseClick(intro, Qt::LeftButton);
        QVERIFY(drawer->isOpen());
        // Sent to the text inside the drawer, to show that Escape is not swallowed there.
        QTest::keyClick(drawer->intro(), Qt::Key_Escape);
        QVERIFY(!drawer->isOpen());
    }

    void theIntroRendersHtmlAndFetchesNothing()
    {
        VideoDetailPage *page = open(m_audio, 0);
        page->introButton()->click();
        QVERIFY(page->drawer()->showsIntro());
        IntroView *intro = page->drawer()->intro();
        QVERIFY(intro->toPlainText().contains(QStringLiteral("晨光之歌 1 的介绍")));
        QVERIFY(intro->toHtml().contains(QLatin1String("https://www.example.org/items/1")));
        // The remote picture of the HTML is not fetched, local files are not
        // read: both stay an empty picture.
        const auto blank = [intro](const char *url) {
            // Asks for a resource in the way the document does while laying out its HTML, so the
            // view's answer can be seen without drawing anything.
            return intro->loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(url))).value<QImage>();
        };
        QCOMPARE(blank("http://images.example.org/1.jpg").size(), QSize(1, 1));
        QCOMPARE(blank("file:///etc/hostname").size(), QSize(1, 1));
        // Style sheets get the same empty picture, which adds no style.
        QCOMPARE(intro->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("file:///etc/hostname")))
                         .value<QImage>()
                         .size(),
                 QSize(1, 1));
        // With this off the view does not follow a clicked link itself, which would replace the
        // intro with the link's target.
        QVERIFY(intro->openLinks() == false);
        // The intro follows the item.
        state()->playItem(2);
        QVERIFY(intro->toPlainText().contains(QStringLiteral("晨光之歌 3 的介绍")));
    }

    void introLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("toBrowser");
        // Just http and https go to the browser. A relative link has no scheme at all, so it is
        // refused along with file and javascript.
        QTest::newRow("https") << QStringLiteral("https://www.example.org/a") << true;
        QTest::newRow("http") << QStringLiteral("http://www.example.org/a") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("relative") << QStringLiteral("items/2") << false;
    }

    void introLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, toBrowser);
        QCOMPARE(IntroView::opensInBrowser(QUrl(url)), toBrowser);
    }

    void aRecordWithoutBodyShowsNoIntro()
    {
        IntroView intro;
        // No body at all is shown as a sentence, so the drawer is not left empty.
        intro.setBody(std::nullopt);
        QCOMPARE(intro.toPlainText(), QStringLiteral("暂无介绍"));
    }

    // ---- the time tick ----

    void theTickTurnsTheDiscAndRebuildsNothingElse()
    {
        VideoDetailPage *page = open(m_audio, 0);
        // Both spies are set after the opening load, whose own signals would otherwise be counted.
        QSignalSpy items(state(), &VideoDetailPageState::currentItemChanged);
        QSignalSpy records(state(), &VideoDetailPageState::recordChanged);
        QWidget *entry = page->drawer()->playlist()->entryAt(0);
        listen(5000);
        // 5 s give half a turn, so the disc takes 10 s for a full one.
        QCOMPARE(state()->discTurns(), 0.5);
        QCOMPARE(page->audioDisc()->targetTurns(), 0.5);
        // The target jumps with the tick, while the turn that is shown moves towards it over time,
        // so it is waited for.
        QTRY_VERIFY(page->audioDisc()->shownTurns() > 0);
        QCOMPARE(page->videoView()->seekBar()->value(), 5); // seconds
        // The playlist's entries are the same widgets: nothing was rebuilt.
        QCOMPARE(page->drawer()->playlist()->entryAt(0), entry);
        QCOMPARE(items.size(), 0);
        QCOMPARE(records.size(), 0);
    }

    // ---- video items and their picture ----

    void aVideoItemShowsTheVideoViewAndThePictureSwitch()
    {
        VideoDetailPage *page = open(m_video, 0);
        QVERIFY(!m_source->requests.first().audio);
        QVERIFY(!page->audioDisc()->isVisible());
        QVERIFY(page->videoView()->isVisible());
        QVERIFY(page->pictureButton()->isVisible());
        QVERIFY(!page->pictureButton()->isChecked());
        // Without the picture a video is played like audio, with the same option. Switching the
        // picture on empties the options while the media stays the same.
        QCOMPARE(player()->options(), QStringList{QStringLiteral("--no-video")});
        // The view's own controls act on the player.
        page->videoView()->playPauseButton()->click();
        QVERIFY(!player()->isPlaying());

        page->pictureButton()->click();
        QVERIFY(page->pictureButton()->isChecked());
        QCOMPARE(player()->options(), QStringList{});
        QCOMPARE(player()->mediaUrl(), mediaOf(10)); // carried over
        // The choice is written in the background, so it is read again until the new value is
        // there.
        QTRY_COMPARE(await(Utils::spReadData(VideoDetailPageState::showPictureKey())), QVariant(true));
        page->pictureButton()->click();
        QCOMPARE(player()->options(), QStringList{QStringLiteral("--no-video")});
    }

    void theStoredPictureChoiceIsForVideoOnly()
    {
        await(Utils::spWriteData(VideoDetailPageState::showPictureKey(), true));
        VideoDetailPage *page = open(m_audio, 0);
        // The choice is read after the page has opened. It counts as on here, yet the audio item
        // keeps "--no-video" and shows no switch.
        QTRY_VERIFY(state()->showPicture());
        QVERIFY(!page->pictureButton()->isVisible());
        QCOMPARE(player()->options(), QStringList{QStringLiteral("--no-video")});

        // open() closes the audio page first, so this one reads the stored choice for itself.
        page = open(m_video, 0);
        QTRY_VERIFY(page->pictureButton()->isChecked());
        QVERIFY(page->pictureButton()->isVisible());
        QCOMPARE(player()->options(), QStringList{});
    }

    // ---- resume ----

    void anItemListenedToResumesWhereItWasLeft()
    {
        openKnown();
        const QString key = resumeKey(2);
        // Starts at 5 s so that the position and the time listened to differ: 40 s are heard and
        // 45 s is stored. The jump itself does not count towards the 30 s.
        player()->seek(5000);
        // More than 30 s listened to, then paused: stored.
        listen(40000);
        player()->pause();
        // Looked at twice, first in memory, where it is already there, and then in the
        // preferences, where the write takes a moment.
        QCOMPARE(state()->resumeStore().positionOf(key), std::optional<qint64>(45000));
        QTRY_COMPARE(await(Utils::spReadData(ResumeStore::preferenceKey())).toStringList(),
                     QStringList{key + QStringLiteral("=45000")});

        // Closing stores where it was at that moment.
        player()->seek(80000);
        // No pause comes before this, so the new 80000 can have been stored just by closing.
        m_page.reset();
        QTRY_COMPARE(ResumeStore::fromStored(await(Utils::spReadData(ResumeStore::preferenceKey()))).positionOf(key),
                     std::optional<qint64>(80000));

        // Opening it again starts there, says so, and offers the beginning.
        openKnown();
        // The first tick makes the length known, and the stored position can be judged only
        // against that. The player then jumps, so the position is 80000 and not the 200 just
        // played.
        player()->advance(200, kLengthMs);
        QCOMPARE(player()->position(), 80000);
        QVERIFY(m_page->resumeNotice()->isVisible());
        QCOMPARE(m_page->resumeNotice()->text(), QStringLiteral("已从 01:20 继续播放"));
        QCOMPARE(m_page->resumeNotice()->actionButton()->text(), QStringLiteral("从头播放"));
        m_page->resumeNotice()->actionButton()->click();
        QVERIFY(!m_page->resumeNotice()->isVisible());
        QCOMPARE(player()->position(), 0);
    }

    void listeningThatCountsIsStored_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("stored");
        QTest::newRow("31 s in steps of a second") << qint64(1000) << 31 << true;
        QTest::newRow("a short listen") << qint64(1000) << 5 << false;
        // 5 steps of 20 s pass 100 s of the media, but none of them counts, so nothing is stored.
        QTest::newRow("jumps are seeks, not listening") << qint64(20000) << 5 << false;
    }

    void listeningThatCountsIsStored()
    {
        QFETCH(qint64, stepMs);
        QFETCH(int, steps);
        QFETCH(bool, stored);
        openKnown();
        for (int i = 0; i < steps; ++i)
            player()->advance(stepMs, kLengthMs);
        // Closing is the moment at which the position is stored or passed over.
        m_page.reset();
        const QStringList positions = await(Utils::spReadData(ResumeStore::preferenceKey())).toStringList();
        QCOMPARE(positions.size(), stored ? 1 : 0);
    }

    void storedPositionsOnOpening_data()
    {
        QTest::addColumn<QString>("entry"); // %1 is the item's key
        QTest::addColumn<qint64>("start");  // 0: from the beginning
        QTest::addColumn<QString>("logged");
        QTest::newRow("in the middle") << "%1=70000" << qint64(70000) << QString();
        // With a length of 150 s, 125 s leaves 25 s, which is less than 30 and counts as finished.
        // 20 s is likewise too near the start to be worth going back to. Neither is logged, unlike
        // the two broken values below.
        QTest::newRow("finished: within 30 s of the end") << "%1=125000" << qint64(0) << QString();
        QTest::newRow("within the first 30 s") << "%1=20000" << qint64(0) << QString();
        QTest::newRow("beyond the media's length") << "%1=900000" << qint64(0)
                                                   << "resume position ignored: 900000 beyond the length";
        QTest::newRow("not a number") << "%1=soon" << qint64(0) << "resume position ignored: %1=soon";
    }

    void storedPositionsOnOpening()
    {
        QFETCH(QString, entry);
        QFETCH(qint64, start);
        QFETCH(QString, logged);
        const QString key = resumeKey(2);
        storeResume(QStringList{entry.arg(key)});
        openKnown();
        player()->advance(200, kLengthMs);
        // An item that is not resumed stands at the 200 ms just played.
        QCOMPARE(player()->position(), start > 0 ? start : 200);
        QCOMPARE(m_page->resumeNotice()->isVisible(), start > 0);
        if (!logged.isEmpty()) {
            // Puts the item's key into the one text that has a place for it; the other comes
            // through unchanged. Lines are compared by their beginning, so anything logged after
            // it does not matter.
            const QString expected = logged.arg(key);
            QVERIFY(std::any_of(m_lines.all().cbegin(), m_lines.all().cend(),
                                [&](const QString &line) { return line.startsWith(expected); }));
        }
    }

    void aStoredValueOfTheWrongKindIsIgnored()
    {
        // A number stands where a list of texts belongs. The whole value is passed over, so the
        // item starts from the beginning, and the log says why.
        storeResume(qint64(70000));
        openKnown();
        player()->advance(200, kLengthMs);
        QCOMPARE(player()->position(), 200);
        QVERIFY(m_lines.contains(QStringLiteral("resume positions ignored: not a list of texts")));
    }

    // ---- leaving ----

    void leavingTheScreenStopsTheSoundAndReleasesTheHold()
    {
        open(m_audio, 0);
        // The hold is asked for over the bus, so it arrives a moment after the page has started.
        if (m_haveBus)
            QTRY_COMPARE(m_saver.active.size(), 1);
        // QPointer turns null when the player is destroyed, which shows below that the page did
        // not leave it behind.
        QPointer<FakePlayer> playing = player();
        // The list of calls is shared, so it can still be read after the player has gone.
        const std::shared_ptr<QStringList> calls = playing->calls;
        m_page.reset();
        // The exact order counts: the sound is stopped before the player is let go, and nothing
        // else is called on the way out.
        QCOMPARE(*calls, (QStringList{"stop", "release"}));
        QVERIFY(!playing);
        QVERIFY(m_lines.contains(QStringLiteral("click dispose")));
        // Comes after the checks that need no bus, so these have run even where the case ends as
        // skipped.
        if (!m_haveBus)
            QSKIP("no dbus-daemon: the screen-saver hold is not checked");
        QTRY_VERIFY(m_saver.active.isEmpty());
    }
};

// Makes a QApplication, which widgets need, and runs the private slots in the order they are
// declared. The moc include after it is needed because both QObject classes are declared in this
// source and not in a header.
QTEST_MAIN(TestVideoDetailState)
#include "tst_video_detail_state.moc"
