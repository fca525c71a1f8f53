// The catalogue screen offscreen against the local content service.

#include "video_test_support.h"

#include "shell/page_stack.h"
#include "shell/toast.h"
#include "video/catalogue_tile.h"
#include "video/category_chips.h"
#include "video/category_column.h"
#include "video/network_image_view.h"
#include "video/paging_row.h"
#include "video/tile_grid.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_home.h"
#include "video/video_home_state.h"
#include "video/video_search_page.h"
#include "video/warning_row.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// The platform's connectivity service, answered by the test.
class ScriptedConnectivity : public Connectivity
{
public:
    std::optional<ConnectivityResult> answer; // nothing: the platform has no backend
    QCoro::Task<ConnectivityResult> checkConnectivity() override
    {
        if (!answer)
            throw ConnectivityError("no backend");
        co_return *answer;
    }
    void change(ConnectivityResult result) { Q_EMIT onConnectivityChanged(result); }
};

} // namespace

class TestVideoHome : public QObject
{
    Q_OBJECT

private:
    VideoTestService m_service;
    std::unique_ptr<PageStack> m_stack;
    QPointer<VideoHome> m_home;
    DebugLines m_lines;

    VideoHome *openHome(std::unique_ptr<Connectivity> connectivity = {})
    {
        if (!connectivity) {
            auto scripted = std::make_unique<ScriptedConnectivity>();
            scripted->answer = ConnectivityResult::ethernet;
            connectivity = std::move(scripted);
        }
        m_home = new VideoHome(std::move(connectivity));
        m_stack->push(m_home);
        return m_home;
    }

    // The first load has filled the grid.
    bool firstLoadDone() const { return m_home && m_home->grid()->count() > 0 && m_home->state()->bid != 0; }

