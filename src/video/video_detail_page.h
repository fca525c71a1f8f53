// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/page.h"
#include "net/protocol/models.h"
#include "video/player.h"

#include <QList>

#include <memory>

class AudioDisc;
class CatalogueSource;
class DetailDrawer;
class LoadFailureView;
class DetailOverlayText;
class QPushButton;
class QToolButton;
class VideoDetailPageState;
class VideoView;

// The media detail and playback screen. It plays the item at index of the
// opening screen's list (the same list object, its playlist), under a
// transparent title bar with the rate button, "选集" (playlist) and "剧透"
// (intro); audio items show a turning cover disc over the black video view.
// Keys: space play/pause, ←/→ 10 s back/forward, ↑/↓ volume, M mute,
// N/P next/previous item, [ / ] rate down/up, Escape closes the drawer and
// then the screen; a short text shows what a key did. Video items can show
// their picture ("画面"). The display stays awake while it is open.
//
// Every control is a Tab stop, the screen itself (the player's keys) before
// the first; Enter and Space press a focused button, the arrows on the bar
// and the transport row stay the player's, a focused slider takes its own.
// A click leaves the focus where it was, so that Space pauses after one.
//
// Whoever creates the screen gives it the catalogue source its records come
// from and the kind of player it plays with, and calls start() once the
// screen is placed.
class VideoDetailPage : public Page
{
    Q_OBJECT

public:
    VideoDetailPage(std::shared_ptr<CatalogueSource> source, const PlayerFactory &makePlayer,
                    std::shared_ptr<QList<NewVideoListModel>> videoList, qint64 index, QWidget *parent = nullptr);
    ~VideoDetailPage() override;

    // Keeps the display awake and loads the item the screen was opened at.
    void start();

    VideoDetailPageState *state() const { return m_state; }
    VideoView *videoView() const { return m_videoView; }
    AudioDisc *audioDisc() const { return m_disc; }
    DetailDrawer *drawer() const { return m_drawer; }
    QPushButton *rateButton() const { return m_rate; }
    QPushButton *playlistButton() const { return m_playlistButton; }
    QPushButton *introButton() const { return m_introButton; }
    LoadFailureView *failureView() const { return m_failure; }
    // "画面": shown for video items only.
    QPushButton *pictureButton() const { return m_pictureButton; }
    DetailOverlayText *keyOverlay() const { return m_keyOverlay; }
    DetailOverlayText *resumeNotice() const { return m_resumeNotice; }

    void setCanGoBack(bool canGoBack) override;
    // The player's keys (and Escape): true when the key was one of them.
    bool playerKey(QKeyEvent *event);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *_buildBody();
    QWidget *playerWidget();
    void rightDrawer();
    void showCurrentItem();
    void showDisc();
    void showFailure();
    void showPicture();
    void setupKeys();
    void takeKeys();

    VideoDetailPageState *m_state;
    VideoView *m_videoView = nullptr;
    AudioDisc *m_disc = nullptr;
    LoadFailureView *m_failure = nullptr;
    DetailDrawer *m_drawer = nullptr;
    QToolButton *m_back = nullptr;
    QPushButton *m_rate = nullptr;
    QPushButton *m_playlistButton = nullptr;
    QPushButton *m_introButton = nullptr;
    QPushButton *m_pictureButton = nullptr;
    DetailOverlayText *m_keyOverlay = nullptr;
    DetailOverlayText *m_resumeNotice = nullptr;
};
