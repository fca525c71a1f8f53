// SPDX-License-Identifier: GPL-3.0-or-later
#include "tile_grid.h"

#include "video/catalogue_item_model.h"

#include <QAbstractItemModel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

TileGrid::TileGrid(CatalogueTile::Style style, double aspectRatio, QWidget *parent)
    : QScrollArea(parent)
    , m_style(style)
    , m_aspectRatio(aspectRatio)
    , m_canvas(new QWidget)
{
    setObjectName(QStringLiteral("tileGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    m_canvas->setObjectName(QStringLiteral("tileCanvas"));
    m_canvas->setAutoFillBackground(false);
    setWidget(m_canvas);
    viewport()->setObjectName(QStringLiteral("tileViewport"));
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillRows(false); });
    // What is in view is known once the screen's layouts have settled: a new
    // page often brings a new chip row above the grid, whose height the
    // layouts apply only after the page has been filled.
    m_settled.setSingleShot(true);
    m_settled.setInterval(0);
    connect(&m_settled, &QTimer::timeout, this, [this] { fillRows(false); });
}

CatalogueTile *TileGrid::tileAt(int index) const
{
    return index >= 0 && index < m_count && m_filled.at(index) ? m_tiles.at(index) : nullptr;
}

void TileGrid::setModel(QAbstractItemModel *model)
{
    // The pointer is null if the old model has been destroyed, and its connections went with it.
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
    if (m_tiles.size() < m_count)
        m_tiles.resize(m_count, nullptr);
    m_filled.fill(false, m_tiles.size());
    for (CatalogueTile *tile : std::as_const(m_tiles)) {
        if (tile)
            tile->hide();
    }
    // A new page starts at its top; nothing is filled on the way there.
    m_laying = true;
    verticalScrollBar()->setValue(0);
    m_laying = false;
    layoutTiles();
}

void TileGrid::fillNearView()
{
    // The first row is in view whatever the final height; it is filled at
    // once so that the page shows without a blank frame.
    fillRows(true);
    m_settled.start();
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutTiles();
}

void TileGrid::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    layoutTiles();
}

void TileGrid::layoutTiles()
{
    // Setting the bar's policy lays the viewport out again, which comes back
    // here through resizeEvent.
    if (m_laying)
        return;
    m_laying = true;
    const int width = std::max(contentsRect().width(), 1);
    const int height = contentsRect().height();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const GridGeometry wide = GridGeometry::forWidth(width, kMaxCellWidth, kSpacing, m_aspectRatio);
    const GridGeometry narrow = GridGeometry::forWidth(width - barWidth, kMaxCellWidth, kSpacing, m_aspectRatio);
    const bool bar = wide.height(m_count) > height || narrow.height(m_count) > height;
    setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_grid = bar ? narrow : wide;
    m_canvas->resize(bar ? width - barWidth : width, std::max(m_grid.height(m_count), 1));
    for (int i = 0; i < m_count; ++i) {
        if (m_filled.at(i))
            m_tiles.at(i)->setGeometry(QRect(m_grid.origin(i), m_grid.cell));
    }
    m_laying = false;
    fillNearView();
}

void TileGrid::fillRows(bool firstRowOnly)
{
    if (m_count == 0 || !m_model || m_laying || !isVisible())
        return;
    const int rowHeight = m_grid.cell.height() + m_grid.spacing;
    if (rowHeight <= 0)
        return;
    const int top = verticalScrollBar()->value();
    const int bottom = top + std::max(viewport()->height(), contentsRect().height()) - 1;
    const int firstRow = top / rowHeight;
    // The rows in view, and the next one below them.
    const int lastRow = firstRowOnly ? firstRow : bottom / rowHeight + 1;
    const int first = std::min(m_count, firstRow * m_grid.columns);
    const int end = std::min(m_count, (lastRow + 1) * m_grid.columns);
    for (int i = first; i < end; ++i) {
        if (m_filled.at(i))
            continue;
        CatalogueTile *&tile = m_tiles[i];
        if (!tile) {
            tile = new CatalogueTile(m_style, m_canvas);
            connect(tile, &CatalogueTile::clicked, this, &TileGrid::tileClicked);
        }
        const QModelIndex index = m_model->index(i, 0);
        tile->setContent(index.data(CatalogueItemModel::ImageRole).toString(),
                         index.data(CatalogueItemModel::TitleRole).toString(),
                         index.data(CatalogueItemModel::SummaryRole).toString(), i);
        tile->setGeometry(QRect(m_grid.origin(i), m_grid.cell));
        tile->show();
        m_filled[i] = true;
    }
}
