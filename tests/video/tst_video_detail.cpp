// The detail screen offscreen against the local content service, with real
// libVLC playback of the served media.

#include "video_test_support.h"

#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/toast.h"
#include "net/repository/my_repository.h"
#include "platform/keep_awake.h"
#include "video/audio_disc.h"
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

class TestVideoDetail : public QObject
{
    Q_OBJECT

private:
    VideoTestService m_service;
    DebugLines m_lines;
    std::unique_ptr<VideoDetailPage> m_page;
    ItemList m_audio; // bid 21: audio items, hymns (30 s) and sermons (20 s)
    ItemList m_video; // bid 23
    ItemList m_awkward; // bid 42

    ItemList fetch(qint64 aid, qint64 bid)
    {
        return std::make_shared<QList<NewVideoListModel>>(await(MyRepository().getCatagoryDataById(aid, bid, 0)));
    }

    static ItemList only(const NewVideoListModel &item)
    {
        return std::make_shared<QList<NewVideoListModel>>(QList<NewVideoListModel>{item});
    }

    static const NewVideoListModel &byId(const ItemList &list, qint64 listId)
    {
        for (const NewVideoListModel &item : *list) {
            if (item.listId == listId)
                return item;
        }
        qFatal("no item %lld", listId);
    }

    VideoDetailPage *open(ItemList list, qint64 index)
    {
        m_page = std::make_unique<VideoDetailPage>(std::move(list), index);
        m_page->resize(1000, 700);
        m_page->show();
        return m_page.get();
    }

