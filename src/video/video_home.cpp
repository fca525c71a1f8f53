#include "video_home.h"

#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/navigator_util.h"
#include "video/category_chips.h"
#include "video/category_column.h"
#include "video/catalogue_source.h"
#include "video/load_failure_view.h"
#include "video/media_player.h"
#include "video/paging_row.h"
#include "video/tile_grid.h"
#include "video/video_detail_page.h"
#include "video/video_home_state.h"
#include "video/video_search_page.h"
#include "video/warning_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double kTileAspectRatio = 0.92;

} // namespace

VideoHome::VideoHome(QWidget *parent)
    : VideoHome(nullptr, parent)
{
}

VideoHome::VideoHome(std::unique_ptr<Connectivity> connectivity, QWidget *parent)
    : Page(parent)
    , m_state(new VideoHomeState(std::move(connectivity), this))
{
    setObjectName(QStringLiteral("videoHome"));
    appBar()->setTitle(QStringLiteral("视频中心"));
    QToolButton *search = appBar()->addIconAction(Icons::kSearch, QStringLiteral("搜索"));
    search->setObjectName(QStringLiteral("searchAction"));
    appBar()->addSpacing(20);
    connect(search, &QToolButton::clicked, this, [this] { NavigatorUtil::pushPage(this, new VideoSearchPage); });

    setBody(_buildBody());
    m_state->loadingOwner = this;
    connect(m_state, &VideoHomeState::changed, this, &VideoHome::rebuild);
    rebuild();
    m_state->start();
}

VideoHome::~VideoHome() = default;

QWidget *VideoHome::_buildBody()
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_column = new CategoryColumn(body);
    connect(m_column, &CategoryColumn::categoryClicked, m_state, [this](qint64 aid) { m_state->_changeAid(aid); });
    row->addWidget(m_column);

    auto *right = new QWidget(body);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);

    m_warning = new WarningRow(right);
    column->addWidget(m_warning);

    m_chips = new CategoryChips(right);
    connect(m_chips, &CategoryChips::categoryClicked, m_state, [this](qint64 bid) { m_state->_getDataByBid(bid); });
    column->addSpacing(4);
    column->addWidget(m_chips);
    column->addSpacing(4 + 10);

    m_items = new QStackedWidget(right);
    m_empty = new QLabel(QStringLiteral("暂无内容"), m_items);
    m_empty->setObjectName(QStringLiteral("emptyLabel"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: #999999;"));
    m_grid = new TileGrid(CatalogueTile::Style::Catalogue, kTileAspectRatio, m_items);
    connect(m_grid, &TileGrid::tileClicked, this, &VideoHome::openDetail);
    m_failure = new LoadFailureView(m_items);
    connect(m_failure, &LoadFailureView::retryClicked, m_state, &VideoHomeState::retry);
    m_items->addWidget(m_empty);
    m_items->addWidget(m_grid);
    m_items->addWidget(m_failure);
    column->addWidget(m_items, 1);

    m_paging = new PagingRow(right);
    connect(m_paging, &PagingRow::previousClicked, m_state, &VideoHomeState::previousPage);
    connect(m_paging, &PagingRow::nextClicked, m_state, &VideoHomeState::nextPage);
    column->addWidget(m_paging);

    row->addWidget(right, 1);
    return body;
}

void VideoHome::rebuild()
{
    m_warning->setVisible(m_state->isOffline());
    m_column->setCategories(m_state->firstCategoryList, m_state->aid);
    m_chips->setCategories(m_state->secondCategoryList, m_state->bid);
    const auto &items = *m_state->videoList;
    if (m_state->failure) {
        m_failure->setReason(*m_state->failure);
        m_items->setCurrentWidget(m_failure);
    } else if (items.isEmpty()) {
        m_items->setCurrentWidget(m_empty);
    } else {
        if (m_shownItems != m_state->videoList)
            m_grid->setItems(items);
        m_items->setCurrentWidget(m_grid);
    }
    m_shownItems = m_state->videoList;
    m_paging->setState(m_state->page, items.size());
}

void VideoHome::openDetail(int index)
{
    auto *detail = new VideoDetailPage(std::make_shared<RepositoryCatalogueSource>(), MediaPlayer::factory(),
                                       m_state->videoList, index);
    NavigatorUtil::pushPage(this, detail);
    detail->start();
}
