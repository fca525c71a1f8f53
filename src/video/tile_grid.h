// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/catalogue_tile.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QAbstractItemModel;

// A scrolling grid of catalogue tiles over a list model (the roles of
// CatalogueItemModel): cells at most 200 wide, 6 apart, with the screen's
// width-to-height ratio. Tiles are kept and refilled when the model is
// reset to a new page, so paging does not build widgets anew.
class TileGrid : public QScrollArea
{
    Q_OBJECT

public:
    TileGrid(CatalogueTile::Style style, double aspectRatio, QWidget *parent = nullptr);

    static constexpr int kMaxCellWidth = 200;
    static constexpr int kSpacing = 6;

    void setModel(QAbstractItemModel *model);
    int count() const { return m_count; }
    CatalogueTile *tileAt(int index) const;

Q_SIGNALS:
    void tileClicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refill();
    void layoutTiles();

    CatalogueTile::Style m_style;
    double m_aspectRatio;
    QWidget *m_canvas;
    QPointer<QAbstractItemModel> m_model;
    QList<CatalogueTile *> m_tiles;
    int m_count = 0;
};
