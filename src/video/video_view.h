// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class Player;
class QLabel;
class QSlider;
class QToolButton;
class StateToggle;

// The player's view: the player's picture when it decodes one (fitted,
// black around it), black otherwise, with transport
// controls of its own along the bottom: 10-second steps back and forward,
// play and pause, the next item, a seek bar with the time, and the volume.
// Each control is a Tab stop (a click leaves the focus where it was, so
// that the screen's keys go on working after a click); play and pause is a
// toggle that is on while the player plays. The controls
// send their intents to the player and follow its signals; the view never
// outlives its use of the player (the player belongs to the screen's state,
// which outlives the view's widgets).
class VideoView : public QWidget
{
    Q_OBJECT

public:
    explicit VideoView(Player *player, QWidget *parent = nullptr);
    QToolButton *muteButton() const { return m_mute; }

    static constexpr qint64 kStepMs = 10000;

    QToolButton *playPauseButton() const;
    QToolButton *nextButton() const { return m_next; }
    QSlider *seekBar() const { return m_seek; }
    QSlider *volumeSlider() const { return m_volume; }
    // The controls in their Tab order.
    QList<QWidget *> controls() const;

Q_SIGNALS:
    // The next-item button: the screen decides what comes next.
    void nextClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPosition(qint64 positionMs, qint64 durationMs);
    void showPlaying(bool playing);
    void step(qint64 deltaMs);

    Player *m_player;
    StateToggle *m_playPause = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_back10 = nullptr;
    QToolButton *m_forward10 = nullptr;
    QToolButton *m_mute = nullptr;
    QSlider *m_seek = nullptr;
    QSlider *m_volume = nullptr;
    QLabel *m_time = nullptr;
    bool m_dragging = false;
};
