#include "video_search_page.h"

#include "shell/app_bar.h"
#include "shell/icons.h"
#include "utils/app_config.h"
#include "shell/navigator_util.h"
#include "video/catalogue_source.h"
#include "video/load_failure_view.h"
#include "video/media_player.h"
#include "video/paging_row.h"
#include "video/tile_grid.h"
#include "video/video_detail_page.h"
#include "video/video_search_page_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double kTileAspectRatio = 1.0;

} // namespace

VideoSearchPage::VideoSearchPage(QWidget *parent)
    : Page(parent)
    , m_state(new VideoSearchPageState(this))
{
    setObjectName(QStringLiteral("videoSearchPage"));
    appBar()->setTitleWidget(_buildTitleWidget());
    setBody(_buildBody());
    connect(m_state, &VideoSearchPageState::changed, this, &VideoSearchPage::rebuild);
    rebuild();
}

VideoSearchPage::~VideoSearchPage() = default;

QWidget *VideoSearchPage::_buildTitleWidget()
{
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);

    auto *box = new QWidget(holder);
    box->setObjectName(QStringLiteral("searchBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedSize(300, 40);
    box->setStyleSheet(QStringLiteral("#searchBox { background: white; border-radius: 20px; }"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);

    m_searchIcon = new QToolButton(box);
    m_searchIcon->setObjectName(QStringLiteral("searchIcon"));
    m_searchIcon->setIcon(Icons::icon(Icons::kSearch, AppConfig::mainQColor()));
    m_searchIcon->setIconSize(QSize(20, 20));
    m_searchIcon->setAutoRaise(true);
    m_searchIcon->setCursor(Qt::PointingHandCursor);
    m_searchIcon->setFocusPolicy(Qt::NoFocus);
    m_searchIcon->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));

    m_field = new QLineEdit(box);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("请输入关键词"));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: black; }"));

    row->addWidget(m_searchIcon);
    row->addWidget(m_field, 1);
    centre->addWidget(box);
    centre->addStretch(1);

    connect(m_field, &QLineEdit::textChanged, m_state, [this](const QString &text) { m_state->searchText = text; });
    connect(m_field, &QLineEdit::returnPressed, m_state, &VideoSearchPageState::search);
    connect(m_searchIcon, &QToolButton::clicked, m_state, &VideoSearchPageState::search);
    return holder;
}

QWidget *VideoSearchPage::_buildBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(10, 10, 10, 0);
    column->setSpacing(0);

    m_results = new QStackedWidget(body);
    m_empty = new QLabel(QStringLiteral("暂无内容"), m_results);
    m_empty->setObjectName(QStringLiteral("emptyLabel"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: #999999;"));
    m_grid = new TileGrid(CatalogueTile::Style::Search, kTileAspectRatio, m_results);
    connect(m_grid, &TileGrid::tileClicked, this, &VideoSearchPage::openDetail);
    m_failure = new LoadFailureView(m_results);
    connect(m_failure, &LoadFailureView::retryClicked, m_state, &VideoSearchPageState::retry);
    m_results->addWidget(m_empty);
    m_results->addWidget(m_grid);
    m_results->addWidget(m_failure);
    column->addWidget(m_results, 1);

    m_paging = new PagingRow(body);
    connect(m_paging, &PagingRow::previousClicked, m_state, &VideoSearchPageState::previousPage);
    connect(m_paging, &PagingRow::nextClicked, m_state, &VideoSearchPageState::nextPage);
    column->addWidget(m_paging);
    return body;
}

void VideoSearchPage::rebuild()
{
    const auto &items = *m_state->videoList;
    if (m_state->failure) {
        m_failure->setReason(*m_state->failure);
        m_results->setCurrentWidget(m_failure);
    } else if (items.isEmpty()) {
        m_results->setCurrentWidget(m_empty);
    } else {
        if (m_shownItems != m_state->videoList)
            m_grid->setItems(items);
        m_results->setCurrentWidget(m_grid);
    }
    m_shownItems = m_state->videoList;
    m_paging->setState(m_state->page, items.size());
}

void VideoSearchPage::openDetail(int index)
{
    auto *detail = new VideoDetailPage(std::make_shared<RepositoryCatalogueSource>(), MediaPlayer::factory(),
                                       m_state->videoList, index);
    NavigatorUtil::pushPage(this, detail);
    detail->start();
}
