// The catalogue screen offscreen against the local content service.

#include "video_test_support.h"

#include "shell/loading_overlay.h"
#include "shell/page_stack.h"
#include "shell/toast.h"
#include "video/catalogue_tile.h"
#include "video/category_chips.h"
#include "video/category_column.h"
#include "video/grid_geometry.h"
#include "video/load_failure_view.h"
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

// A first-level category that has no second-level categories, added to the
// seeded catalogue.
constexpr qint64 kEmptyAid = 9;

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
    // What covers the middle of the screen's item area.
    QWidget *widgetOverItems() const
    {
        QWidget *items = m_home->emptyLabel()->parentWidget();
        return m_home->childAt(items->mapTo(m_home, items->rect().center()));
    }
    static bool looksEnabled(QPushButton *button) { return button->property("looksEnabled").toBool(); }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        const auto addEmptyCategory = [](QJsonObject &catalogue) {
            QJsonArray firsts = catalogue.value(QStringLiteral("firstCategories")).toArray();
            firsts.append(QJsonObject{{QStringLiteral("aid"), kEmptyAid},
                                      {QStringLiteral("aname"), QStringLiteral("空分类")},
                                      {QStringLiteral("asorts"), 9}});
            catalogue.insert(QStringLiteral("firstCategories"), firsts);
        };
        if (!m_service.start(&error, addEmptyCategory))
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
        QCOMPARE(home->categoryColumn()->count(), 5);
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
        QCOMPARE(&detail->state()->videoList(), list.get());
        QCOMPARE(detail->state()->currentIndex(), 2);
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
        QTRY_VERIFY(home->warningRow()->isHidden());
        QVERIFY(m_lines.contains(QStringLiteral("_updateConnectionStatus=ConnectivityResult.wifi")));

        service->change(ConnectivityResult::none);
        QVERIFY(home->warningRow()->isVisible());
        service->change(ConnectivityResult::ethernet);
        QVERIFY(home->warningRow()->isHidden());
    }

    void theWarningNeedsABackendThatSaysOffline_data()
    {
        QTest::addColumn<bool>("hasBackend");
        QTest::addColumn<ConnectivityResult>("answer");
        QTest::addColumn<bool>("warned");
        QTest::newRow("offline") << true << ConnectivityResult::none << true;
        QTest::newRow("wifi") << true << ConnectivityResult::wifi << false;
        QTest::newRow("other") << true << ConnectivityResult::other << false;
        QTest::newRow("no backend") << false << ConnectivityResult::none << false;
    }

    void theWarningNeedsABackendThatSaysOffline()
    {
        QFETCH(bool, hasBackend);
        QFETCH(ConnectivityResult, answer);
        QFETCH(bool, warned);
        // Nothing is known before a check answers: no warning.
        QVERIFY(!VideoHomeState().isOffline());

        auto connectivity = std::make_unique<ScriptedConnectivity>();
        if (hasBackend)
            connectivity->answer = answer;
        VideoHome *home = openHome(std::move(connectivity));
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        QCOMPARE(home->warningRow()->isVisible(), warned);
        QCOMPARE(m_lines.contains(QStringLiteral("Couldn't check connectivity status")), !hasBackend);
    }

    void theOverlayCoversTheCatalogueAndEndsWhenItIsLeft()
    {
        QWidget *root = m_stack->pageAt(0);
        VideoHome *home = openHome();
        // The first load puts the veil over the catalogue's body, not over
        // the page below.
        QVERIFY(LoadingOverlayController::instance()->isShown());
        QCOMPARE(LoadingOverlayController::instance()->owner(), static_cast<QWidget *>(home));
        QVERIFY(home->loadingVeil() && home->loadingVeil()->isVisible());
        QCOMPARE(widgetOverItems(), static_cast<QWidget *>(home->loadingVeil()));
        QVERIFY(!root->findChild<LoadingVeil *>());
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        QVERIFY(!home->loadingVeil()->isVisible());
        QTRY_VERIFY(!m_stack->isAnimating());

        // Going back while a load runs ends the veil at once.
        home->pagingRow()->nextButton()->click();
        QVERIFY(home->loadingVeil()->isVisible());
        Q_EMIT home->backRequested();
        QVERIFY(!LoadingOverlayController::instance()->isShown());
        QVERIFY(!home->loadingVeil()->isVisible());
        QTRY_COMPARE(m_stack->top(), root);
        QTRY_VERIFY(!m_home);

        // A load that ends after its screen has gone leaves the veil of a
        // catalogue opened since alone.
        VideoHome *again = openHome();
        QVERIFY(LoadingOverlayController::instance()->isShown());
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        QCOMPARE(m_home.data(), again);
    }

    void aCategoryWithoutSubcategoriesClearsTheItems()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        home->pagingRow()->nextButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(pageText(), QStringLiteral("2"), 10000);
        QTRY_VERIFY(!LoadingOverlayController::instance()->isShown());

        QTest::mouseClick(home->categoryColumn()->entryAt(4), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!LoadingOverlayController::instance()->isShown(), 10000);
        QCOMPARE(home->state()->aid, kEmptyAid);
        QCOMPARE(home->state()->bid, 0);
        QCOMPARE(home->categoryChips()->count(), 0);
        QVERIFY(home->emptyLabel()->isVisible());
        QCOMPARE(pageText(), QStringLiteral("1"));

        // Paging has nothing to load.
        m_lines.clear();
        home->pagingRow()->nextButton()->click();
        home->pagingRow()->previousButton()->click();
        QVERIFY(!m_lines.contains(QStringLiteral("loading...")));
        QCOMPARE(home->state()->page, 0);

        // A category with items fills the grid again.
        QTest::mouseClick(home->categoryColumn()->entryAt(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(home->state()->bid, 21, 10000);
        QTRY_VERIFY(home->grid()->isVisible());
        QVERIFY(home->grid()->count() > 0);
    }

    void tilePartsStayInsideEveryCell_data()
    {
        QTest::addColumn<CatalogueTile::Style>("style");
        QTest::addColumn<double>("aspectRatio");
        QTest::newRow("catalogue") << CatalogueTile::Style::Catalogue << 0.92;
        QTest::newRow("search") << CatalogueTile::Style::Search << 1.0;
    }

    void tilePartsStayInsideEveryCell()
    {
        QFETCH(CatalogueTile::Style, style);
        QFETCH(double, aspectRatio);
        CatalogueTile tile(style);
        NewVideoListModel item;
        item.title = QStringLiteral("一个很长很长的标题 with averylongwordthatneverbreaks العربية");
        item.summary = QStringLiteral("第一行\n第二行，一段很长的简介，没有尽头");
        tile.setItem(item, 0);
        tile.show();
        const bool catalogue = style == CatalogueTile::Style::Catalogue;
        // Every cell width the grid makes, from a narrow window to a wide one.
        QSet<int> seen;
        for (int viewport = 60; viewport <= 2400; ++viewport) {
            const GridGeometry grid =
                    GridGeometry::forWidth(viewport, TileGrid::kMaxCellWidth, TileGrid::kSpacing, aspectRatio);
            if (seen.contains(grid.cell.width()))
                continue;
            seen.insert(grid.cell.width());
            tile.resize(grid.cell);
            QCoreApplication::sendPostedEvents(&tile, QEvent::Resize);
            const QRect cell = tile.rect();
            const QRect cover = tile.coverRect();
            const QRect title = tile.titleRect();
            const QString where = QStringLiteral("cell %1x%2").arg(cell.width()).arg(cell.height());
            QVERIFY2(cell.contains(cover) && cell.contains(title), qPrintable(where));
            QVERIFY2(title.top() > cover.bottom(), qPrintable(where));
            QVERIFY2(title.height() >= QFontMetrics(tile.font()).height(), qPrintable(where));
            // The cover keeps 200:130 (within rounding). From two columns on
            // (cells 100 wide or more) it gives up little of the column's
            // width to the lines below it.
            QVERIFY2(qAbs(cover.height() * 200 - cover.width() * 130) <= 200, qPrintable(where));
            if (grid.columns > 1)
                QVERIFY2(cover.width() >= std::min(cell.width(), 200) * 9 / 10, qPrintable(where));
            if (catalogue) {
                const QRect summary = tile.summaryRect();
                QVERIFY2(cell.contains(summary), qPrintable(where));
                QVERIFY2(summary.top() > title.bottom(), qPrintable(where));
                QVERIFY2(summary.height() >= QFontMetrics(tile.font()).height(), qPrintable(where));
            }
        }
        QVERIFY(seen.size() > 50);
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

    // Stops the service and starts it again.
    void aFailedLoadShowsItselfAndRetryWorksOnceTheServiceIsBack()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY_WITH_TIMEOUT(firstLoadDone(), 15000);
        m_service.stop();
        m_lines.clear();
        home->pagingRow()->nextButton()->click();
        QVERIFY(LoadingOverlayController::instance()->isShown());
        QTRY_VERIFY_WITH_TIMEOUT(!LoadingOverlayController::instance()->isShown(), 15000);
        // A failure, not an empty page: its reason and "重试" in place of the
        // grid, and the error in the debug log.
        QVERIFY(home->failureView()->isVisible());
        QVERIFY(!home->emptyLabel()->isVisible());
        QCOMPARE(widgetOverItems()->parentWidget(), static_cast<QWidget *>(home->failureView()));
        QCOMPARE(home->failureView()->reasonLabel()->text(), QStringLiteral("无法连接服务器"));
        QVERIFY2(!m_lines.startingWith(QStringLiteral("general [GET ")).isEmpty(), qPrintable(m_lines.all().join('\n')));
        QCOMPARE(pageText(), QStringLiteral("2"));
        // Nothing to page on from.
        m_lines.clear();
        home->pagingRow()->nextButton()->click();
        QVERIFY(!m_lines.contains(QStringLiteral("loading...")));

        // A category that cannot be loaded: no chips of the one before.
        QTest::mouseClick(home->categoryColumn()->entryAt(2), Qt::LeftButton);
        QVERIFY(LoadingOverlayController::instance()->isShown());
        QTRY_VERIFY_WITH_TIMEOUT(!LoadingOverlayController::instance()->isShown(), 15000);
        QVERIFY(home->failureView()->isVisible());
        QCOMPARE(home->categoryChips()->count(), 0);

        // Retry while the service is still down fails again, visibly.
        home->failureView()->retryButton()->click();
        QVERIFY(LoadingOverlayController::instance()->isShown());
        QTRY_VERIFY_WITH_TIMEOUT(!LoadingOverlayController::instance()->isShown(), 15000);
        QVERIFY(home->failureView()->isVisible());

        QVERIFY(m_service.restart());
        home->failureView()->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(home->grid()->isVisible(), 15000);
        QVERIFY(!home->failureView()->isVisible());
        QCOMPARE(home->state()->aid, 3);
        QCOMPARE(home->state()->bid, 31);
        QCOMPARE(home->categoryChips()->count(), 2);
        QCOMPARE(pageText(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestVideoHome)
#include "tst_video_home.moc"
