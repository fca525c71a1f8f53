// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue and the search offscreen against the local content service,
// through the repository: the real answers, covers, the detail screen opened
// from a tile, and a service that goes away and comes back.

#include "fake_player.h"
#include "video_test_support.h"

#include "shell/loading_overlay.h"
#include "shell/page_stack.h"
#include "shell/toast.h"
#include "video/catalogue_source.h"
#include "video/catalogue_tile.h"
#include "video/category_chips.h"
#include "video/category_column.h"
#include "video/load_failure_view.h"
#include "video/network_image_view.h"
#include "video/paging_row.h"
#include "video/tile_grid.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_home.h"
#include "video/video_home_state.h"
#include "video/video_search_page.h"
#include "video/video_search_page_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The platform's connectivity service, answering "wired".
class WiredConnectivity : public Connectivity
{
public:
    QCoro::Task<ConnectivityResult> checkConnectivity() override { co_return ConnectivityResult::ethernet; }
};

} // namespace

// One service and one source serve the whole run, while init() gives each test a new page stack
// and cleanup() destroys it. A test opens a page on the stack, clicks real widgets and polls with
// QTRY macros, because lists and covers arrive asynchronously. The last test stops the service and
// has to leave it running again for whatever runs after it.
class TestVideoCatalogueService : public QObject
{
    Q_OBJECT

private:
    VideoTestService m_service;
    std::shared_ptr<CatalogueSource> m_source = std::make_shared<RepositoryCatalogueSource>();
    std::unique_ptr<PageStack> m_stack;
    // A QPointer turns null when the page is deleted with the stack, so firstLoadDone() can test
    // it instead of following a dangling pointer.
    QPointer<VideoHome> m_home;
    DebugLines m_lines;

    // Returns as soon as the load has been started. Callers wait for firstLoadDone() before they
    // read tiles, chips or the list.
    VideoHome *openHome()
    {
        m_home = new VideoHome(m_source, FakePlayer::maker(), std::make_unique<WiredConnectivity>());
        m_stack->push(m_home);
        m_home->start();
        return m_home;
    }

