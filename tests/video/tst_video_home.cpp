// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue screen offscreen with a fake catalogue source: what it shows,
// the paging rules, the loading overlay, failures, and which answer wins
// when loads overlap.

#include "catalogue_fixture.h"
#include "fake_player.h"
#include "test_support.h"

#include "shell/app_bar.h"
#include "shell/loading_overlay.h"
#include "shell/page_stack.h"
#include "shell/toast.h"
#include "video/catalogue_item_model.h"
#include "video/catalogue_tile.h"
#include "video/category_chips.h"
#include "video/category_column.h"
#include "video/grid_geometry.h"
#include "video/load_failure_view.h"
#include "video/paging_row.h"
#include "video/tile_grid.h"
#include "video/video_home.h"
#include "video/video_home_state.h"
#include "video/video_search_page.h"
#include "video/warning_row.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using CatalogueFixture::kEmptyAid;

// Drives the catalogue screen through real clicks, keys and state calls, against a fake source
// whose answers can be held back and released in a chosen order. Each test opens the screen on a
// page stack, triggers loads, then compares the widgets, the state object, the recorded source
// calls and the captured debug lines. A source that is not holding answers during the call, so
// results can be checked right after a click; with holding on, a test keeps the handle of a call
// and answers it later, even after the screen is gone. The loading overlay is one shared
// controller, so it is reset before each test. Helpers stay outside the slots section, because
// QTest runs the private slots as tests.
class TestVideoHome : public QObject
{
    Q_OBJECT

private:
    // Holds the root page and the pushed screens; destroying it takes an open catalogue screen
    // down with it.
    std::unique_ptr<PageStack> m_stack;
    // Shared with the screen, so the test can still deliver held answers once the screen has been
    // deleted.
    std::shared_ptr<FakeCatalogueSource> m_source;
    // A guarded pointer: it turns null when the stack deletes the page, which is how tests wait
    // for a closed screen to be really gone.
    QPointer<VideoHome> m_home;
    // Keeps collecting from the start of a test, so checks for a line's absence or count cover
    // everything since the last clear().
    DebugLines m_lines;

    // Set holding, failing or items on the source before calling this if the first load is to be
    // affected: start() asks for the first list at once. Unless the source is holding, the
    // catalogue is complete when this returns.
    VideoHome *openHome(std::unique_ptr<Connectivity> connectivity = wiredConnectivity())
    {
        m_home = new VideoHome(m_source, FakePlayer::maker(), std::move(connectivity));
        m_stack->push(m_home);
        m_home->start();
        return m_home;
    }
    // Dereferences m_home, as the helpers below do, so openHome() must have run and the screen
    // must still exist.
    VideoHomeState *state() const { return m_home->state(); }

    // The label counts from 1 while the state and the source count from 0: label "3" goes with
    // page 2.
    QString pageText() const { return m_home->pagingRow()->pageLabel()->text(); }
    // The fixture's titles read bid/page/index, so "11/1/0" is the first item on the second page
    // of subcategory 11. One comparison thus proves which request filled the grid.
    QString firstTitle() const { return m_home->grid()->count() ? m_home->grid()->tileAt(0)->title() : QString(); }
    // What covers the middle of the screen's item area.
    QWidget *widgetOverItems() const
    {
        // The empty label's parent serves as the item area. childAt() returns the innermost
        // visible child at that point, so a veil lying on top is found before the widgets under
        // it.
        QWidget *items = m_home->emptyLabel()->parentWidget();
        return m_home->childAt(items->mapTo(m_home, items->rect().center()));
    }
    // Reads only how the button is drawn. Whether a click really does nothing is checked
    // separately, by counting the source's calls.
    static bool looksEnabled(QPushButton *button) { return button->property("looksEnabled").toBool(); }
    static bool overlayShown() { return LoadingOverlayController::instance()->isShown(); }

private Q_SLOTS:
    // Runs before every test function and again before each data row, so rows share no screen or
    // source.
    void init()
    {
        m_source = CatalogueFixture::source();
        m_stack = std::make_unique<PageStack>();
        // Page 0 is the page under the catalogue; going back must end here.
        m_stack->setRoot(new QWidget);
        m_stack->resize(1000, 700);
        // isVisible() is true only if the ancestors are shown too, so without this every
        // visibility check on the screen would fail.
        m_stack->show();
        // The controller outlives a single test, so an overlay left up by a failed one must not
        // leak into the next.
        LoadingOverlayController::hide();
    }

