// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_home.h"

#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/navigator_util.h"
#include "shell/toast.h"
#include "video/catalogue_item_model.h"
#include "video/category_chips.h"
#include "video/category_column.h"
#include "video/catalogue_source.h"
#include "video/paged_tile_list.h"
#include "video/video_detail_page.h"
#include "video/video_home_state.h"
#include "video/video_search_page.h"
#include "video/warning_row.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the catalogue screen and ties its widgets to one VideoHomeState. Clicks on categories,
// chips, paging buttons and retry go to the state; its signals come back and refresh the column,
// the chips, the tile list, the offline row and the loading overlay. A clicked tile hands the
// state's current list to a new detail page. The constructor builds and connects everything, and
// loading waits for start(). Tab order is worked out afresh on each move, from object names and
// positions.
constexpr double kTileAspectRatio = 0.92;

} // namespace

// m_source takes a copy of the pointer before m_state's initializer moves the parameter away. This
// relies on m_source being declared ahead of m_state in the class.
VideoHome::VideoHome(std::shared_ptr<CatalogueSource> source, PlayerFactory makePlayer,
                     std::unique_ptr<Connectivity> connectivity, QWidget *parent)
    : Page(parent)
    , m_source(source)
    , m_makePlayer(std::move(makePlayer))
    , m_state(new VideoHomeState(std::move(source), std::move(connectivity), this))
{
    setObjectName(QStringLiteral("videoHome"));
    appBar()->setTitle(QStringLiteral("视频中心"));
    QToolButton *search = appBar()->addIconAction(Icons::kSearch, QStringLiteral("搜索"));
    search->setObjectName(QStringLiteral("searchAction"));
    appBar()->addSpacing(20);
    connect(search, &QToolButton::clicked, this, [this] {
        if (!NavigatorUtil::pushRunning(this))
            NavigatorUtil::pushPage(this, new VideoSearchPage(m_source, m_makePlayer));
    });

    // Creates m_column, m_warning, m_chips and m_list, so it must run before the connections
    // below, which use them.
    setBody(_buildBody());

    // Until the first connectivity answer the status reads "no network";
    // the row shows only once a backend has said so.
    m_warning->setVisible(m_state->isOffline());
    connect(m_state, &VideoHomeState::connectionStatusChanged, this,
            [this] { m_warning->setVisible(m_state->isOffline()); });
    connect(m_state, &VideoHomeState::firstCategoriesChanged, this,
            [this] { m_column->setCategories(m_state->firstCategoryList(), m_state->aid()); });
    connect(m_state, &VideoHomeState::secondCategoriesChanged, this,
            [this] { m_chips->setCategories(m_state->secondCategoryList(), m_state->bid()); });
    // The signal doesn't tell whether aid or bid changed, so both are passed on. After a chip
    // click no list signal follows, and this is what brings the new bid to the chips.
    connect(m_state, &VideoHomeState::selectionChanged, this, [this] {
        m_column->setCategories(m_state->firstCategoryList(), m_state->aid());
        m_chips->setCategories(m_state->secondCategoryList(), m_state->bid());
    });
    connect(m_state, &VideoHomeState::pageChanged, m_list, &PagedTileList::setPage);
    connect(m_state, &VideoHomeState::failureChanged, this, [this] { m_list->setFailure(m_state->failure()); });
    connect(m_state, &VideoHomeState::busyChanged, this, &VideoHome::showBusy);
    m_list->setModel(m_state->items());
}

VideoHome::~VideoHome() = default;

// The constructor has already made the connections, so the busy signal of the first load reaches
// showBusy. A second call does nothing, as the state starts once.
void VideoHome::start()
{
    m_state->start();
}

TileGrid *VideoHome::grid() const
{
    return m_list->grid();
}

PagingRow *VideoHome::pagingRow() const
{
    return m_list->pagingRow();
}

QLabel *VideoHome::emptyLabel() const
{
    return m_list->emptyLabel();
}

LoadFailureView *VideoHome::failureView() const
{
    return m_list->failureView();
}

