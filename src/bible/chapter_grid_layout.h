// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

// The chapter grid's geometry: cells at most 30 wide, 6 apart in both
// directions, width to height 1.25, as many columns as needed to keep cells
// within their maximum width. A text scale above 1 widens the cells' limit
// with the numbers in them; the spacing and the shape stay.
struct ChapterGridLayout
{
    static constexpr double kMaxCellWidth = 30.0;
    static constexpr double kSpacing = 6.0;
    static constexpr double kAspectRatio = 1.25;

    int columns = 1;
    double cellWidth = 0;
    double cellHeight = 0;

    static ChapterGridLayout forWidth(double width, double textScale = 1.0);
    int rows(int cells) const { return cells <= 0 ? 0 : (cells + columns - 1) / columns; }
    double height(int cells) const;
    QRectF cellRect(int index) const;
    // The cell under a point, or -1.
    int cellAt(const QPointF &point, int cells) const;
};