    void cleanup()
    {
        // The stack goes before the source is told to fail its held calls. That order makes each
        // test with pending loads also check that a late answer does not reach into a deleted
        // screen.
        m_stack.reset();
        m_source->failHeld(); // answers after the screen has gone
        m_source.reset();
        m_lines.clear();
    }

    void showsTheCatalogueAndPagesThroughThreePages()
    {
        // Must come before openHome(), or the first load would already be finished and the empty
        // state below could not be seen.
        m_source->holding = true;
        VideoHome *home = openHome();
        // Nothing loaded yet: the empty text, page 1.
        QVERIFY(home->emptyLabel()->isVisible());
        QCOMPARE(pageText(), QStringLiteral("1"));
        // The three requests form a chain: the first-level list gives the aid for the second-level
        // one, which gives the bid for the items. Each call exists only once the one before it is
        // answered, so last() has to be asked step by step.
        m_source->answer(m_source->last("firsts"));
        m_source->answer(m_source->last("seconds"));
        // The lists appear together, when the load's last answer is in.
        QCOMPARE(home->categoryColumn()->count(), 0);
        m_source->answer(m_source->last("items"));
        m_source->holding = false;
        QCOMPARE(home->categoryColumn()->count(), 4);
        QCOMPARE(state()->aid(), 1);
        QCOMPARE(home->categoryChips()->count(), 3);
        QVERIFY(home->categoryChips()->chipAt(0)->isSelected());
        QCOMPARE(home->grid()->count(), 30);
        QCOMPARE(firstTitle(), QStringLiteral("11/0/0"));
        QCOMPARE(pageText(), QStringLiteral("1"));
        QVERIFY(!looksEnabled(home->pagingRow()->previousButton()));
        QVERIFY(looksEnabled(home->pagingRow()->nextButton()));

        // Created after the first load, so it counts only the changes caused by paging.
        QSignalSpy overlay(LoadingOverlayController::instance(), &LoadingOverlayController::shownChanged);
        // "上一页" on the first page does nothing.
        home->pagingRow()->previousButton()->click();
        // The lines have not been cleared since the screen opened, so this also shows that the
        // first load does not log "loading...".
        QVERIFY(!m_lines.contains(QStringLiteral("loading...")));
        QCOMPARE(overlay.size(), 0);

        home->pagingRow()->nextButton()->click();
        QCOMPARE(pageText(), QStringLiteral("2"));
        // Two changes for one click: shown, then hidden again, both before click() returns because
        // the source answers at once.
        QCOMPARE(overlay.size(), 2);
        QCOMPARE(overlay.at(0).first().toBool(), true);
        QCOMPARE(overlay.at(1).first().toBool(), false);
        QCOMPARE(m_lines.count(QStringLiteral("loading...")), 1);
        QCOMPARE(firstTitle(), QStringLiteral("11/1/0"));
        // The request carries the page counted from 0, so the label's "2" was asked for as page 1.
        const FakeCatalogueSource::Call asked = m_source->calls.last();
        QCOMPARE(asked.aid, 1);
        QCOMPARE(asked.bid, 11);
        QCOMPARE(asked.page, 1);

        home->pagingRow()->nextButton()->click();
        // The fixture's third page has 15 items against 30 on a full one, which is what marks it
        // as the last.
        QCOMPARE(home->grid()->count(), 15);
        QCOMPARE(pageText(), QStringLiteral("3"));
        QVERIFY(!looksEnabled(home->pagingRow()->nextButton()));
        QVERIFY(looksEnabled(home->pagingRow()->previousButton()));
        // A short page: "下一页" is grey and inert.
        const qsizetype asks = m_source->calls.size();
        home->pagingRow()->nextButton()->click();
        QCOMPARE(m_source->calls.size(), asks);
        // The refused click must leave the page number alone as well; otherwise going back below
        // would land on the wrong page.
        QCOMPARE(state()->page(), 2);

        home->pagingRow()->previousButton()->click();
        QCOMPARE(home->grid()->count(), 30);
        QCOMPARE(pageText(), QStringLiteral("2"));
        QVERIFY(!overlayShown());
    }

