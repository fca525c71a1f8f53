// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/chapter_grid_layout.h"

#include <QScrollArea>
#include <QWidget>

// The current book's chapters as a grid of cells, as high as its rows. A
// keyboard cursor marks the cell that Enter or Space opens; it is drawn only
// while the grid's box has the focus.
class ChapterGrid : public QWidget
{
    Q_OBJECT

public:
    explicit ChapterGrid(QWidget *parent = nullptr);

    void setChapters(int count, int selected);
    int count() const { return m_count; }
    int selected() const { return m_selected; }
    QRect cellRect(int index) const;
    int columns() const;
    // The 0-based cell of the keyboard cursor.
    int cursorCell() const { return m_cursor; }
    void setCursorCell(int cell);
    void setCursorShown(bool shown);
    // The numbers and the cells' width limit follow the window's text scale.
    void setTextScale(double factor);
    double textScale() const { return m_textScale; }
    ChapterGridLayout layoutForWidth(int width) const { return ChapterGridLayout::forWidth(width, m_textScale); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The label of the clicked cell, read as an integer.
    void chapterClicked(int chapter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_count = 0;
    int m_selected = 0;
    int m_cursor = 0;
    bool m_cursorShown = false;
    double m_textScale = 1.0;
};

// The box the chapter grid lives in. It is exactly as high as the grid while
// the grid fits under its height cap, and then looks like the bare grid;
// a taller grid scrolls inside the box (wheel, scroll bar, keys). The
// selected chapter's cell is kept in view whenever the chapter, the book or
// the box's size changes.
class ChapterGridArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit ChapterGridArea(QWidget *parent = nullptr);

    ChapterGrid *grid() const { return m_grid; }
    void setChapters(int count, int selected);
    // The most the box may take; a taller grid scrolls.
    void setHeightCap(int height);
    int heightCap() const { return m_cap; }
    void setTextScale(double factor);
    // Scrolls the box so that the selected cell shows whole.
    void revealSelected();
    void revealCell(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A key press the box used to scroll: it goes no further up, so whoever
    // listens to the reader's keys hears it here.
    void keyPressUsed(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Moves the keyboard cursor for an arrow, Home or End key; whether the key was one.
    bool moveCursor(int key);
    void announceCursor();

    ChapterGrid *m_grid;
    int m_cap = QWIDGETSIZE_MAX;
};
