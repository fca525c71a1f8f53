// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QWidget>

class NetworkImageView;
class PlaylistView;

// One item of the playlist, 66 high, inset 10 left and right and 8 above
// and below: the cover, then the title and the summary. The entry being
// played lies on the current-item band. Of all the entries only one is a
// Tab stop (the one the keys are on); the arrows move along the list and
// Enter or Space picks, as a tap does. A screen reader hears a list item
// named by the title, selected while it is the one being played.
class PlaylistEntry : public QWidget
{
    Q_OBJECT

public:
    PlaylistEntry(const NewVideoListModel &item, int index, PlaylistView *view, QWidget *parent);

    int index() const { return m_index; }
    QString title() const { return m_title; }
    QString summary() const { return m_summary; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    // What a tap does.
    void pick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_title;
    QString m_summary;
    int m_index;
    PlaylistView *m_view;
    NetworkImageView *m_cover = nullptr;
    bool m_current = false;
};
