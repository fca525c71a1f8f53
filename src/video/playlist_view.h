// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QList>
#include <QScrollArea>

class PlaylistEntry;

// The playlist of the detail screen: one entry per item (cover 100 × 50,
// title and summary in white), the entry being played on a main-colour band
// at 30 % opacity. A tap on an entry is reported; the drawer stays open.
// The entry being played is scrolled into view whenever it changes (the
// list going on by itself, a key) and when the list comes on screen.
//
// From the keys the list is one Tab stop: ↑/↓, Page Up/Down, Home and End
// move the focus along it, Enter and Space pick the entry (as a tap). While
// the focus is elsewhere, the stop follows the entry being played.
class PlaylistView : public QScrollArea
{
    Q_OBJECT

public:
    explicit PlaylistView(QWidget *parent = nullptr);

    static constexpr int kEntryHeight = 66;

    void setItems(const QList<NewVideoListModel> &items, qint64 currentIndex);
    QWidget *entryAt(int index) const;
    int count() const { return int(m_entries.size()); }
    // The entry the keys are on (the list's Tab stop); -1 when empty.
    int focusIndex() const { return m_focusIndex; }
    // Puts the focus on the entry being played (the first without one).
    void focusCurrent();
    // Moves the Tab stop, and the focus with it, to the entry at index.
    void focusEntry(int index);
    // Entries a page holds, for Page Up/Down.
    int entriesPerPage() const;

Q_SIGNALS:
    void entryClicked(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void revealCurrent();
    void setTabStop(int index);

    QWidget *m_list;
    QList<NewVideoListModel> m_items;
    QList<PlaylistEntry *> m_entries;
    qint64 m_current = -1;
    int m_focusIndex = -1;
};
