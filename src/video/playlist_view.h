// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QList>
#include <QScrollArea>

// The playlist of the detail screen: one entry per item (cover 100 × 50,
// title and summary in white), the entry being played on a main-colour band
// at 30 % opacity. A tap on an entry is reported; the drawer stays open.
// The entry being played is scrolled into view whenever it changes (the
// list going on by itself, a key) and when the list comes on screen.
class PlaylistView : public QScrollArea
{
    Q_OBJECT

public:
    explicit PlaylistView(QWidget *parent = nullptr);

    static constexpr int kEntryHeight = 66;

    void setItems(const QList<NewVideoListModel> &items, qint64 currentIndex);
    QWidget *entryAt(int index) const { return m_entries.value(index); }
    int count() const { return int(m_entries.size()); }

Q_SIGNALS:
    void entryClicked(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void revealCurrent();

    QWidget *m_list;
    QList<NewVideoListModel> m_items;
    QList<QWidget *> m_entries;
    qint64 m_current = -1;
};
