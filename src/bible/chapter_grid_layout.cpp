// SPDX-License-Identifier: GPL-3.0-or-later
#include "chapter_grid_layout.h"

#include "utils/text_scale.h"

#include <cmath>

// Turns a width and a text scale into cell sizes, then works out from those same numbers how high
// a count of cells stands, where a cell lies and which cell a point hits.
ChapterGridLayout ChapterGridLayout::forWidth(double width, double textScale)
{
    ChapterGridLayout layout;
    width = std::max(0.0, width);
    const double maxCellWidth = TextScale::scaled(kMaxCellWidth, textScale);
    // The ceiling adds a column before a cell can pass its limit: at width 300 and limit 30, 300 /
    // 36 rounds up to 9 columns of (300 - 48) / 9 = 28.
    layout.columns = std::max(1, int(std::ceil(width / (maxCellWidth + kSpacing))));
    layout.cellWidth = std::max(0.0, (width - kSpacing * (layout.columns - 1)) / layout.columns);
    layout.cellHeight = layout.cellWidth / kAspectRatio;
    return layout;
}

double ChapterGridLayout::height(int cells) const
{
    const int r = rows(cells);
    return r == 0 ? 0.0 : r * cellHeight + (r - 1) * kSpacing;
}

QRectF ChapterGridLayout::cellRect(int index) const
{
    const int row = index / columns;
    const int column = index % columns;
    return QRectF(column * (cellWidth + kSpacing), row * (cellHeight + kSpacing), cellWidth, cellHeight);
}

int ChapterGridLayout::cellAt(const QPointF &point, int cells) const
{
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int column = int(point.x() / (cellWidth + kSpacing));
    const int row = int(point.y() / (cellHeight + kSpacing));
    if (column >= columns)
        return -1;
    const int index = row * columns + column;
    // A point in a gap divides into the cell before it; the rectangle check turns it away.
    if (index >= cells || !cellRect(index).contains(point))
        return -1;
    return index;
}
