// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QWidget>

class NetworkImageView;

// One catalogue item in a grid: the cover (200 × 130 at most, scaled to
// cover, corners of radius 5), then the title and, on the catalogue screen,
// the summary, each one whole line cut with an ellipsis. The cover scales
// with the cell and keeps its 200:130 shape; it gives up height first when
// the cell is too short for it and the lines below, so the lines are never
// cut through. The search screen's variant frames
// the cover in blue and shows only the title, in grey. An item without a
// cover shows the image view's failure placeholder; one without a title or
// summary shows an empty line, so every tile of a grid lines up. The lines'
// text grows with the window's text scale (TextScale); the cell does not.
class CatalogueTile : public QWidget
{
    Q_OBJECT

public:
    enum class Style { Catalogue, Search };

    explicit CatalogueTile(Style style, QWidget *parent = nullptr);

    static constexpr int kCoverWidth = 200;
    static constexpr int kCoverHeight = 130;

    void setItem(const NewVideoListModel &item, int index);
    void setContent(const QString &img, const QString &title, const QString &summary, int index);
    int index() const { return m_index; }
    QString title() const { return m_title; }
    QString summary() const { return m_summary; }
    // Where the parts are drawn at the tile's present size; the summary's is
    // empty on the search screen.
    QRect coverRect() const;
    QRect titleRect() const;
    QRect summaryRect() const;
    NetworkImageView *cover() const { return m_cover; }
    // The lines' fonts, at the window's text scale.
    QFont titleFont() const;
    QFont summaryFont() const;

Q_SIGNALS:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Parts
    {
        QRect cover;
        QRect title;
        QRect summary;
    };
    Parts layoutParts() const;

    Style m_style;
    NetworkImageView *m_cover;
    QString m_title;
    QString m_summary;
    int m_index = -1;
    bool m_pressed = false;
};
