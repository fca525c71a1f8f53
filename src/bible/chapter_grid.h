#pragma once

#include "bible/chapter_grid_layout.h"

#include <QWidget>

// The current book's chapters as a grid of cells; it takes exactly the
// height of its rows and does not scroll.
class ChapterGrid : public QWidget
{
    Q_OBJECT

public:
    explicit ChapterGrid(QWidget *parent = nullptr);

    void setChapters(int count, int selected);
    int count() const { return m_count; }
    int selected() const { return m_selected; }
    QRect cellRect(int index) const;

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
};
