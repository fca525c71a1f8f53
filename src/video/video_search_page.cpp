// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_search_page.h"

#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/theme.h"
#include "shell/navigator_util.h"
#include "video/catalogue_source.h"
#include "video/paged_tile_list.h"
#include "video/video_detail_page.h"
#include "video/video_search_page_state.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the search screen: a keyword field in the title bar above a paged list of result tiles.
// Typed text and search requests go to VideoSearchPageState, whose model, page and failure feed
// the list. Paging and retry clicks return to the same state. A clicked tile opens a detail page
// on the state's current list.
constexpr double kTileAspectRatio = 1.0;

} // namespace

// The parameter is moved into the state only after m_source has copied it; openDetail needs that
// copy later.
VideoSearchPage::VideoSearchPage(std::shared_ptr<CatalogueSource> source, PlayerFactory makePlayer, QWidget *parent)
    : Page(parent)
    , m_source(source)
    , m_makePlayer(std::move(makePlayer))
    , m_state(new VideoSearchPageState(std::move(source), this))
{
    setObjectName(QStringLiteral("videoSearchPage"));
    // Building the title widget creates m_field, which the focus proxy below needs.
    appBar()->setTitleWidget(_buildTitleWidget());
    // The page opens to be typed in: its focus goes to the keyword field.
    setFocusProxy(m_field);
    // Creates m_list, so it has to come before the connections and setModel below.
    setBody(_buildBody());
    connect(m_state, &VideoSearchPageState::pageChanged, m_list, &PagedTileList::setPage);
    connect(m_state, &VideoSearchPageState::failureChanged, this, [this] { m_list->setFailure(m_state->failure()); });
    m_list->setModel(m_state->items());
}

VideoSearchPage::~VideoSearchPage() = default;

TileGrid *VideoSearchPage::grid() const
{
    return m_list->grid();
}

PagingRow *VideoSearchPage::pagingRow() const
{
    return m_list->pagingRow();
}

QLabel *VideoSearchPage::emptyLabel() const
{
    return m_list->emptyLabel();
}

LoadFailureView *VideoSearchPage::failureView() const
{
    return m_list->failureView();
}

// Returns a holder without a parent, for the caller to place. It connects to m_state, which must
// therefore exist already.
QWidget *VideoSearchPage::_buildTitleWidget()
{
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);

    auto *box = new QWidget(holder);
    box->setObjectName(QStringLiteral("searchBox"));
    // A plain QWidget subclass or container needs this attribute to paint a background set by a
    // style sheet.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedSize(300, 40);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);

    m_searchIcon = new QToolButton(box);
    m_searchIcon->setObjectName(QStringLiteral("searchIcon"));
    // The icon is made inside the callback, so that each run draws it in the accent colour of that
    // moment.
    Theme::follow(m_searchIcon, [this] { m_searchIcon->setIcon(Icons::icon(Icons::kSearch, Theme::colors().accent)); });
    m_searchIcon->setIconSize(QSize(20, 20));
    m_searchIcon->setAutoRaise(true);
    m_searchIcon->setCursor(Qt::PointingHandCursor);
    // Clicking the icon leaves the focus, and so the cursor, in the field. The keyboard loses
    // nothing, since Return in the field starts the same search.
    m_searchIcon->setFocusPolicy(Qt::NoFocus);
    m_searchIcon->setAccessibleName(QStringLiteral("搜索"));

    m_field = new QLineEdit(box);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("请输入关键词"));
    m_field->setAccessibleName(QStringLiteral("搜索视频"));
    m_field->setFrame(false);

    row->addWidget(m_searchIcon);
    row->addWidget(m_field, 1);
    centre->addWidget(box);
    // Takes up the spare width, which keeps the fixed 300-pixel box at the leading edge.
    centre->addStretch(1);

    // The two search connections pass no text, so the keyword has to reach the state here, on
    // every change. qOverload<>() picks the search() without arguments.
    connect(m_field, &QLineEdit::textChanged, m_state, &VideoSearchPageState::setSearchText);
    connect(m_field, &QLineEdit::returnPressed, m_state, qOverload<>(&VideoSearchPageState::search));
    connect(m_searchIcon, &QToolButton::clicked, m_state, qOverload<>(&VideoSearchPageState::search));
    return holder;
}

QWidget *VideoSearchPage::_buildBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(10, 10, 10, 0);
    column->setSpacing(0);

    m_list = new PagedTileList(CatalogueTile::Style::Search, kTileAspectRatio, body);
    connect(m_list, &PagedTileList::tileClicked, this, &VideoSearchPage::openDetail);
    connect(m_list, &PagedTileList::previousClicked, m_state, &VideoSearchPageState::previousPage);
    connect(m_list, &PagedTileList::nextClicked, m_state, &VideoSearchPageState::nextPage);
    connect(m_list, &PagedTileList::retryClicked, m_state, &VideoSearchPageState::retry);
    // The list is the only item in the column and fills the height below the 10-pixel top margin.
    column->addWidget(m_list, 1);
    return body;
}

// Returns before creating anything while a push is running, so a double click opens one detail
// page. The index refers to the list passed along with it, and start() comes after the push.
void VideoSearchPage::openDetail(int index)
{
    if (NavigatorUtil::pushRunning(this))
        return;
    auto *detail = new VideoDetailPage(m_source, m_makePlayer, m_state->videoList(), index);
    NavigatorUtil::pushPage(this, detail);
    detail->start();
}
