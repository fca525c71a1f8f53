// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_indicators.h"

#include "shell/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

// Draws two endless spinners. The base class runs an animation that never ends by itself and turns
// each tick into a phase; the two subclasses paint from that phase alone, so a repaint at any
// moment gives the right picture. A repaint is asked for only when the phase has changed. Showing
// the widget starts the loop and hiding it stops the ticks.
LoopingIndicator::LoopingIndicator(QWidget *parent, int periodMs, int steps)
    : QWidget(parent)
    , m_loop(new QVariantAnimation(this))
    , m_steps(steps)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_loop->setStartValue(0.0);
    m_loop->setEndValue(1.0);
    m_loop->setDuration(periodMs);
    m_loop->setLoopCount(-1);
    connect(m_loop, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        double phase = v.toDouble();
        // With 12 steps a value of 0.30 becomes floor(3.6) / 12 = 0.25, and stays there until the
        // value reaches 4 / 12.
        if (m_steps > 0)
            phase = std::floor(phase * m_steps) / m_steps;
        if (phase == m_phase)
            return;
        m_phase = phase;
        update();
    });
}

void LoopingIndicator::showEvent(QShowEvent *)
{
    m_loop->start();
}

void LoopingIndicator::hideEvent(QHideEvent *)
{
    m_loop->stop();
}

CircularProgressIndicator::CircularProgressIndicator(QWidget *parent, int strokeWidth, QColor color)
    : LoopingIndicator(parent, 1400)
    , m_stroke(strokeWidth)
    , m_color(color)
{
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the edge of the box, so the box gives up half a stroke on each side: a 36
    // pixel widget with a stroke of 4 gets a 32 pixel box at offset 2.
    const int side = qMin(width(), height()) - m_stroke;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPen pen(m_color.isValid() ? m_color : Theme::colors().accent, m_stroke, Qt::SolidLine, Qt::SquareCap);
    p.setPen(pen);
    // The arc grows and shrinks while the whole turns.
    const double sweep = 30 + 240 * (0.5 - 0.5 * std::cos(phase() * 2 * M_PI));
    // Negative angles run clockwise. Two whole turns a period, with the sweep back at 30 degrees,
    // make the end of one loop meet the start of the next. drawArc counts in sixteenths of a
    // degree.
    const double start = -phase() * 720.0;
    p.drawArc(box, int(start * 16), int(sweep * 16));
}

ActivityIndicator::ActivityIndicator(QWidget *parent, int radius)
    : LoopingIndicator(parent, 1000, 12)
    , m_radius(radius)
{
    setFixedSize(2 * radius, 2 * radius);
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double tickLength = m_radius / 2.0;
    const double tickWidth = m_radius / 5.0;
    // The brightest tick steps round once a period.
    const int step = qRound(phase() * 12) % 12;
    for (int i = 0; i < 12; ++i) {
        // How many steps ago tick i was the brightest: at step 2, tick 11 gives (2 - 11 + 12) % 12
        // = 3. The oldest age, 11, still leaves an opacity of 3/14.
        const int age = (step - i + 12) % 12;
        QColor c = Theme::colors().hintText;
        c.setAlphaF(1.0f - float(age) / 14.0f);
        p.save();
        p.rotate(i * 30.0);
        QPainterPath tick;
        tick.addRoundedRect(QRectF(-tickWidth / 2, -m_radius, tickWidth, tickLength), tickWidth / 2, tickWidth / 2);
        p.fillPath(tick, c);
        p.restore();
    }
}
