// SPDX-License-Identifier: GPL-3.0-or-later
// The detail screen end to end: offscreen against the local content
// service, with real libVLC playback of the served media. The screen's
// rules are checked with a fake player and source in tst_video_detail_state.

#include "video_test_support.h"

#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/toast.h"
#include "net/repository/my_repository.h"
#include "platform/keep_awake.h"
#include "video/audio_disc.h"
#include "video/catalogue_source.h"
#include "video/detail_drawer.h"
#include "video/load_failure_view.h"
#include "video/intro_view.h"
#include "video/media_player.h"
#include "video/playlist_view.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_view.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QToolButton>

using ItemList = std::shared_ptr<QList<NewVideoListModel>>;

// The engine, the service and three item lists are set up once in initTestCase(); each test then
// opens its own page through open(), and cleanup() destroys it. Progress is read from the player,
// the page's state and the captured debug log, which also serves to count requests. Timings are
// real, so the tests wait for a condition with generous limits and do not assume a duration.
class TestVideoDetail : public QObject
{
    Q_OBJECT

private:
    VideoTestService m_service;
    DebugLines m_lines;
    std::unique_ptr<VideoDetailPage> m_page;
    ItemList m_audio; // bid 21: audio items, hymns (30 s) and sermons (20 s; 2102: 4 s)
    ItemList m_video; // bid 23
    ItemList m_awkward; // bid 42

    ItemList fetch(qint64 aid, qint64 bid)
    {
        return std::make_shared<QList<NewVideoListModel>>(await(MyRepository().getCatagoryDataById(aid, bid, 0)));
    }

    // With a list of one there is no neighbour that could be played in place of the item under
    // test.
    static ItemList only(const NewVideoListModel &item)
    {
        return std::make_shared<QList<NewVideoListModel>>(QList<NewVideoListModel>{item});
    }

    // The reference points into the list, so it holds as long as the list lives unchanged. An
    // unknown id aborts the run through qFatal(), which does not return, so no value is needed
    // after the loop.
    static const NewVideoListModel &byId(const ItemList &list, qint64 listId)
    {
        for (const NewVideoListModel &item : *list) {
            if (item.listId == listId)
                return item;
        }
        qFatal("no item %lld", listId);
    }

    // The lists are kept by the test object as well, so a page can be closed and another opened on
    // the same items without fetching again.
    VideoDetailPage *open(ItemList list, qint64 index)
    {
        m_page = std::make_unique<VideoDetailPage>(std::make_shared<RepositoryCatalogueSource>(), MediaPlayer::factory(),
                                                   std::move(list), index);
        m_page->resize(1000, 700);
        m_page->show();
        m_page->start();
        return m_page.get();
    }

    // The cast is unchecked and holds because open() hands the page MediaPlayer::factory(). With
    // another factory it would be undefined behaviour.
    MediaPlayer *player() const { return static_cast<MediaPlayer *>(m_page->state()->player()); }
    // Counts the detail requests logged since the last cleanup(), recognised by their path. A test
    // takes the difference of two calls to count its own.
    qsizetype detailRequests() const
    {
        qsizetype n = 0;
        for (const QString &line : m_lines.all())
            n += line.contains(QLatin1String("/home/list/get/")) ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Started first so that the engine can get ready while the service starts and the lists
        // are fetched; waitUntilReady() at the end collects it.
        MediaEngine::initializeInBackground();
        QString error;
        // The sermon whose end the loop test waits for plays four seconds,
        // not the seeded twenty.
        const bool started = m_service.start(&error, [this](QJsonObject &catalogue) {
            QFile wav(m_service.dataDir() + QStringLiteral("/media/short-sermon.wav"));
            if (!wav.open(QIODevice::WriteOnly) || wav.write(toneWav(4000)) <= 0)
                return;
            QJsonArray items = catalogue.value(QStringLiteral("items")).toArray();
            for (QJsonValueRef value : items) {
                QJsonObject item = value.toObject();
                if (item.value(QStringLiteral("listId")).toInt() != 2102)
                    continue;
                // Link, length text and seconds have to agree with the file written above: 4000
                // ms, "00:04" and 4.
                item.insert(QStringLiteral("links"), QStringLiteral("media/short-sermon.wav"));
                item.insert(QStringLiteral("len"), QStringLiteral("00:04"));
                item.insert(QStringLiteral("lenss"), 4);
                // toObject() and toArray() give copies. The changed item is written back to the
                // array here and the array to the catalogue below; without either step the edit
                // would be lost.
                value = item;
            }
            catalogue.insert(QStringLiteral("items"), items);
        });
        if (!started)
            QFAIL(qPrintable(error));
        m_audio = fetch(2, 21);
        m_video = fetch(2, 23);
        m_awkward = fetch(4, 42);
        // The tests index into these lists and look items up by id, so a short list is caught here
        // and not as an out-of-range access later.
        QVERIFY(m_audio->size() > 2 && m_video->size() > 0 && m_awkward->size() == 6);
        MediaEngine::waitUntilReady();
    }

    void cleanup()
    {
        m_page.reset();
        m_lines.clear();
    }