QWidget *VideoHome::_buildBody()
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_column = new CategoryColumn(body);
    connect(m_column, &CategoryColumn::categoryClicked, m_state, &VideoHomeState::selectCategory);
    row->addWidget(m_column);

    auto *right = new QWidget(body);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);

    m_warning = new WarningRow(right);
    column->addWidget(m_warning);

    m_chips = new CategoryChips(right);
    connect(m_chips, &CategoryChips::categoryClicked, m_state, &VideoHomeState::selectSubcategory);
    column->addSpacing(4);
    column->addWidget(m_chips);
    // 4 pixels to match the gap above the chips, plus 10 before the tiles: 14 in all.
    column->addSpacing(4 + 10);

    m_list = new PagedTileList(CatalogueTile::Style::Catalogue, kTileAspectRatio, right);
    connect(m_list, &PagedTileList::tileClicked, this, &VideoHome::openDetail);
    connect(m_list, &PagedTileList::previousClicked, m_state, &VideoHomeState::previousPage);
    connect(m_list, &PagedTileList::nextClicked, m_state, &VideoHomeState::nextPage);
    connect(m_list, &PagedTileList::retryClicked, m_state, &VideoHomeState::retry);
    // The stretch gives the list the height that the warning row and the chips leave over.
    column->addWidget(m_list, 1);

    row->addWidget(right, 1);
    return body;
}

// The state emits busyChanged only when the value flips, so a load that overtakes another causes
// no second show, and the one ticket stored here is still the right one to hide.
void VideoHome::showBusy(bool busy)
{
    // A showing ends by itself when this page leaves the stack; the ticket
    // keeps a late end from hiding the veil of a page opened since.
    if (busy)
        m_overlayTicket = LoadingOverlayController::show(this);
    else
        LoadingOverlayController::hide(m_overlayTicket);
}

// The check comes before the page is created: a second click during a running push neither stacks
// another detail page nor leaves one without an owner. start() follows the push, so loading begins
// once the page has been handed to the navigator.
void VideoHome::openDetail(int index)
{
    if (NavigatorUtil::pushRunning(this))
        return;
    auto *detail = new VideoDetailPage(m_source, m_makePlayer, m_state->videoList(), index);
    NavigatorUtil::pushPage(this, detail);
    detail->start();
}

// Gathers the widgets that can take Tab focus, sorts them by group and then by position, and moves
// one step with wrap-around. Without any such widget the base class decides.
bool VideoHome::focusNextPrevChild(bool next)
{
    // Lower numbers come first. Groups 1 to 3 are recognised by object name, so renaming one of
    // those widgets drops it into group 4, behind the tiles.
    const auto group = [this](const QWidget *w) {
        if (appBar()->isAncestorOf(w))
            return 0;
        const QString name = w->objectName();
        if (name == QLatin1String("categoryEntry"))
            return 1;
        if (name == QLatin1String("categoryChip"))
            return 2;
        if (name == QLatin1String("catalogueTile"))
            return 3;
        return 4;
    };
    QList<QWidget *> stops;
    // The focus chain is a ring through the whole window: the walk ends on coming back to this
    // page, and isAncestorOf drops widgets outside it. Widgets with a focus proxy are skipped
    // because focus would land on the proxy instead.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy())
            stops.append(w);
    }
    if (stops.isEmpty())
        return Page::focusNextPrevChild(next);
    // The sort must be stable: within groups 0 and 4 widgets compare as equal and keep their focus
    // chain order.
    std::stable_sort(stops.begin(), stops.end(), [&](const QWidget *a, const QWidget *b) {
        const int ga = group(a);
        const int gb = group(b);
        if (ga != gb)
            return ga < gb;
        if (ga == 0 || ga == 4)
            return false; // the toolkit's own order within the bar and the rest
        // Positions are mapped to the page since the widgets may have different parents. Tiles at
        // (200, 50), (0, 90) and (0, 50) are visited as (0, 50), (200, 50), (0, 90).
        const QPoint pa = a->mapTo(this, QPoint(0, 0));
        const QPoint pb = b->mapTo(this, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QWidget *focus = QApplication::focusWidget();
    const qsizetype at = stops.indexOf(focus);
    // When the focus is on none of the stops, Tab enters at the first and Backtab at the last.
    // Otherwise going back adds size - 1, which avoids a negative index: with 5 stops, from 0 it
    // gives (0 + 4) % 5 = 4.
    qsizetype to = 0;
    if (at < 0)
        to = next ? 0 : stops.size() - 1;
    else
        to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
