// SPDX-License-Identifier: GPL-3.0-or-later
// The tile grids of the catalogue and of the search, offscreen at the window
// sizes people use: the grid settles (its scroll bar does not come and go for
// ever), tiles and their covers are made only as their rows come near the
// view. The tiles' lines and the chips' names grow with the window's text
// scale inside cells that keep their size.

#include "catalogue_fixture.h"
#include "fake_player.h"
#include "layout_check.h"
#include "test_support.h"
#include "utils/text_scale.h"

#include "shell/loading_overlay.h"
#include "shell/page_stack.h"
#include "shell/toast.h"
#include "video/catalogue_item_model.h"
#include "video/catalogue_tile.h"
#include "video/category_chips.h"
#include "video/grid_geometry.h"
#include "video/network_image_loader.h"
#include "video/network_image_view.h"
#include "video/tile_grid.h"
#include "video/video_home.h"
#include "video/video_home_state.h"
#include "video/video_search_page.h"
#include "video/video_search_page_state.h"

#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

namespace {

// Items titled by their place; with covers at addresses that refuse.
QList<NewVideoListModel> items(int count, bool covers = false)
{
    QList<NewVideoListModel> list;
    for (int row = 0; row < count; ++row) {
        NewVideoListModel item;
        item.listId = row;
        item.title = QStringLiteral("节目 %1").arg(row);
        if (covers)
            item.img = QStringLiteral("http://127.0.0.1:9/cover/%1.jpg").arg(row);
        list.append(item);
    }
    return list;
}

// Counts what a relayout of a tile grid changes: the size of its viewport
// and of its canvas, and the scroll bar coming or going.
class RelayoutCounter : public QObject
{
public:
    explicit RelayoutCounter(TileGrid *grid)
    {
        grid->viewport()->installEventFilter(this);
        grid->widget()->installEventFilter(this);
        grid->verticalScrollBar()->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++count;
        return false;
    }
};

// Lets the event loop run as it would while the window sits idle, and
// returns how many relayouts the grid made meanwhile. A grid that has
// settled posts nothing more; one whose scroll bar comes and goes posts a
// new layout request on every pass, so a few passes of the loop see what a
// second of idle time would (the loop spins without waiting then).
int relayoutsWhileIdle(TileGrid *grid)
{
    for (int pass = 0; pass < 2; ++pass)
        QCoreApplication::processEvents();
    RelayoutCounter counter(grid);
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    return counter.count;
}

QList<QSize> windowSizes()
{
    QList<QSize> sizes;
    for (int width = 600; width <= 1600; width += 100)
        for (int height = 500; height <= 1000; height += 50)
            sizes.append(QSize(width, height));
    return sizes;
}

} // namespace

class TestGridLayout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PageStack> m_stack;
    std::shared_ptr<FakeCatalogueSource> m_source;
    int m_count = 0;

    VideoSearchPage *openSearch()
    {
        m_source->results = [this](const QString &, qint64) { return items(m_count); };
        auto *page = new VideoSearchPage(m_source, FakePlayer::maker());
        m_stack->push(page);
        return page;
    }

    VideoHome *openHome()
    {
        m_source->items = [this](qint64, qint64) { return items(m_count); };
        auto *home = new VideoHome(m_source, FakePlayer::maker(), wiredConnectivity());
        m_stack->push(home);
        home->start();
        return home;
    }

    // Every result count of a page at every window size: the grid settles.
    template<typename Reload>
    void checkSettles(TileGrid *grid, Reload reload)
    {
        for (const QSize &size : windowSizes()) {
            m_stack->resize(size);
            for (m_count = 0; m_count <= 30; ++m_count) {
                reload();
                QCOMPARE(grid->count(), m_count);
                const int relayouts = relayoutsWhileIdle(grid);
                if (relayouts != 0)
                    QFAIL(qPrintable(QStringLiteral("%1 results at %2×%3: %4 relayouts while idle")
                                         .arg(m_count)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(relayouts)));
            }
        }
    }

