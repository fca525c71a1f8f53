/*
 * Paints two endless spinners, a sweeping arc and a ring of fading ticks. Each has a looping
 * animation whose value becomes a phase or a step and requests a repaint; painting reads that
 * number and keeps no state of its own. Show and hide events start and stop the animation, so a
 * hidden spinner costs no timer work.
 */
#include "progress_indicators.h"

#include "app/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

CircularProgressIndicator::CircularProgressIndicator(QWidget *parent, int strokeWidth, QColor color)
    : QWidget(parent)
    , m_spin(new QVariantAnimation(this))
    , m_stroke(strokeWidth)
    , m_color(color.isValid() ? color : Theme::kPrimary)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(1.0);
    m_spin->setDuration(1400);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toDouble();
        update();
    });
}

void CircularProgressIndicator::showEvent(QShowEvent *)
{
    m_spin->start();
}

void CircularProgressIndicator::hideEvent(QHideEvent *)
{
    m_spin->stop();
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the stroke falls outside the arc's line: at 36 x 36 with stroke 4 the box is 32 wide
    // and starts at 2, which keeps the ring inside the widget.
    const int side = qMin(width(), height()) - m_stroke;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPen pen(m_color, m_stroke, Qt::SolidLine, Qt::SquareCap);
    p.setPen(pen);
    // The arc grows and shrinks while the whole turns.
    const double sweep = 30 + 240 * (0.5 - 0.5 * std::cos(m_phase * 2 * M_PI));
    // Qt counts arc angles counter-clockwise in sixteenths of a degree, so a negative start turns
    // clockwise. Two whole turns per loop, and a sweep of 30 degrees at phases 0 and 1 (270 at
    // 0.5), make the restart seamless.
    const double start = -m_phase * 720.0;
    p.drawArc(box, int(start * 16), int(sweep * 16));
}

ActivityIndicator::ActivityIndicator(QWidget *parent, int radius)
    : QWidget(parent)
    , m_spin(new QVariantAnimation(this))
    , m_radius(radius)
{
    setFixedSize(2 * radius, 2 * radius);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin->setStartValue(0);
    m_spin->setEndValue(12);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // The end value 12 wraps to 0, the same picture. Repainting just on a new step gives
        // twelve frames a turn.
        const int step = v.toInt() % 12;
        if (step != m_step) {
            m_step = step;
            update();
        }
    });
}

void ActivityIndicator::showEvent(QShowEvent *)
{
    m_spin->start();
}

void ActivityIndicator::hideEvent(QHideEvent *)
{
    m_spin->stop();
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double tickLength = m_radius / 2.0;
    const double tickWidth = m_radius / 5.0;
    for (int i = 0; i < 12; ++i) {
        // Steps since this tick was the brightest; the added 12 keeps the remainder from going
        // negative. At step 2, tick 2 has age 0 and full alpha, tick 3 has age 11 and alpha 3/14.
        const int age = (m_step - i + 12) % 12;
        QColor c(0x99, 0x99, 0x99);
        c.setAlphaF(1.0f - float(age) / 14.0f);
        p.save();
        p.rotate(i * 30.0);
        QPainterPath tick;
        tick.addRoundedRect(QRectF(-tickWidth / 2, -m_radius, tickWidth, tickLength), tickWidth / 2, tickWidth / 2);
        p.fillPath(tick, c);
        p.restore();
    }
}
