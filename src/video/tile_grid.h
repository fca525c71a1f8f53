// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/catalogue_tile.h"
#include "video/grid_geometry.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

class QAbstractItemModel;

// A scrolling grid of catalogue tiles over a list model (the roles of
// CatalogueItemModel): cells at most 200 wide, 6 apart, with the screen's
// width-to-height ratio. A tile is made, and its cover asked for, when its
// row comes into view or is the next row below the view; tiles are kept and
// refilled when the model is reset to a new page, so paging does not build
// widgets anew.
//
// The grid decides itself whether its scroll bar shows, from its own size
// alone: with the bar whenever the items would need scrolling with or
// without it. Left to the scroll area, a bar that narrows the cells just
// enough for the rows to fit would hide, widen the cells, show again, and
// so on for ever.
class TileGrid : public QScrollArea
{
    Q_OBJECT

public:
    TileGrid(CatalogueTile::Style style, double aspectRatio, QWidget *parent = nullptr);

    static constexpr int kMaxCellWidth = 200;
    static constexpr int kSpacing = 6;

    void setModel(QAbstractItemModel *model);
    int count() const { return m_count; }
    // The tile of an item, or nothing while its row has not come near the
    // view.
    CatalogueTile *tileAt(int index) const;
    GridGeometry geometry() const { return m_grid; }

Q_SIGNALS:
    void tileClicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refill();
    void layoutTiles();
    void fillNearView();
    void fillRows(bool firstRowOnly);

    CatalogueTile::Style m_style;
    double m_aspectRatio;
    QWidget *m_canvas;
    QPointer<QAbstractItemModel> m_model;
    // By item; a null entry has not been needed yet. A tile keeps its widget
    // across pages and is filled anew when it comes near the view.
    QList<CatalogueTile *> m_tiles;
    QList<bool> m_filled;
    GridGeometry m_grid;
    int m_count = 0;
    bool m_laying = false;
    QTimer m_settled;
};