    QString pageText() const { return m_home->pagingRow()->pageLabel()->text(); }
    static bool looksEnabled(QPushButton *button) { return button->property("looksEnabled").toBool(); }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        if (!m_service.start(&error))
            QFAIL(qPrintable(error));
    }

    void init()
    {
        m_stack = std::make_unique<PageStack>();
        m_stack->setRoot(new QWidget);
        m_stack->resize(1000, 700);
        m_stack->show();
        LoadingOverlayController::hide();
    }

    void cleanup()
    {
        m_stack.reset();
        m_lines.clear();
    }

    void showsTheCatalogueAndPagesThroughThreePages()
    {
        VideoHome *home = openHome();
        // Nothing loaded yet: the empty text, page 1.
        QVERIFY(home->emptyLabel()->isVisible() || !home->grid()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        QCOMPARE(home->categoryColumn()->count(), 4);
        QCOMPARE(home->state()->aid, 1);
        QCOMPARE(home->categoryChips()->count(), 3);
        QVERIFY(home->categoryChips()->chipAt(0)->isSelected());
        QCOMPARE(home->grid()->count(), 30);
        QCOMPARE(pageText(), QStringLiteral("1"));
        QVERIFY(!looksEnabled(home->pagingRow()->previousButton()));
        QVERIFY(looksEnabled(home->pagingRow()->nextButton()));

        QSignalSpy overlay(LoadingOverlayController::instance(), &LoadingOverlayController::shownChanged);
        // "上一页" on the first page does nothing.
        home->pagingRow()->previousButton()->click();
        QVERIFY(!m_lines.contains(QStringLiteral("loading...")));
        QCOMPARE(overlay.size(), 0);

        home->pagingRow()->nextButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(pageText(), QStringLiteral("2"), 10000);
        QTRY_COMPARE(overlay.size(), 2);
        QCOMPARE(overlay.at(0).first().toBool(), true);
        QCOMPARE(overlay.at(1).first().toBool(), false);
        QCOMPARE(m_lines.count(QStringLiteral("loading...")), 1);
        QCOMPARE(home->grid()->count(), 30);
        QCOMPARE(home->grid()->tileAt(0)->title(), home->state()->videoList->first().title.value());

        home->pagingRow()->nextButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(home->grid()->count(), 15, 10000);
        QCOMPARE(pageText(), QStringLiteral("3"));
        QVERIFY(!looksEnabled(home->pagingRow()->nextButton()));
        QVERIFY(looksEnabled(home->pagingRow()->previousButton()));
        // A short page: "下一页" is grey and inert.
        m_lines.clear();
        home->pagingRow()->nextButton()->click();
        QVERIFY(!m_lines.contains(QStringLiteral("loading...")));
        QCOMPARE(home->state()->page, 2);

        home->pagingRow()->previousButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(home->grid()->count(), 30, 10000);
        QCOMPARE(pageText(), QStringLiteral("2"));
        QVERIFY(!LoadingOverlayController::instance()->isShown());
    }

    void chipsAndCategoriesStartAtTheFirstPage()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        home->pagingRow()->nextButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(pageText(), QStringLiteral("2"), 10000);

        // Another chip: its first page.
        m_lines.clear();
        QTest::mouseClick(home->categoryChips()->chipAt(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(home->state()->bid, 12, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(pageText(), QStringLiteral("1"), 10000);
        QVERIFY(m_lines.contains(QStringLiteral("loading...")));
        QVERIFY(home->categoryChips()->chipAt(1)->isSelected());
        QVERIFY(!home->categoryChips()->chipAt(0)->isSelected());
        QTRY_VERIFY(!LoadingOverlayController::instance()->isShown());

        // The chip already selected reloads its first page.
        m_lines.clear();
        QTest::mouseClick(home->categoryChips()->chipAt(1), Qt::LeftButton);
        QVERIFY(m_lines.contains(QStringLiteral("loading...")));
        QTRY_VERIFY(!LoadingOverlayController::instance()->isShown());

        // Another first-level category: its chips, the first one selected.
        QSignalSpy overlay(LoadingOverlayController::instance(), &LoadingOverlayController::shownChanged);
        QTest::mouseClick(home->categoryColumn()->entryAt(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(home->state()->bid, 21, 10000);
        QCOMPARE(home->state()->aid, 2);
        // The chips change with the rebuild that ends the load.
        QTRY_COMPARE_WITH_TIMEOUT(overlay.size(), 2, 10000);
        QCOMPARE(overlay.last().first().toBool(), false);
        QCOMPARE(home->categoryChips()->count(), 3);
        QVERIFY(home->categoryChips()->chipAt(0)->isSelected());
        QCOMPARE(pageText(), QStringLiteral("1"));
        QVERIFY(home->categoryColumn()->entryAt(1)->property("selected").toBool());
    }

    void tilesShowCoversAndAwkwardItems()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(home->grid()->tileAt(0)->cover()->status(), NetworkImageView::Status::Ready, 10000);

        // 专题 / 异常数据: no cover, no title.
        QTest::mouseClick(home->categoryColumn()->entryAt(3), Qt::LeftButton);
        // The chips are rebuilt when the load has ended.
        QTRY_VERIFY_WITH_TIMEOUT(home->state()->bid == 41 && !LoadingOverlayController::instance()->isShown(), 10000);
        QTest::mouseClick(home->categoryChips()->chipAt(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(home->state()->bid, 42, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!home->state()->videoList->isEmpty()
                                         && home->state()->videoList->first().listId == 4201, 10000);
        QTRY_COMPARE(home->grid()->tileAt(0)->cover()->status(), NetworkImageView::Status::Failed);
        QCOMPARE(home->grid()->tileAt(1)->title(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(home->grid()->tileAt(1)->cover()->status(), NetworkImageView::Status::Ready, 10000);
    }

    void aTileOpensTheDetailWithTheSameList()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        const auto list = home->state()->videoList;
        QTRY_VERIFY(!m_stack->isAnimating());
        QTest::mouseClick(home->grid()->tileAt(2), Qt::LeftButton);
        auto *detail = qobject_cast<VideoDetailPage *>(m_stack->top());
        QVERIFY(detail);
        QCOMPARE(detail->state()->videoList.get(), list.get());
        QCOMPARE(detail->state()->currentIndex, 2);
        QTRY_VERIFY(!m_stack->isAnimating());
        m_stack->pop();
        QTRY_COMPARE(m_stack->top(), static_cast<QWidget *>(home));
        // Back on the same page, nothing reloaded.
        QCOMPARE(home->state()->videoList.get(), list.get());
        QCOMPARE(pageText(), QStringLiteral("1"));
    }

    void theSearchActionOpensTheSearch()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY(!m_stack->isAnimating());
        auto *search = home->findChild<QToolButton *>(QStringLiteral("searchAction"));
        QVERIFY(search);
        search->click();
        QVERIFY(qobject_cast<VideoSearchPage *>(m_stack->top()));
    }

    void theWarningFollowsConnectivity()
    {
        auto connectivity = std::make_unique<ScriptedConnectivity>();
        ScriptedConnectivity *service = connectivity.get();
        service->answer = ConnectivityResult::wifi;
        VideoHome *home = new VideoHome(std::move(connectivity));
        m_stack->push(home);
        m_home = home;
        // The check answers after the first frame; the state starts at "none".
        QTRY_VERIFY(home->warningRow()->isHidden());
        QVERIFY(m_lines.contains(QStringLiteral("_updateConnectionStatus=ConnectivityResult.wifi")));

        service->change(ConnectivityResult::none);
        QVERIFY(home->warningRow()->isVisible());
        service->change(ConnectivityResult::ethernet);
        QVERIFY(home->warningRow()->isHidden());
    }

    void noConnectivityBackendIsLoggedAndTheScreenGoesOn()
    {
        auto connectivity = std::make_unique<ScriptedConnectivity>();
        VideoHome *home = openHome(std::move(connectivity));
        QTRY_VERIFY(m_lines.contains(QStringLiteral("Couldn't check connectivity status")));
        QVERIFY(home->warningRow()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
    }

    void theOverlayEndsWhenTheScreenClosesMidLoad()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        QSignalSpy overlay(LoadingOverlayController::instance(), &LoadingOverlayController::shownChanged);
        home->pagingRow()->nextButton()->click();
        QVERIFY(LoadingOverlayController::instance()->isShown());
        delete home;
        QTRY_COMPARE_WITH_TIMEOUT(overlay.size(), 2, 10000);
        QVERIFY(!LoadingOverlayController::instance()->isShown());
    }

    // Last: stops the service.
    void theOverlayEndsWhenTheNetworkFails()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        m_service.stop();
        const auto list = home->state()->videoList;
        home->pagingRow()->nextButton()->click();
        QVERIFY(LoadingOverlayController::instance()->isShown());
        QTRY_VERIFY_WITH_TIMEOUT(!LoadingOverlayController::instance()->isShown(), 15000);
        // The load stopped where it failed: the tiles of the previous page stay.
        QCOMPARE(home->state()->videoList.get(), list.get());
        QCOMPARE(home->grid()->count(), 30);

        QTest::mouseClick(home->categoryColumn()->entryAt(2), Qt::LeftButton);
        QVERIFY(LoadingOverlayController::instance()->isShown());
        QTRY_VERIFY_WITH_TIMEOUT(!LoadingOverlayController::instance()->isShown(), 15000);
    }
};

QTEST_MAIN(TestVideoHome)
#include "tst_video_home.moc"
