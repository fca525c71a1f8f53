#include "tile_grid.h"

#include "video/grid_geometry.h"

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
    m_canvas->setAutoFillBackground(false);
    setWidget(m_canvas);
    viewport()->setAutoFillBackground(false);
}

CatalogueTile *TileGrid::tileAt(int index) const
{
    return index >= 0 && index < m_count ? m_tiles.at(index) : nullptr;
}

void TileGrid::setItems(const QList<NewVideoListModel> &items)
{
    m_count = int(items.size());
    while (m_tiles.size() < m_count) {
        auto *tile = new CatalogueTile(m_style, m_canvas);
        connect(tile, &CatalogueTile::clicked, this, &TileGrid::tileClicked);
        m_tiles.append(tile);
    }
    for (int i = 0; i < m_tiles.size(); ++i) {
        CatalogueTile *tile = m_tiles.at(i);
        if (i < m_count) {
            tile->setItem(items.at(i), i);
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
