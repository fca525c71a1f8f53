// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/text_row.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <array>
#include <limits>
#include <optional>
#include <vector>

// Draws a verse item: the title (bold, two sizes larger, 10 above and 6
// below), then the verse text with 6 below it; red accent when selected, a
// main-colour shade while the pointer is over the verse.
class VerseDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VerseDelegate(QObject *parent = nullptr);

    void setFontSize(double size);
    double fontSize() const { return m_fontSize; }
    // The parallel column's text size is the verse text's plus an offset of
    // its own (ParallelColumn::sizeOffset), so that it follows the text's.
    void setSecondSizeOffset(double offset) { m_secondSizeOffset = offset; }
    double secondFontSize() const { return m_fontSize + m_secondSizeOffset; }
    // Windows this wide show the parallel column beside the verse; narrower
    // ones under it.
    static constexpr int kSideBySideWidth = 900;
    static constexpr int kColumnGap = 16;
    // Items are measured and painted at this widget's width (the view's
    // viewport), not at whatever rect a caller hands in.
    void setWidthSource(QWidget *viewport) { m_viewport = viewport; }
    void clearCache();
    void setHoveredRow(int row) { m_hoveredRow = row; }
    // Verses first to last get a soft background; 0, 0 marks none.
    void setMarkedVerses(qint64 first, qint64 last)
    {
        m_markedFirst = first;
        m_markedLast = last;
    }
    bool isMarked(const QModelIndex &index) const;
    // The place in Item::names of the name under a point of an item, or -1.
    int nameAt(const QModelIndex &index, const QRect &itemRect, const QPoint &pos) const;
    // Only the rows from first up to end are laid out for their height; the
    // others are given an estimated one (see VerseListView::doItemsLayout).
    void setMeasuredRows(int first, int end)
    {
        m_measuredFrom = first;
        m_measuredRows = end;
    }
    void measureAllRows() { setMeasuredRows(0, std::numeric_limits<int>::max()); }
    int measuredFrom() const { return m_measuredFrom; }
    int measuredRows() const { return m_measuredRows; }
    bool measuresAll(int rowCount) const { return m_measuredFrom == 0 && m_measuredRows >= rowCount; }
    // A row's height with its text laid out, whatever the measured rows.
    int measuredHeight(const QModelIndex &index) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The part of an item rect that belongs to the verse row (below its title).
    QRect verseRect(const QRect &itemRect, const QModelIndex &index) const;
    // Whether a point lies on the note mark after a verse's text.
    bool isOnNoteMark(const QRect &itemRect, const QModelIndex &index, const QPoint &point) const;
    // The mark after the text of a verse with a note.
    static QString noteMark() { return QStringLiteral(" \u203B"); }

    static constexpr int kSidePadding = 10;

private:
    struct Cached
    {
        TextRow title;
        TextRow verse;
        TextRow second;       // the parallel column, beside or under the verse
        bool hasTitle = false;
        bool hasSecond = false;
        bool side = false;    // the column beside the verse, not under it
        bool selected = false;
        bool hovered = false; // a selected verse takes another red under the hover band
        int highlight = -1;   // and another on each highlight
        int scheme = -1;      // the colours are the theme's of the time
        bool noted = false;
        double width = -1;
    };
    Cached &cached(const QModelIndex &index, double width) const;
    // The verse with its parallel column: what a click selects and the
    // marks cover.
    static double blockHeight(const Cached &c);
    bool sideBySide() const;
    double textWidth(const QRect &itemRect) const;

    QSize estimatedSize(const QModelIndex &index, double width) const;
    QSize measuredSize(const QModelIndex &index, double width) const;

    // The metrics behind estimated heights, taken once per text size.
    struct EstimateMetrics
    {
        double charWidth = 0; // a Han character is about one em wide
        double lineSpacing = 0;
        // A section title's, by the face its text takes; negative until
        // first asked for.
        std::array<double, 3> titleLineSpacing{-1, -1, -1};
    };
    EstimateMetrics &estimateMetrics() const;

    double m_fontSize = 16.0;
    double m_secondSizeOffset = 0.0;
    mutable std::optional<EstimateMetrics> m_estimate;
    int m_hoveredRow = -1;
    qint64 m_markedFirst = 0;
    qint64 m_markedLast = 0;
    int m_measuredFrom = 0;
    int m_measuredRows = std::numeric_limits<int>::max();
    QPointer<QWidget> m_viewport;
    mutable std::vector<Cached> m_cache;
};