    // The first load has filled the grid.
    bool firstLoadDone() const { return m_home && m_home->grid()->count() > 0 && m_home->state()->bid() != 0; }
    static bool overlayShown() { return LoadingOverlayController::instance()->isShown(); }
    // Follows m_home without a null test, so openHome() has to come first.
    QString pageText() const { return m_home->pagingRow()->pageLabel()->text(); }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        // A failure here makes Qt Test skip the test functions, so none of them runs against a
        // service that is not there.
        if (!m_service.start(&error))
            QFAIL(qPrintable(error));
    }

    void init()
    {
        m_stack = std::make_unique<PageStack>();
        m_stack->setRoot(new QWidget);
        // Mouse clicks go to the centre of a widget, so the tiles and chips need a real layout to
        // be hit.
        m_stack->resize(1000, 700);
        m_stack->show();
        // The overlay controller is one instance for the process. An overlay left up by an earlier
        // test would make overlayShown() true here.
        LoadingOverlayController::hide();
        // The list of made players is shared between tests too, and the tests expect exactly one
        // entry after opening a detail page.
        FakePlayer::made().clear();
    }

    void cleanup()
    {
        // The pages go before the log is emptied, so that lines written while they are destroyed
        // do not count in the next test.
        m_stack.reset();
        m_lines.clear();
    }

    void theCatalogueLoadsAndPages()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        QCOMPARE(home->categoryColumn()->count(), 4);
        QCOMPARE(home->state()->aid(), 1);
        QCOMPARE(home->categoryChips()->count(), 3);
        QCOMPARE(home->grid()->count(), 30);
        QVERIFY(!overlayShown());

        home->pagingRow()->nextButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(pageText(), QStringLiteral("2"), 10000);
        // The label alone does not prove that the page has arrived: after the failed load in the
        // last test it reads "2" as well. The overlay going down marks the end of the load.
        QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), 10000);
        // The log was last emptied before this test, so the one line covers the first load and the
        // page turn together.
        QCOMPARE(m_lines.count(QStringLiteral("loading...")), 1);
        QCOMPARE(home->grid()->tileAt(0)->title(), home->state()->videoList()->first().title.value());
        home->pagingRow()->nextButton()->click();
        // 15 tiles cannot be left over from the first page's 30, so the count itself shows that
        // the short third page is in place.
        QTRY_COMPARE_WITH_TIMEOUT(home->grid()->count(), 15, 10000);
        QCOMPARE(pageText(), QStringLiteral("3"));
    }

    void tilesShowCoversAndAwkwardItems()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(home->grid()->tileAt(0)->cover()->status(), NetworkImageView::Status::Ready, 10000);

        // 专题 / 异常数据: no cover, no title.
        QTest::mouseClick(home->categoryColumn()->entryAt(3), Qt::LeftButton);
        // Wait for the new category before touching the chips; a click made earlier could land on
        // a chip of the old one.
        QTRY_VERIFY_WITH_TIMEOUT(home->state()->bid() == 41 && !overlayShown(), 10000);
        QTest::mouseClick(home->categoryChips()->chipAt(1), Qt::LeftButton);
        // The list may be empty between two loads, and first() must not be called on an empty
        // list, hence the order of the two tests.
        QTRY_VERIFY_WITH_TIMEOUT(!home->state()->videoList()->isEmpty()
                                         && home->state()->videoList()->first().listId == 4201, 10000);
        QTRY_COMPARE(home->grid()->tileAt(0)->cover()->status(), NetworkImageView::Status::Failed);
        QCOMPARE(home->grid()->tileAt(1)->title(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(home->grid()->tileAt(1)->cover()->status(), NetworkImageView::Status::Ready, 10000);
    }

    void aTileOpensTheDetailWithTheSameList()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        // Holding the shared pointer keeps this list alive, so the address comparisons below
        // cannot match a new list that happens to reuse its memory.
        const auto list = home->state()->videoList();
        QTRY_VERIFY(!m_stack->isAnimating());
        QTest::mouseClick(home->grid()->tileAt(2), Qt::LeftButton);
        auto *detail = qobject_cast<VideoDetailPage *>(m_stack->top());
        QVERIFY(detail);
        // Compares addresses, not contents: the detail page must work on the catalogue's own list
        // and not on a copy.
        QCOMPARE(&detail->state()->videoList(), list.get());
        QCOMPARE(detail->state()->currentIndex(), 2);
        // It plays with the kind of player the catalogue was given.
        QTRY_COMPARE(FakePlayer::made().size(), 1);
        QCOMPARE(FakePlayer::made().constFirst()->parent(), detail->state());
        QTRY_VERIFY(!m_stack->isAnimating());
        m_stack->pop();
        QTRY_COMPARE(m_stack->top(), static_cast<QWidget *>(home));
        // Back on the same page, nothing reloaded.
        QCOMPARE(home->state()->videoList().get(), list.get());
        QCOMPARE(pageText(), QStringLiteral("1"));
    }

    void theSearchFindsAndOpensAResult()
    {
        auto *page = new VideoSearchPage(m_source, FakePlayer::maker());
        m_stack->push(page);
        QTRY_VERIFY(!m_stack->isAnimating());
        // A leading space and a trailing ideographic space (U+3000) surround the word; both must
        // be gone from keyword() below.
        page->searchField()->setText(QStringLiteral(" 讲道\u3000"));
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(page->grid()->count(), 30, 10000);
        QCOMPARE(page->state()->keyword(), QStringLiteral("讲道"));
        page->pagingRow()->nextButton()->click();
        // The second click does not wait for page 2, so two quick clicks must still end on page 3
        // with its 19 results.
        page->pagingRow()->nextButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(page->grid()->count(), 19, 10000);
        QCOMPARE(page->pagingRow()->pageLabel()->text(), QStringLiteral("3"));

        QTest::mouseClick(page->grid()->tileAt(4), Qt::LeftButton);
        auto *detail = qobject_cast<VideoDetailPage *>(m_stack->top());
        QVERIFY(detail);
        QCOMPARE(&detail->state()->videoList(), page->state()->videoList().get());
        QCOMPARE(detail->state()->currentIndex(), 4);
        QTRY_COMPARE(FakePlayer::made().size(), 1);
    }

    // Stops the service and starts it again.
    void aFailedLoadShowsItselfAndRetryWorksOnceTheServiceIsBack()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        m_service.stop();
        // Drops what the first load logged, so the "general [GET " line looked for below comes
        // from the failed request.
        m_lines.clear();
        home->pagingRow()->nextButton()->click();
        // Checked without waiting: the click itself has to raise the overlay.
        QVERIFY(overlayShown());
        QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), 15000);
        QVERIFY(home->failureView()->isVisible());
        QCOMPARE(home->failureView()->reasonLabel()->text(), QStringLiteral("无法连接服务器"));
        QVERIFY2(!m_lines.startingWith(QStringLiteral("general [GET ")).isEmpty(), qPrintable(m_lines.all().join('\n')));
        // The page number has moved on although the load failed, and the retry below fetches that
        // same page 2, not page 1.
        QCOMPARE(pageText(), QStringLiteral("2"));

        QVERIFY(m_service.restart());
        home->failureView()->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(home->grid()->isVisible(), 15000);
        QVERIFY(!home->failureView()->isVisible());
        QCOMPARE(home->grid()->count(), 30);
        QCOMPARE(pageText(), QStringLiteral("2"));
    }
};

QTEST_MAIN(TestVideoCatalogueService)
#include "tst_video_catalogue_service.moc"
