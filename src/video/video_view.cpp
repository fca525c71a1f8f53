// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_view.h"

#include "shell/icons.h"
#include "video/player.h"
#include "video/state_toggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Draws the player's picture on black and keeps a bar of transport controls in step with the
// player. Control runs in a loop: buttons and sliders call the player, and its signals come back
// to set icons, slider values and the time label. m_dragging breaks that loop while the seek
// handle is held, so that playback does not pull it away. The player counts in milliseconds and
// the seek bar in whole seconds, so values are divided or multiplied by 1000 on the way.
QString clockText(qint64 ms)
{
    // Cut, not rounded, and never below zero: 65999 ms gives 65 and so "01:05". Minutes are not
    // folded into hours, so 6000 s reads "100:00".
    const qint64 seconds = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The type parameter lets play and pause be a StateToggle with the same look as the plain buttons.
// The tip doubles as the accessible name, as the button shows only an icon.
template<typename Button = QToolButton>
Button *controlButton(char16_t glyph, const QString &tip, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setIcon(Icons::icon(glyph, Qt::white));
    button->setIconSize(QSize(26, 26));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    // Reached by Tab only: a click leaves the focus with the screen, whose
    // Space pauses.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

VideoView::VideoView(Player *player, QWidget *parent)
    : QWidget(parent)
    , m_player(player)
{
    setObjectName(QStringLiteral("videoView"));
    // Promises Qt that paintEvent() covers every pixel, so Qt does not clear the area first. The
    // black fill there keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("transportControls"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);

    m_back10 = controlButton(Icons::kReplay10, QStringLiteral("后退10秒"), bar);
    // Named "播放" in both states; pressed while it plays.
    m_playPause = controlButton<StateToggle>(Icons::kPlay, QStringLiteral("播放"), bar);
    m_forward10 = controlButton(Icons::kForward10, QStringLiteral("前进10秒"), bar);
    m_next = controlButton(Icons::kSkipNext, QStringLiteral("下一个"), bar);
    m_seek = new QSlider(Qt::Horizontal, bar);
    m_seek->setObjectName(QStringLiteral("seekBar"));
    m_seek->setAccessibleName(QStringLiteral("播放进度"));
    m_seek->setFocusPolicy(Qt::TabFocus);
    // In whole seconds: what a screen reader reads as its value, and the
    // arrows step 5 s, Page Up/Down 30 s.
    m_seek->setRange(0, 0);
    m_seek->setSingleStep(5);
    m_seek->setPageStep(30);
    m_time = new QLabel(clockText(0) + QStringLiteral(" / ") + clockText(0), bar);
    m_mute = controlButton(Icons::kVolumeUp, QStringLiteral("音量"), bar);
    m_volume = new QSlider(Qt::Horizontal, bar);
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    m_volume->setAccessibleName(QStringLiteral("音量大小"));
    m_volume->setFocusPolicy(Qt::TabFocus);
    m_volume->setRange(0, 100);
    m_volume->setSingleStep(5);
    m_volume->setPageStep(20);
    // Set before valueChanged is connected below, so that taking over the player's volume does not
    // send it back.
    m_volume->setValue(player->volume());
    m_volume->setFixedWidth(80);

    row->addWidget(m_back10);
    row->addWidget(m_playPause);
    row->addWidget(m_forward10);
    row->addWidget(m_next);
    row->addWidget(m_seek, 1);
    row->addWidget(m_time);
    row->addWidget(m_mute);
    row->addWidget(m_volume);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(bar);

    connect(m_playPause, &QToolButton::clicked, player, &Player::playOrPause);
    connect(m_back10, &QToolButton::clicked, this, [this] { step(-kStepMs); });
    connect(m_forward10, &QToolButton::clicked, this, [this] { step(kStepMs); });
    connect(m_next, &QToolButton::clicked, this, &VideoView::nextClicked);
    connect(m_seek, &QSlider::sliderPressed, this, [this] { m_dragging = true; });
    connect(m_seek, &QSlider::sliderReleased, this, [this] {
        m_dragging = false;
        m_player->seek(qint64(m_seek->value()) * 1000);
    });
    // When this signal comes, sliderPosition() has already moved but value() has not, hence
    // sliderPosition() here. Unlike valueChanged, it is not emitted by the setValue() in
    // showPosition(), so following playback causes no seeks.
    connect(m_seek, &QSlider::actionTriggered, this, [this](int action) {
        // Clicks on the groove and keyboard steps; drags seek on release.
        if (action != QAbstractSlider::SliderMove)
            m_player->seek(qint64(m_seek->sliderPosition()) * 1000);
    });
    connect(m_volume, &QSlider::valueChanged, player, &Player::setVolume);
    // Goes through the slider, whose valueChanged then sets the player's volume. The earlier level
    // is not kept: from 40 a click gives 0, and the next one 100.
    connect(m_mute, &QToolButton::clicked, this, [this] {
        m_volume->setValue(m_player->volume() > 0 ? 0 : 100);
    });
    connect(player, &Player::volumeChanged, this, [this](int volume) {
        m_mute->setIcon(Icons::icon(volume > 0 ? Icons::kVolumeUp : Icons::kVolumeOff, Qt::white));
        if (m_volume->value() != volume)
            m_volume->setValue(volume);
    });
    connect(player, &Player::positionChanged, this, &VideoView::showPosition);
    connect(player, &Player::pictureChanged, this, qOverload<>(&QWidget::update));
    connect(player, &Player::playbackStateChanged, this, [this](bool playing, bool) { showPlaying(playing); });
}

QToolButton *VideoView::playPauseButton() const
{
    return m_playPause;
}

// The time label is left out because it takes no focus. The order is that of the row and must
// change with it.
QList<QWidget *> VideoView::controls() const
{
    return {m_back10, m_playPause, m_forward10, m_next, m_seek, m_mute, m_volume};
}

void VideoView::step(qint64 deltaMs)
{
    m_player->seek(m_player->position() + deltaMs);
}

void VideoView::showPosition(qint64 positionMs, qint64 durationMs)
{
    if (!m_dragging) {
        // The range comes first, since a slider clamps its value to the range: 125500 of 600000 ms
        // gives 0 to 600 and then 125. The label below is updated during a drag too.
        m_seek->setRange(0, int(std::max<qint64>(0, durationMs) / 1000));
        m_seek->setValue(int(positionMs / 1000));
    }
    m_time->setText(clockText(positionMs) + QStringLiteral(" / ") + clockText(durationMs));
}

void VideoView::showPlaying(bool playing)
{
    m_playPause->setIcon(Icons::icon(playing ? Icons::kPause : Icons::kPlay, Qt::white));
    // The tip says what a click does; the name stays, the pressed state
    // tells a screen reader whether it plays.
    m_playPause->setToolTip(playing ? QStringLiteral("暂停") : QStringLiteral("播放"));
    m_playPause->setChecked(playing);
}

void VideoView::paintEvent(QPaintEvent *)
{
    // Black behind the picture; without video output black is all there is.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage picture = m_player->picture();
    if (picture.isNull())
        return;
    // A 1920x1080 picture in an 800x600 view becomes 800x450 and is drawn 75 pixels from the top.
    QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}
