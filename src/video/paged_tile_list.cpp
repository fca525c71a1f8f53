// SPDX-License-Identifier: GPL-3.0-or-later
#include "paged_tile_list.h"

#include "video/catalogue_item_model.h"
#include "video/load_failure_view.h"
#include "video/paging_row.h"
#include "video/tile_grid.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

// Stacks the empty label, the tile grid and the failure view over a paging row and shows one of
// the three at a time. setModel(), setPage(), setFailure() and each reset of the model end in
// showContent(), which works everything out afresh from m_model, m_failure and m_page, so the
// calls may come in any order. Clicks of the children are passed on as signals of the list.
PagedTileList::PagedTileList(CatalogueTile::Style style, double aspectRatio, QWidget *parent)
    : QWidget(parent)
    , m_content(new QStackedWidget(this))
    , m_empty(new QLabel(QStringLiteral("暂无内容"), m_content))
    , m_grid(new TileGrid(style, aspectRatio, m_content))
    , m_failureView(new LoadFailureView(m_content))
    , m_paging(new PagingRow(this))
{
    setObjectName(QStringLiteral("pagedTileList"));
    m_empty->setObjectName(QStringLiteral("emptyLabel"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_content->addWidget(m_empty);
    m_content->addWidget(m_grid);
    m_content->addWidget(m_failureView);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_content, 1);
    column->addWidget(m_paging);

    connect(m_grid, &TileGrid::tileClicked, this, &PagedTileList::tileClicked);
    connect(m_paging, &PagingRow::previousClicked, this, &PagedTileList::previousClicked);
    connect(m_paging, &PagingRow::nextClicked, this, &PagedTileList::nextClicked);
    connect(m_failureView, &LoadFailureView::retryClicked, this, &PagedTileList::retryClicked);
}

void PagedTileList::setModel(CatalogueItemModel *model)
{
    // The model is not owned: the old one has to be alive still when it is replaced here. Without
    // the disconnect its resets would go on refreshing this list.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_grid->setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, &PagedTileList::showContent);
    showContent();
}

void PagedTileList::setPage(qint64 page)
{
    m_page = page;
    showContent();
}

void PagedTileList::setFailure(const std::optional<QString> &reason)
{
    m_failure = reason;
    showContent();
}

void PagedTileList::showContent()
{
    const qsizetype count = m_model ? m_model->size() : 0;
    // A reason comes before the count, so a failed page is not taken for an empty one.
    if (m_failure) {
        m_failureView->setReason(*m_failure);
        m_content->setCurrentWidget(m_failureView);
    } else if (count == 0) {
        m_content->setCurrentWidget(m_empty);
    } else {
        m_content->setCurrentWidget(m_grid);
    }
    m_paging->setState(m_page, count);
}
