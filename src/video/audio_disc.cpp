// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_disc.h"

#include "video/network_image_loader.h"
#include "video/network_image_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

// Shows a picture as a disc that turns towards a target angle. setUrl takes the picture from the
// loader's cache or requests it, and the loaded signal delivers it later; the signal serves all
// users of the shared loader, so only the current address is accepted and a late reply for an
// earlier one is ignored. setTurns starts the animation, whose steps update m_shown, the angle
// paintEvent draws.
AudioDisc::AudioDisc(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("audioDisc"));
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setDuration(kTurnMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
    auto &loader = NetworkImageLoader::instance();
    connect(&loader, &NetworkImageLoader::loaded, this, [this](const QString &url, const QImage &image) {
        if (url == m_url) {
            m_image = image;
            update();
        }
    });
}

void AudioDisc::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    m_image = NetworkImageLoader::instance().cached(url);
    // Until the picture arrives, the null image makes paintEvent draw the placeholder.
    if (m_image.isNull())
        NetworkImageLoader::instance().request(url);
    update();
}

void AudioDisc::setTurns(double turns)
{
    if (turns == m_target)
        return;
    m_target = turns;
    m_animation->stop();
    // Starts from the angle on screen, not the old target, so a change in mid-turn does not jump.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(turns);
    m_animation->start();
}

void AudioDisc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, kSide, kSide);
    // Moves the origin to the centre and back, so that the disc turns in place; 0.25 turns are 90
    // degrees.
    painter.translate(box.center());
    painter.rotate(m_shown * 360.0);
    painter.translate(-box.center());

    QPainterPath circle;
    circle.addEllipse(box);
    painter.setClipPath(circle);
    if (m_image.isNull())
        NetworkImageView::drawPlaceholder(painter, box, false);
    else
        NetworkImageView::drawCover(painter, box, m_image);
    painter.setClipping(false);
    painter.setPen(QPen(Qt::black, kRim));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its outline, so insetting by half the rim, 10, keeps all 20 inside the
    // widget.
    painter.drawEllipse(box.adjusted(kRim / 2.0, kRim / 2.0, -kRim / 2.0, -kRim / 2.0));
}
