// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>

#include <algorithm>
#include <cmath>

// A grid whose cells are at most maxExtent wide: as many columns as are
// needed for no cell to exceed it, cells sharing the width equally, the
// height following from the width-to-height ratio.
struct GridGeometry
{
    int columns = 1;
    QSize cell;
    int spacing = 0;

    static GridGeometry forWidth(int width, int maxExtent, int spacing, double aspectRatio)
    {
        GridGeometry g;
        g.spacing = spacing;
        width = std::max(width, 1);
        g.columns = std::max(1, int(std::ceil(double(width) / double(maxExtent + spacing))));
        const double cellWidth = std::max(0.0, double(width - spacing * (g.columns - 1)) / g.columns);
        g.cell = QSize(int(cellWidth), int(cellWidth / aspectRatio));
        return g;
    }

    int rows(int count) const { return count <= 0 ? 0 : (count + columns - 1) / columns; }
    int height(int count) const
    {
        const int r = rows(count);
        return r == 0 ? 0 : r * cell.height() + (r - 1) * spacing;
    }
    QPoint origin(int index) const
    {
        return {(index % columns) * (cell.width() + spacing), (index / columns) * (cell.height() + spacing)};
    }
};
