// SPDX-License-Identifier: GPL-3.0-or-later
#include "tile_grid.h"

#include "video/catalogue_item_model.h"
#include "video/grid_geometry.h"

#include <QAbstractItemModel>
#include <QResizeEvent>
#include <QScrollBar>

TileGrid::TileGrid(CatalogueTile::Style style, double aspectRatio, QWidget *parent)
    : QScrollArea(parent)
    , m_style(style)
    , m_aspectRatio(aspectRatio)
    , m_canvas(new QWidget)
{
    setObjectName(QStringLiteral("tileGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    m_canvas->setObjectName(QStringLiteral("tileCanvas"));
    m_canvas->setAutoFillBackground(false);
    setWidget(m_canvas);
    viewport()->setObjectName(QStringLiteral("tileViewport"));
    viewport()->setAutoFillBackground(false);
}

CatalogueTile *TileGrid::tileAt(int index) const
{
    return index >= 0 && index < m_count ? m_tiles.at(index) : nullptr;
}

void TileGrid::setModel(QAbstractItemModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        // Pages arrive as resets; any finer change refills the grid too.
        connect(model, &QAbstractItemModel::modelReset, this, &TileGrid::refill);
        connect(model, &QAbstractItemModel::layoutChanged, this, &TileGrid::refill);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TileGrid::refill);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TileGrid::refill);
        connect(model, &QAbstractItemModel::dataChanged, this, &TileGrid::refill);
    }
    refill();
}

void TileGrid::refill()
{
    m_count = m_model ? m_model->rowCount() : 0;
    while (m_tiles.size() < m_count) {
        auto *tile = new CatalogueTile(m_style, m_canvas);
        connect(tile, &CatalogueTile::clicked, this, &TileGrid::tileClicked);
        m_tiles.append(tile);
    }
    for (int i = 0; i < m_tiles.size(); ++i) {
        CatalogueTile *tile = m_tiles.at(i);
        if (i < m_count) {
            const QModelIndex index = m_model->index(i, 0);
            tile->setContent(index.data(CatalogueItemModel::ImageRole).toString(),
                             index.data(CatalogueItemModel::TitleRole).toString(),
                             index.data(CatalogueItemModel::SummaryRole).toString(), i);
            tile->show();
        } else {
            tile->hide();
        }
    }
    layoutTiles();
    verticalScrollBar()->setValue(0);
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutTiles();
}

void TileGrid::layoutTiles()
{
    const int width = viewport()->width();
    const GridGeometry grid = GridGeometry::forWidth(width, kMaxCellWidth, kSpacing, m_aspectRatio);
    m_canvas->resize(width, std::max(grid.height(m_count), 1));
    for (int i = 0; i < m_count; ++i)
        m_tiles.at(i)->setGeometry(QRect(grid.origin(i), grid.cell));
}