    MediaPlayer *player() const { return m_page->state()->player; }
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
        MediaEngine::initializeInBackground();
        QString error;
        if (!m_service.start(&error))
            QFAIL(qPrintable(error));
        m_audio = fetch(2, 21);
        m_video = fetch(2, 23);
        m_awkward = fetch(4, 42);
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
        QVERIFY(page->state()->keepAwake->isEnabled());
        QVERIFY(player()->id() >= 0 && player()->id() < VideoDetailPageState::kPlayerIdBound);

        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QVERIFY(m_lines.contains(QStringLiteral("true")));
        QVERIFY(m_lines.contains(player()->mediaUrl()));
        QTRY_VERIFY_WITH_TIMEOUT(page->state()->discTurns > 0.05, 15000);
        QCOMPARE(page->audioDisc()->targetTurns(), page->state()->discTurns);
        QTRY_VERIFY(page->audioDisc()->shownTurns() > 0);
    }

    void aVideoItemShowsOnlyTheVideoView()
    {
        VideoDetailPage *page = open(m_video, 0);
        QVERIFY(m_video->at(0).type != 3);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QVERIFY(!page->audioDisc()->isVisible());
        QVERIFY(page->videoView()->isVisible());
        // The view's own controls act on the player.
        page->videoView()->playPauseButton()->click();
        QTRY_VERIFY(!player()->isPlaying());
    }

    void theRateButtonActsOnThePlayer()
    {
        VideoDetailPage *page = open(m_audio, 0);
        QStringList labels;
        QList<double> rates;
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
        QCOMPARE(page->state()->loopMode, 0);
        QCOMPARE(loop->text(), QStringLiteral("循环播放"));
        QCOMPARE(loop->property("glyph").toInt(), int(Icons::kRepeatOne));
        loop->click();
        QCOMPARE(loop->property("glyph").toInt(), int(Icons::kRepeat));
        loop->click();
        QCOMPARE(loop->text(), QStringLiteral("无循环"));
    }

    void loopModeAtTheEnd_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<int>("newRequests");
        QTest::newRow("0: the same media again, no request") << qint64(0) << 0;
        QTest::newRow("1: a playlist of one fetches it again") << qint64(1) << 1;
    }

    void loopModeAtTheEnd()
    {
        QFETCH(qint64, mode);
        QFETCH(int, newRequests);
        // A sermon: 20 seconds, played four times as fast.
        VideoDetailPage *page = open(only(byId(m_audio, 2102)), 0);
        while (page->state()->loopMode != mode)
            page->drawer()->loopSwitch()->click();
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        player()->setRate(4.0);
        const qsizetype before = detailRequests();
        QSignalSpy state(player(), &MediaPlayer::playbackStateChanged);
        QTRY_VERIFY_WITH_TIMEOUT(state.contains(QList<QVariant>{false, true}), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QCOMPARE(detailRequests() - before, newRequests);
        QVERIFY(player()->position() < 15000);
    }

    void theLastItemWrapsToTheFirstInLoopModeOne()
    {
        VideoDetailPage *page = open(m_audio, m_audio->size() - 1);
        page->drawer()->loopSwitch()->click();
        page->drawer()->loopSwitch()->click();
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        // The end as libVLC reports it: straight to the wrap, without the wait.
        Q_EMIT player()->playbackStateChanged(false, true);
        QCOMPARE(page->state()->currentIndex, 0);
        QTRY_COMPARE_WITH_TIMEOUT(page->appBar()->title(), m_audio->at(0).title.value(), 10000);
    }

    void theIntroRendersHtmlAndFetchesNothing()
    {
        VideoDetailPage *page = open(m_audio, 0);
        QTRY_VERIFY_WITH_TIMEOUT(page->state()->singleVideoDetailModel.has_value(), 15000);
        page->introButton()->click();
        QVERIFY(page->drawer()->isOpen());
        QVERIFY(page->drawer()->showsIntro());
        IntroView *intro = page->drawer()->intro();
        QVERIFY(intro->toPlainText().contains(m_audio->at(0).title.value()));
        QVERIFY(intro->toHtml().contains(QLatin1String("https://www.example.org/pelmora/items/")));
        // The remote picture of the HTML is not fetched, local files are not
        // read: both stay an empty picture.
        const auto blank = [intro](const char *url) {
            return intro->loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(url))).value<QImage>();
        };
        QCOMPARE(blank("http://images.example.org/pelmora/2101.jpg").size(), QSize(1, 1));
        QCOMPARE(blank("file:///etc/hostname").size(), QSize(1, 1));
        // Style sheets get the same empty picture, which adds no style.
        QCOMPARE(intro->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("file:///etc/hostname"))).value<QImage>().size(),
                 QSize(1, 1));
        QVERIFY(intro->openLinks() == false);

        // "选集" shows the playlist again, "剧透" the intro.
        page->playlistButton()->click();
        QVERIFY(m_lines.contains(QStringLiteral("click detail")));
        QVERIFY(!page->drawer()->showsIntro());
        page->introButton()->click();
        QVERIFY(page->drawer()->showsIntro());
    }

    void introLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("toBrowser");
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
        intro.setBody(std::nullopt);
        QCOMPARE(intro.toPlainText(), QStringLiteral("暂无介绍"));
    }

    void aPlaylistTapLoadsThatItem()
    {
        VideoDetailPage *page = open(m_audio, 0);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        page->playlistButton()->click();
        PlaylistView *playlist = page->drawer()->playlist();
        QCOMPARE(playlist->count(), m_audio->size());
        QTRY_VERIFY(playlist->entryAt(1)->isVisible());
        QTest::mouseClick(playlist->entryAt(1), Qt::LeftButton);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("载入中..."));
        QCOMPARE(page->state()->currentIndex, 1);
        QVERIFY(playlist->entryAt(1)->property("current").toBool());
        QVERIFY(page->drawer()->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(page->state()->singleVideoDetailModel->listId == m_audio->at(1).listId, 15000);

        // Tapping the entry that plays fetches it again; the focus is back on
        // the keyboard listener, so space pauses.
        const qsizetype before = detailRequests();
        QTest::mouseClick(playlist->entryAt(1), Qt::LeftButton);
        QCOMPARE(detailRequests() - before, 1);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QTRY_VERIFY(page->hasFocus());
        QTest::keyClick(page, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!player()->isPlaying(), 5000);
        QTest::keyClick(page, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 5000);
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
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        VideoDetailPage *page = open(only(byId(m_awkward, listId)), 0);
        // A second load of the same item, awaited: its answer has been acted on
        // when it returns.
        await(page->state()->_getData(0));
        QCOMPARE(page->state()->singleVideoDetailModel.has_value(), hasRecord);
        if (!toast.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(toasts.size() == 2 && toasts.first().first() == toast, 10000);
        else
            QVERIFY(toasts.isEmpty());
        if (!debugLine.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(m_lines.contains(debugLine), 15000);
        if (!hasRecord)
            QVERIFY(player()->mediaUrl().isEmpty());
        // The screen stays usable.
        page->rateButton()->click();
        QCOMPARE(player()->rate(), 1.5);
    }

    void leavingTheScreenStopsTheSound()
    {
        open(m_audio, 0);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QPointer<MediaPlayer> released = player();
        QPointer<KeepAwake> awake = m_page->state()->keepAwake;
        m_page.reset();
        QVERIFY(m_lines.contains(QStringLiteral("click dispose")));
        QVERIFY(!released);
        QVERIFY(!awake);
    }

    void anAnswerAfterTheScreenClosedTouchesNothing()
    {
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        VideoDetailPage *page = open(only(byId(m_awkward, 4203)), 0);
        // A load of our own, held until its answer: the screen goes first.
        QCoro::Task<> load = page->state()->_getData(0);
        m_page.reset();
        await(std::move(load));
        // The record had no links: a load on an open screen would have said so.
        QVERIFY(toasts.isEmpty());
    }

    void theDrawersCloseWithEscapeAndSwitchOverEachOther()
    {
        VideoDetailPage *page = open(m_audio, 0);
        DetailDrawer *drawer = page->drawer();
        QTest::mouseClick(page->playlistButton(), Qt::LeftButton);
        QVERIFY(drawer->isOpen());
        QTRY_VERIFY(drawer->isVisible());
        QVERIFY(!drawer->showsIntro());
        // The other drawer's button stays in reach over the open drawer and
        // switches to it.
        QPushButton *intro = page->introButton();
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
        QTRY_VERIFY(drawer->isHidden());
        QTest::mouseClick(intro, Qt::LeftButton);
        QVERIFY(drawer->isOpen());
        QTest::keyClick(drawer->intro(), Qt::Key_Escape);
        QVERIFY(!drawer->isOpen());
    }

    // Stops the service and starts it again.
    void aFailedDetailRequestShowsItselfAndRetryWorks()
    {
        m_service.stop();
        VideoDetailPage *page = open(m_audio, 1);
        QTRY_VERIFY_WITH_TIMEOUT(page->failureView()->isVisible(), 15000);
        QCOMPARE(page->failureView()->reasonLabel()->text(), QStringLiteral("无法连接服务器"));
        QVERIFY(!m_lines.startingWith(QStringLiteral("general [GET ")).isEmpty());
        QVERIFY(!page->state()->singleVideoDetailModel);

        QVERIFY(m_service.restart());
        page->failureView()->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), 15000);
        QVERIFY(!page->failureView()->isVisible());
        QCOMPARE(page->state()->singleVideoDetailModel->listId, m_audio->at(1).listId);
    }
};

QTEST_MAIN(TestVideoDetail)
#include "tst_video_detail.moc"