    void audioPlaysAndTheDiscTurns()
    {
        VideoDetailPage *page = open(m_audio, 0);
        const NewVideoListModel &item = m_audio->at(0);
        QCOMPARE(item.type, 3);
        QCOMPARE(page->appBar()->title(), item.title.value());
        QVERIFY(page->audioDisc()->isVisible());
        QVERIFY(page->state()->keepAwake()->isEnabled());
        QVERIFY(player()->id() >= 0 && player()->id() < MediaPlayer::kIdBound);

        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QVERIFY(m_lines.contains(QStringLiteral("true")));
        QVERIFY(m_lines.contains(player()->mediaUrl()));
        QTRY_VERIFY_WITH_TIMEOUT(page->state()->discTurns() > 0.05, 15000);
        // No event loop runs between the two reads, so the disc cannot turn on in the meantime and
        // an exact comparison is possible.
        QCOMPARE(page->audioDisc()->targetTurns(), page->state()->discTurns());
        // The shown angle follows its target with a delay, so this one has to be waited for.
        QTRY_VERIFY(page->audioDisc()->shownTurns() > 0);
    }

    void loopModeAtTheEnd_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<int>("newRequests");
        QTest::newRow("0: the same media again, no request") << qint64(0) << 0;
    }

    void loopModeAtTheEnd()
    {
        QFETCH(qint64, mode);
        QFETCH(int, newRequests);
        // A sermon: 4 seconds, played four times as fast.
        VideoDetailPage *page = open(only(byId(m_audio, 2102)), 0);
        // Clicks the switch as a user would until the wanted mode comes up, which relies on the
        // switch passing through it.
        while (page->state()->loopMode() != mode)
            page->drawer()->loopSwitch()->click();
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        // At this rate the four seconds are over in about one, well within the wait below.
        player()->setRate(4.0);
        // Taken once the media plays, so the request that opened the page is already counted and
        // the difference holds just what the loop adds.
        const qsizetype before = detailRequests();
        // Made after playback has begun, so the pair false, true it waits for comes from the end
        // of the media and not from the opening.
        QSignalSpy state(player(), &MediaPlayer::playbackStateChanged);
        QTRY_VERIFY_WITH_TIMEOUT(state.contains(QList<QVariant>{false, true}), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QCOMPARE(detailRequests() - before, newRequests);
        // From the beginning again, not from the end.
        QVERIFY(player()->position() < 3000);
    }

    void faultyItems_data()
    {
        QTest::addColumn<qint64>("listId");
        QTest::addColumn<QString>("toast");      // empty: none
        QTest::addColumn<QString>("debugLine");  // empty: not looked for
        QTest::addColumn<bool>("hasRecord");
        QTest::newRow("4203 detail without links") << qint64(4203) << QStringLiteral("数据出现错误，请稍后重试") << QString() << true;
        QTest::newRow("4204 media gone (404)") << qint64(4204) << QString() << QStringLiteral("libvlc error.") << true;
        QTest::newRow("4206 detail without data") << qint64(4206) << QString() << QString() << false;
    }

    void faultyItems()
    {
        QFETCH(qint64, listId);
        QFETCH(QString, toast);
        QFETCH(QString, debugLine);
        QFETCH(bool, hasRecord);
        // Listens before the page opens, so a toast raised by the dropped first load would be
        // counted too and break the expected single one.
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        VideoDetailPage *page = open(only(byId(m_awkward, listId)), 0);
        // A second load of the same item, awaited: its answer has been acted on
        // when it returns, and the first load's answer is dropped.
        await(page->state()->_getData(0));
        QCOMPARE(page->state()->singleVideoDetailModel().has_value(), hasRecord);
        if (!toast.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(toasts.size() == 1 && toasts.first().first() == toast, 10000);
        else
            QVERIFY(toasts.isEmpty());
        if (!debugLine.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(m_lines.contains(debugLine), 15000);
        if (!hasRecord)
            QVERIFY(player()->mediaUrl().isEmpty());
        // The screen stays usable.
        page->rateButton()->click();
        // One click takes the rate from normal to 1.5, which shows that the controls still answer
        // after the faulty item.
        QCOMPARE(player()->rate(), 1.5);
    }

    // The engine's events are on their way while the screen goes: none of
    // them is acted on afterwards (a playing state would be logged).
    void leavingTheScreenStopsTheSound()
    {
        open(m_audio, 0);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && player()->position() > 500, 15000);
        m_page.reset();
        QCOMPARE(m_lines.all().last(), QStringLiteral("click dispose"));
        // Keeps the event loop running for a second, so that events already queued would be
        // delivered and would show up as a new last line.
        QTest::qWait(1000);
        QCOMPARE(m_lines.all().last(), QStringLiteral("click dispose"));
    }

    // Stops the service and starts it again.
    void aFailedDetailRequestShowsItselfAndRetryWorks()
    {
        m_service.stop();
        // The list was fetched while the service still ran, so the page has its items and just the
        // detail request fails.
        VideoDetailPage *page = open(m_audio, 1);
        QTRY_VERIFY_WITH_TIMEOUT(page->failureView()->isVisible(), 15000);
        QCOMPARE(page->failureView()->reasonLabel()->text(), QStringLiteral("无法连接服务器"));
        QVERIFY(!m_lines.startingWith(QStringLiteral("general [GET ")).isEmpty());
        QVERIFY(!page->state()->singleVideoDetailModel());

        QVERIFY(m_service.restart());
        page->failureView()->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QVERIFY(!page->failureView()->isVisible());
        QCOMPARE(page->state()->singleVideoDetailModel()->listId, m_audio->at(1).listId);
    }
};

QTEST_MAIN(TestVideoDetail)
#include "tst_video_detail.moc"