    // A full last page enables "下一页"; the page after it is empty and
    // shows its own number.
    void aFullLastPageLeadsToAnEmptyOne()
    {
        // Makes the catalogue exactly one full page long: page 0 gets 30 items and page 1 gets
        // none. A full page cannot tell whether more follows, so the next button has to stay
        // enabled.
        m_source->items = [](qint64 bid, qint64 page) { return CatalogueFixture::page(bid, page, 30); };
        VideoHome *home = openHome();
        QVERIFY(looksEnabled(home->pagingRow()->nextButton()));
        home->pagingRow()->nextButton()->click();
        QCOMPARE(pageText(), QStringLiteral("2"));
        QVERIFY(home->emptyLabel()->isVisible());
        QCOMPARE(home->emptyLabel()->text(), QStringLiteral("暂无内容"));
        // The empty page is still a real position, so going back from page 1 must reload page 0.
        home->pagingRow()->previousButton()->click();
        QCOMPARE(home->grid()->count(), 30);
        QCOMPARE(pageText(), QStringLiteral("1"));
    }

    void chipsAndCategoriesStartAtTheFirstPage()
    {
        VideoHome *home = openHome();
        // Leaves the first page on purpose; otherwise the "1" expected after the chip change would
        // prove nothing.
        home->pagingRow()->nextButton()->click();
        QCOMPARE(pageText(), QStringLiteral("2"));

        // Another chip: its first page.
        m_lines.clear();
        QTest::mouseClick(home->categoryChips()->chipAt(1), Qt::LeftButton);
        QCOMPARE(state()->bid(), 12);
        QCOMPARE(pageText(), QStringLiteral("1"));
        QCOMPARE(firstTitle(), QStringLiteral("12/0/0"));
        QVERIFY(m_lines.contains(QStringLiteral("loading...")));
        QVERIFY(home->categoryChips()->chipAt(1)->isSelected());
        QVERIFY(!home->categoryChips()->chipAt(0)->isSelected());

        // The chip already selected reloads its first page.
        m_lines.clear();
        // Counts only item requests, so the +1 below shows that the repeated tap asked for the
        // items exactly once more.
        const qsizetype asks = m_source->count(QStringLiteral("items"));
        QTest::mouseClick(home->categoryChips()->chipAt(1), Qt::LeftButton);
        QVERIFY(m_lines.contains(QStringLiteral("loading...")));
        QCOMPARE(m_source->count(QStringLiteral("items")), asks + 1);

        // Another first-level category: its chips, the first one selected,
        // its first page, behind the overlay.
        home->pagingRow()->nextButton()->click();
        QSignalSpy overlay(LoadingOverlayController::instance(), &LoadingOverlayController::shownChanged);
        QTest::mouseClick(home->categoryColumn()->entryAt(1), Qt::LeftButton);
        // A category change makes two requests, the chips and then the items, but the overlay must
        // cover both in one go: one show and one hide, not four changes.
        QCOMPARE(overlay.size(), 2);
        QCOMPARE(state()->aid(), 2);
        QCOMPARE(state()->bid(), 21);
        QCOMPARE(home->categoryChips()->count(), 3);
        QVERIFY(home->categoryChips()->chipAt(0)->isSelected());
        QCOMPARE(pageText(), QStringLiteral("1"));
        QCOMPARE(firstTitle(), QStringLiteral("21/0/0"));
        QVERIFY(home->categoryColumn()->entryAt(1)->property("selected").toBool());
        QVERIFY(!home->categoryColumn()->entryAt(0)->property("selected").toBool());
    }