private Q_SLOTS:
    void init()
    {
        m_source = CatalogueFixture::source();
        m_stack = std::make_unique<PageStack>();
        m_stack->setRoot(new QWidget);
        m_stack->resize(600, 500);
        m_stack->show();
        LoadingOverlayController::hide();
    }

    // Covers from the closed port fail after their retries; a download still
    // waiting to try again when the program ends would be reported as a leak.
    void cleanupTestCase()
    {
        QTRY_VERIFY(!NetworkImageLoader::instance().isBusy());
    }

    void cleanup()
    {
        m_stack.reset();
        m_source->failHeld();
        m_source.reset();
    }

    void theSearchGridSettlesAtEveryCountAndSize()
    {
        VideoSearchPage *page = openSearch();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        int search = 0;
        checkSettles(page->grid(), [&] { page->state()->search(QStringLiteral("圣诗%1").arg(++search)); });
    }

    void theCatalogueGridSettlesAtEveryCountAndSize()
    {
        VideoHome *home = openHome();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        QTRY_VERIFY(home->state()->bid() != 0);
        checkSettles(home->grid(), [&] { home->state()->selectSubcategory(home->state()->bid()); });
    }

    // Tiles, and the requests for their covers, come with the rows in view
    // and the next row below; the rest follow as the grid scrolls.
    void tilesAreMadeAsTheirRowsComeNear_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("600×500") << QSize(600, 500);
        QTest::newRow("1000×700") << QSize(1000, 700);
        QTest::newRow("1600×1000") << QSize(1600, 1000);
    }

    void tilesAreMadeAsTheirRowsComeNear()
    {
        QFETCH(QSize, window);
        m_stack->resize(window);
        m_count = 30;
        m_source->items = [](qint64, qint64) { return items(30, true); };
        auto *home = new VideoHome(m_source, FakePlayer::maker(), wiredConnectivity());
        m_stack->push(home);
        home->start();
        TileGrid *grid = home->grid();
        QTRY_COMPARE(grid->count(), 30);
        QCoreApplication::processEvents();

        // Rows first to last (inclusive) have their tiles, and those asked
        // for their covers; rows outside have none (when only is set).
        auto check = [grid](int firstRow, int lastRow, bool only) {
            const GridGeometry g = grid->geometry();
            for (int i = 0; i < grid->count(); ++i) {
                const int row = i / g.columns;
                const bool wanted = row >= firstRow && row <= lastRow;
                CatalogueTile *tile = grid->tileAt(i);
                if (!wanted) {
                    QVERIFY2(!only || !tile, qPrintable(QStringLiteral("item %1 in row %2 is made").arg(i).arg(row)));
                    continue;
                }
                QVERIFY2(tile, qPrintable(QStringLiteral("item %1 in row %2 is not made").arg(i).arg(row)));
                QCOMPARE(tile->cover()->url(), QStringLiteral("http://127.0.0.1:9/cover/%1.jpg").arg(i));
                QVERIFY(tile->cover()->status() != NetworkImageView::Status::Empty);
            }
        };
        const GridGeometry g = grid->geometry();
        const int rowHeight = g.cell.height() + g.spacing;
        const int rows = g.rows(30);
        const int lastInView = (grid->viewport()->height() - 1) / rowHeight;
        check(0, lastInView + 1, true);
        QScrollBar *bar = grid->verticalScrollBar();
        if (lastInView + 2 < rows) {
            // At the bottom: the last rows are made, the ones passed over
            // when the bar jumped there are not.
            bar->setValue(bar->maximum());
            const int firstInView = bar->value() / rowHeight;
            check(firstInView, rows - 1, false);
            if (firstInView > lastInView + 2)
                QVERIFY(!grid->tileAt((lastInView + 2) * g.columns));
        }
        // Back at the top for a new page: the same rows again, refilled.
        home->state()->selectSubcategory(home->state()->bid());
        QTRY_COMPARE(bar->value(), 0);
        QCoreApplication::processEvents();
        check(0, lastInView + 1, true);
    }

    // The tiles' titles and summaries (catalogue and search) and the chips'
    // names grow with the window's text scale, also on a screen already
    // shown; the cells keep their size, the cover gives the lines room, and
    // every line stays whole inside its tile, below the cover.
    void tileLinesAndChipsGrowWithTheTextScale_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("readerSize");
        QTest::newRow("600×500, default") << QSize(600, 500) << 16.0;
        QTest::newRow("600×500, largest") << QSize(600, 500) << 20.0;
        QTest::newRow("1600×1000, largest") << QSize(1600, 1000) << 20.0;
    }

    void tileLinesAndChipsGrowWithTheTextScale()
    {
        QFETCH(QSize, window);
        QFETCH(double, readerSize);
        const auto restore = qScopeGuard([] { TextScale::setReaderSize(TextScale::kDefaultReaderSize); });
        const double factor = TextScale::factorFor(readerSize);
        m_stack->resize(window);
        m_count = 30;
        VideoHome *home = openHome();
        QTRY_COMPARE(home->grid()->count(), 30);
        QTRY_COMPARE(home->categoryChips()->count(), 3);
        const QSize cell = home->grid()->geometry().cell;
        TextScale::setReaderSize(readerSize);
        QCoreApplication::processEvents();
        QCOMPARE(home->grid()->geometry().cell, cell);

        const auto checkTile = [factor](CatalogueTile *tile, bool summary) {
            const QFont base = tile->font();
            if (factor == 1.0)
                QCOMPARE(tile->summaryFont(), base);
            else
                QVERIFY(QFontInfo(tile->summaryFont()).pixelSize() > QFontInfo(base).pixelSize());
            if (summary)
                QCOMPARE(tile->titleFont().pixelSize(), qRound(16 * factor));
            const QRect title = tile->titleRect();
            QVERIFY(title.height() >= QFontMetrics(tile->titleFont()).height());
            QVERIFY(title.top() >= tile->coverRect().bottom());
            QVERIFY(tile->rect().contains(title));
            if (summary) {
                const QRect line = tile->summaryRect();
                QVERIFY(line.height() >= QFontMetrics(tile->summaryFont()).height());
                QVERIFY(line.top() > title.bottom());
                QVERIFY(tile->rect().contains(line));
            }
        };
        for (int i = 0; i < 30; ++i) {
            if (CatalogueTile *tile = home->grid()->tileAt(i))
                checkTile(tile, true);
        }
        CategoryChips *chips = home->categoryChips();
        for (int i = 0; i < chips->count(); ++i) {
            QWidget *chip = chips->chipAt(i);
            QVERIFY(QFontMetrics(TextScale::grown(chip->font(), factor)).height() <= chip->height() - 4);
        }
        // (Once the page has slid in.)
        QStringList faults;
        QTRY_VERIFY2((faults = LayoutCheck::faults(m_stack.get())).isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        VideoSearchPage *search = openSearch();
        search->state()->search(QStringLiteral("圣诗"));
        QTRY_COMPARE(search->grid()->count(), 30);
        QCoreApplication::processEvents();
        for (int i = 0; i < 30; ++i) {
            if (CatalogueTile *tile = search->grid()->tileAt(i))
                checkTile(tile, false);
        }
        QTRY_VERIFY2((faults = LayoutCheck::faults(m_stack.get())).isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The chip row takes the height its rows need at every width, after the
    // window widens or narrows as when it opened there.
    void theChipRowFollowsEveryResize()
    {
        m_stack->resize(600, 500);
        m_count = 30;
        VideoHome *home = openHome();
        QTRY_COMPARE(home->categoryChips()->count(), 3);
        CategoryChips *chips = home->categoryChips();
        for (const QSize &size : {QSize(600, 500), QSize(1280, 800), QSize(1600, 1000), QSize(700, 500), QSize(1000, 700),
                                  QSize(600, 500)}) {
            m_stack->resize(size);
            const QString where = QStringLiteral("at %1×%2").arg(size.width()).arg(size.height());
            QTRY_VERIFY2(chips->height() == chips->heightForWidth(chips->width()), qPrintable(where));
            for (int i = 0; i < chips->count(); ++i)
                QVERIFY2(chips->rect().contains(chips->chipAt(i)->geometry()), qPrintable(where));
        }
    }
};

QTEST_MAIN(TestGridLayout)
#include "tst_grid_layout.moc"
