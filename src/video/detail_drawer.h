// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"
#include "shell/side_drawer.h"
#include "video/state_toggle.h"

#include <QList>
#include <QPointer>

#include <optional>

class IntroView;
class PlaylistView;
class QStackedWidget;
class QToolButton;

// The detail screen's end drawer, 400 wide, sliding in from the right edge
// over a dimmed screen; a tap on the dimmed part closes it. Escape is the
// screen's: its first press closes the drawer. It shows either the
// loop-mode switch above the playlist, or the item's intro. Widgets of the
// screen given as pass-through are cut out of the drawer: they stay visible
// and take their own clicks while it is open.
//
// For the keys the drawer is modal: it opens with the focus on the entry
// being played (or in the intro), Tab goes round its own controls, and the
// focus goes back to where it was when it closes. Keys it has no use for
// (Escape, the player's keys) go on to the screen.
class DetailDrawer : public SideDrawer
{
    Q_OBJECT

public:
    explicit DetailDrawer(QWidget *parent);

    static constexpr int kWidth = 400;

    void setShowIntro(bool showIntro);
    void setLoopMode(qint64 loopMode);
    void setPlaylist(const QList<NewVideoListModel> &items, qint64 currentIndex);
    void setIntro(const std::optional<QString> &body);
    void setPassThrough(const QList<QWidget *> &widgets);
    // Opens the drawer; withFocus (opened from the keys) moves the focus
    // into it, else the screen keeps the keys until Tab enters the drawer.
    void openWith(bool withFocus);
    // The focus into the drawer: on the entry being played, or the intro.
    void focusInside();

    QToolButton *loopSwitch() const { return m_loopSwitch; }
    PlaylistView *playlist() const { return m_playlist; }
    IntroView *intro() const { return m_intro; }
    bool showsIntro() const;

Q_SIGNALS:
    void loopSwitchClicked();
    void entryClicked(int index);

protected:
    void opening() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMask();

    QStackedWidget *m_pages;
    QWidget *m_playlistPane;
    StateToggle *m_loopSwitch;
    PlaylistView *m_playlist;
    IntroView *m_intro;
    std::optional<QString> m_introBody;
    bool m_introSet = false;
    bool m_focusOnOpen = true;
    QList<QPointer<QWidget>> m_passThrough;
};