    void theSearchActionOpensTheSearch()
    {
        VideoHome *home = openHome();
        QTRY_VERIFY(!m_stack->isAnimating());
        // Keyboard focus is only reported for an active window, so the focus check at the end
        // depends on this step.
        m_stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_stack.get()));
        auto *search = home->findChild<QToolButton *>(QStringLiteral("searchAction"));
        QVERIFY(search);
        search->click();
        auto *page = qobject_cast<VideoSearchPage *>(m_stack->top());
        QVERIFY(page);
        // Ready to be typed in.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->searchField()));
    }

    void nothingLoadsBeforeStart()
    {
        // Built without the stack, since only the source's calls matter here: none from the
        // constructor, and a second start() must not repeat the first load.
        VideoHome home(m_source, FakePlayer::maker(), wiredConnectivity());
        QVERIFY(m_source->calls.isEmpty());
        home.start();
        home.start();
        QCOMPARE(m_source->count(QStringLiteral("firsts")), 1);
    }

    void theWarningFollowsConnectivity()
    {
        auto connectivity = std::make_unique<ScriptedConnectivity>();
        // The screen takes ownership in openHome(), so the raw pointer is taken before the move
        // and is valid only while the screen lives.
        ScriptedConnectivity *service = connectivity.get();
        service->answer = ConnectivityResult::wifi;
        VideoHome *home = openHome(std::move(connectivity));
        QTRY_VERIFY(home->warningRow()->isHidden());
        QVERIFY(m_lines.contains(QStringLiteral("_updateConnectionStatus=ConnectivityResult.wifi")));

        service->change(ConnectivityResult::none);
        QVERIFY(home->warningRow()->isVisible());
        QVERIFY(m_lines.contains(QStringLiteral("_updateConnectionStatus=ConnectivityResult.none")));
        service->change(ConnectivityResult::ethernet);
        QVERIFY(home->warningRow()->isHidden());
        // Nothing is reloaded.
        QCOMPARE(m_source->count(QStringLiteral("items")), 1);
    }

    void theWarningNeedsABackendThatSaysOffline_data()
    {
        QTest::addColumn<bool>("hasBackend");
        QTest::addColumn<ConnectivityResult>("answer");
        QTest::addColumn<bool>("warned");
        QTest::newRow("offline") << true << ConnectivityResult::none << true;
        QTest::newRow("wifi") << true << ConnectivityResult::wifi << false;
        QTest::newRow("other") << true << ConnectivityResult::other << false;
        // The answer in this row is never set on the fake. Not knowing the state must not be shown
        // as being offline, hence no warning, only the log line.
        QTest::newRow("no backend") << false << ConnectivityResult::none << false;
    }

    void theWarningNeedsABackendThatSaysOffline()
    {
        QFETCH(bool, hasBackend);
        QFETCH(ConnectivityResult, answer);
        QFETCH(bool, warned);
        auto connectivity = std::make_unique<ScriptedConnectivity>();
        // Without a backend the fake's answer is left untouched, which the screen reports as a
        // check that could not be made.
        if (hasBackend)
            connectivity->answer = answer;
        VideoHome *home = openHome(std::move(connectivity));
        QCOMPARE(home->warningRow()->isVisible(), warned);
        QCOMPARE(m_lines.contains(QStringLiteral("Couldn't check connectivity status")), !hasBackend);
    }

    void theOverlayCoversTheCatalogueAndEndsWhenItIsLeft()
    {
        // Kept to show that the veil is not put on the page underneath, and to recognise that page
        // after going back.
        QWidget *root = m_stack->pageAt(0);
        m_source->holding = true;
        VideoHome *home = openHome();
        // The first load puts the veil over the catalogue's body, not over
        // the page below.
        QVERIFY(overlayShown());
        QCOMPARE(LoadingOverlayController::instance()->owner(), static_cast<QWidget *>(home));
        QVERIFY(home->loadingVeil() && home->loadingVeil()->isVisible());
        QCOMPARE(widgetOverItems(), static_cast<QWidget *>(home->loadingVeil()));
        QVERIFY(!root->findChild<LoadingVeil *>());
        m_source->answer(m_source->last("firsts"));
        m_source->answer(m_source->last("seconds"));
        // Two of the three answers are in; the overlay belongs to the whole load and must wait for
        // the items.
        QVERIFY(overlayShown());
        m_source->answer(m_source->last("items"));
        QVERIFY(!overlayShown());
        QVERIFY(!home->loadingVeil()->isVisible());
        QTRY_VERIFY(!m_stack->isAnimating());

        // Going back while a load runs ends the veil at once.
        home->pagingRow()->nextButton()->click();
        QVERIFY(home->loadingVeil()->isVisible());
        // The handle is taken now, since last() would look at a newer call once another catalogue
        // has been opened.
        const int held = m_source->last("items");
        Q_EMIT home->backRequested();
        QVERIFY(!overlayShown());
        QTRY_COMPARE(m_stack->top(), root);
        // The page is deleted some time after it is left, so the wait is needed before the old
        // answer can count as coming too late.
        QTRY_VERIFY(!m_home);

        // A load that ends after its screen has gone leaves the veil of a
        // catalogue opened since alone.
        VideoHome *again = openHome();
        QVERIFY(overlayShown());
        m_source->answer(held);
        QVERIFY(overlayShown());
        QCOMPARE(LoadingOverlayController::instance()->owner(), static_cast<QWidget *>(again));
    }

    // A load that never answers does not trap the user: the veil covers
    // the catalogue's body, and the back arrow (or the Back keys while the
    // veil has the focus) leaves the screen and its load.
    void theWayBackStaysOpenOverTheVeil_data()
    {
        QTest::addColumn<int>("how"); // 0 a click on the arrow, 1 Alt+Left, 2 the Back key
        QTest::newRow("arrow") << 0;
        QTest::newRow("Alt+Left") << 1;
        QTest::newRow("Back key") << 2;
    }

    void theWayBackStaysOpenOverTheVeil()
    {
        QFETCH(int, how);
        QWidget *root = m_stack->pageAt(0);
        m_source->holding = true;
        VideoHome *home = openHome();
        QTRY_VERIFY(!m_stack->isAnimating());
        QVERIFY(home->loadingVeil() && home->loadingVeil()->isVisible());
        QToolButton *back = home->appBar()->backButton();
        // Looked up from the stack rather than the screen: the widget found there is what a real
        // click would hit, so a veil reaching over the app bar would be caught.
        const QPoint arrow = back->mapTo(m_stack.get(), back->rect().center());
        QCOMPARE(m_stack->childAt(arrow), static_cast<QWidget *>(back));
        if (how == 0) {
            QTest::mouseClick(back, Qt::LeftButton);
        } else {
            // keyClick() delivers straight to the widget it is given, focused or not. Waiting for
            // the focus first shows that a user's keys would arrive there too.
            QTRY_VERIFY(home->loadingVeil()->hasFocus());
            if (how == 1)
                QTest::keyClick(home->loadingVeil(), Qt::Key_Left, Qt::AltModifier);
            else
                QTest::keyClick(home->loadingVeil(), Qt::Key_Back);
        }
        QVERIFY(!overlayShown());
        QTRY_COMPARE(m_stack->top(), root);
        QTRY_VERIFY(!m_home);
        // The answer that comes after all changes nothing.
        m_source->answer(m_source->last("firsts"));
        QCOMPARE(m_stack->top(), root);
        QVERIFY(!overlayShown());
    }

    void theOverlayEndsWhenTheScreenClosesMidLoad()
    {
        VideoHome *home = openHome();
        m_source->holding = true;
        QSignalSpy overlay(LoadingOverlayController::instance(), &LoadingOverlayController::shownChanged);
        home->pagingRow()->nextButton()->click();
        QVERIFY(overlayShown());
        // Deletes the screen without the back signal, so the overlay has to end through
        // destruction alone.
        delete home;
        QVERIFY(!overlayShown());
        m_source->answer(m_source->last("items"));
        // One show and one hide; the late answer must not cause a third change.
        QCOMPARE(overlay.size(), 2);
    }

    void aCategoryWithoutSubcategoriesClearsTheItems()
    {
        VideoHome *home = openHome();
        // Moves off the first page so that the "1" checked below shows a reset.
        home->pagingRow()->nextButton()->click();
        QCOMPARE(pageText(), QStringLiteral("2"));

        // The fourth entry is the fixture's category without second-level entries. With no chip to
        // select, the state falls back to bid 0.
        QTest::mouseClick(home->categoryColumn()->entryAt(3), Qt::LeftButton);
        QVERIFY(!overlayShown());
        QCOMPARE(state()->aid(), kEmptyAid);
        QCOMPARE(state()->bid(), 0);
        QCOMPARE(home->categoryChips()->count(), 0);
        QVERIFY(home->emptyLabel()->isVisible());
        QCOMPARE(pageText(), QStringLiteral("1"));

        // Paging has nothing to load.
        const qsizetype asks = m_source->calls.size();
        // Both directions are tried: there is no subcategory to page through, and page 0 has
        // nothing before it.
        home->pagingRow()->nextButton()->click();
        home->pagingRow()->previousButton()->click();
        QCOMPARE(m_source->calls.size(), asks);
        QCOMPARE(state()->page(), 0);

        // A category with items fills the grid again.
        QTest::mouseClick(home->categoryColumn()->entryAt(1), Qt::LeftButton);
        QCOMPARE(state()->bid(), 21);
        QVERIFY(home->grid()->isVisible());
        QCOMPARE(home->grid()->count(), 30);
    }

    void aFailedLoadShowsItselfAndRetries()
    {
        VideoHome *home = openHome();
        QSignalSpy errors(state(), &VideoHomeState::errorOccurred);
        m_source->failing = true;
        home->pagingRow()->nextButton()->click();
        QVERIFY(!overlayShown());
        // A failure, not an empty page: its reason and "重试" in place of the
        // grid, and the error in the debug log.
        QVERIFY(home->failureView()->isVisible());
        QVERIFY(!home->emptyLabel()->isVisible());
        // The innermost widget at the centre is a child of the failure view, so its parent is
        // compared.
        QCOMPARE(widgetOverItems()->parentWidget(), static_cast<QWidget *>(home->failureView()));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(home->failureView()->reasonLabel()->text(), errors.first().first().toString());
        QVERIFY(m_lines.contains(QStringLiteral("the fake catalogue source failed this call")));
        // The number is that of the page asked for, not of the last page shown.
        QCOMPARE(pageText(), QStringLiteral("2"));
        // Nothing to page on from.
        const qsizetype asks = m_source->calls.size();
        home->pagingRow()->nextButton()->click();
        QCOMPARE(m_source->calls.size(), asks);

        // A category that cannot be loaded: no chips of the one before.
        QTest::mouseClick(home->categoryColumn()->entryAt(2), Qt::LeftButton);
        QVERIFY(home->failureView()->isVisible());
        QCOMPARE(home->categoryChips()->count(), 0);
        QCOMPARE(state()->aid(), 3);

        // Retry while the source still fails fails again, visibly.
        home->failureView()->retryButton()->click();
        QVERIFY(home->failureView()->isVisible());
        // One error each from the page change, the category change and the retry.
        QCOMPARE(errors.size(), 3);

        m_source->failing = false;
        home->failureView()->retryButton()->click();
        QVERIFY(home->grid()->isVisible());
        QVERIFY(!home->failureView()->isVisible());
        // The retry repeats the latest failed load, the category with its chips, not the page
        // change that failed before it.
        QCOMPARE(state()->aid(), 3);
        QCOMPARE(state()->bid(), 31);
        QCOMPARE(home->categoryChips()->count(), 2);
        QCOMPARE(pageText(), QStringLiteral("1"));
        // Nothing left to retry.
        const qsizetype done = m_source->calls.size();
        // Called on the state directly, since the button is hidden along with the failure view.
        state()->retry();
        QCOMPARE(m_source->calls.size(), done);
    }

    // Each style is checked with its own cell ratio; only the catalogue style has a summary to
    // place.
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
        // Mixes a word that cannot be wrapped with right-to-left text; the summary below adds a
        // line break of its own. Neither may push a part out of its cell.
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
            // Many window widths give the same cell width, so each width is laid out once.
            if (seen.contains(grid.cell.width()))
                continue;
            seen.insert(grid.cell.width());
            tile.resize(grid.cell);
            // Delivers any resize event still queued, so that the rectangles read below belong to
            // this cell and not to the one before.
            QCoreApplication::sendPostedEvents(&tile, QEvent::Resize);
            const QRect cell = tile.rect();
            const QRect cover = tile.coverRect();
            const QRect title = tile.titleRect();
            const QString where = QStringLiteral("cell %1x%2").arg(cell.width()).arg(cell.height());
            QVERIFY2(cell.contains(cover) && cell.contains(title), qPrintable(where));
            // bottom() is the last pixel row inside a QRect, so the strict comparison forbids a
            // shared row but allows touching: a cover ending at row 64 lets the title start at 65.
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
                // Room for at least one line of text, as for the title.
                QVERIFY2(summary.height() >= QFontMetrics(tile.font()).height(), qPrintable(where));
            }
        }
        // Guards the loop itself: if the geometry gave only a few widths, the checks above would
        // pass while proving little.
        QVERIFY(seen.size() > 50);
    }

    // Overlapping loads: the load started last is shown, whatever order the
    // answers arrive in, and the overlay ends with it.
    void twoQuickCategoryChanges_data()
    {
        QTest::addColumn<bool>("laterAnswersFirst");
        QTest::newRow("answers in order") << false;
        QTest::newRow("the later answers first") << true;
    }

    void twoQuickCategoryChanges()
    {
        QFETCH(bool, laterAnswersFirst);
        VideoHome *home = openHome();
        // Set after opening, so the first load is complete and only the two category changes are
        // held.
        m_source->holding = true;
        state()->selectCategory(2);
        // Must be read before the next selection, after which last() returns the newer call.
        const int first = m_source->last("seconds");
        state()->selectCategory(3);
        const int second = m_source->last("seconds");
        if (laterAnswersFirst) {
            m_source->answer(second);
            m_source->answer(m_source->last("items"));
            // The load started last is done, so the state is idle although the older answer is
            // still due.
            QVERIFY(!state()->isBusy());
            m_source->answer(first);
        } else {
            m_source->answer(first);
            // The category left behind asks for nothing more.
            QCOMPARE(m_source->count(QStringLiteral("items")), 1);
            QVERIFY(state()->isBusy());
            m_source->answer(second);
            m_source->answer(m_source->last("items"));
        }
        QCOMPARE(m_source->pendingCount(), 0);
        // The last request is for category 3's first chip, so the stale answer did not start a
        // request after it.
        QCOMPARE(m_source->calls.last().bid, 31);
        QCOMPARE(state()->aid(), 3);
        QCOMPARE(state()->bid(), 31);
        QCOMPARE(home->categoryChips()->count(), 2);
        QVERIFY(home->categoryChips()->chipAt(0)->isSelected());
        QCOMPARE(firstTitle(), QStringLiteral("31/0/0"));
        QVERIFY(!overlayShown());
    }

    void twoQuickPageChanges_data()
    {
        QTest::addColumn<bool>("laterAnswersFirst");
        QTest::addColumn<bool>("earlierFails");
        QTest::newRow("answers in order") << false << false;
        QTest::newRow("the later answers first") << true << false;
        // The failure flag is only used when the later call answers first; there it checks that an
        // outdated error is dropped just like an outdated result.
        QTest::newRow("the earlier fails late") << true << true;
    }

    void twoQuickPageChanges()
    {
        QFETCH(bool, laterAnswersFirst);
        QFETCH(bool, earlierFails);
        VideoHome *home = openHome();
        m_source->holding = true;
        // Two taps on "下一页" before the first answer: pages 2 and 3.
        home->pagingRow()->nextButton()->click();
        const int first = m_source->last("items");
        // The second tap counts from the page already asked for, not from the one on screen: 0 to
        // 1, then 1 to 2. That is why page 2 is expected below.
        home->pagingRow()->nextButton()->click();
        const int second = m_source->last("items");
        // The handles are positions in the source's list of calls, so the request can be looked up
        // by the same number.
        QCOMPARE(m_source->calls.at(second).page, 2);
        QVERIFY(overlayShown());
        if (laterAnswersFirst) {
            m_source->answer(second);
            // The overlay follows the newest load, so it ends here while the older request is
            // still unanswered.
            QVERIFY(!overlayShown());
            earlierFails ? m_source->fail(first) : m_source->answer(first);
        } else {
            m_source->answer(first);
            QVERIFY(overlayShown());
            m_source->answer(second);
        }
        QCOMPARE(pageText(), QStringLiteral("3"));
        QCOMPARE(home->grid()->count(), 15);
        QCOMPARE(firstTitle(), QStringLiteral("11/2/0"));
        QVERIFY(!home->failureView()->isVisible());
        QVERIFY(!state()->failure());
        QVERIFY(!overlayShown());
    }

    // A chip tapped while a category's chips are on their way belongs to
    // the category left behind: the category's own first page wins.
    void aCategoryChangeOwnsTheSelection()
    {
        VideoHome *home = openHome();
        m_source->holding = true;
        state()->selectCategory(2);
        const int seconds = m_source->last("seconds");
        // 12 is a chip of category 1, which stays on screen while category 2 is loading, so a user
        // can still tap it.
        state()->selectSubcategory(12);
        // Read before the chips of category 2 arrive, so it cannot be the items request that their
        // answer triggers.
        const int chip = m_source->last("items");
        m_source->answer(seconds);
        m_source->answer(m_source->last("items"));
        // Answered last, and still the selection must stay at 21.
        m_source->answer(chip);
        QCOMPARE(state()->bid(), 21);
        QCOMPARE(firstTitle(), QStringLiteral("21/0/0"));
        QVERIFY(home->categoryChips()->chipAt(0)->isSelected());
        QVERIFY(!overlayShown());
    }

    // While a category loads, the screen keeps the lists it shows; the new
    // ones appear together when the load ends.
    void theNewListsAppearTogether()
    {
        VideoHome *home = openHome();
        m_source->holding = true;
        // The spies are created after the first load, so they see only what the category change
        // announces.
        QSignalSpy chips(state(), &VideoHomeState::secondCategoriesChanged);
        QSignalSpy selection(state(), &VideoHomeState::selectionChanged);
        state()->selectCategory(2);
        m_source->answer(m_source->last("seconds"));
        QCOMPARE(chips.size(), 0);
        QCOMPARE(selection.size(), 0);
        QVERIFY(home->categoryChips()->chipAt(0)->isSelected());
        QCOMPARE(firstTitle(), QStringLiteral("11/0/0"));
        m_source->answer(m_source->last("items"));
        // Exactly one signal each: the new chips and the selection are announced once, at the end
        // of the load, with no state in between.
        QCOMPARE(chips.size(), 1);
        QCOMPARE(selection.size(), 1);
        QCOMPARE(firstTitle(), QStringLiteral("21/0/0"));
    }
};

// The test class is declared in a .cpp file, so its generated moc code is included below; QTest
// finds the test slots through that meta-object.
QTEST_MAIN(TestVideoHome)
#include "tst_video_home.moc"
