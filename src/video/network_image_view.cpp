// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_image_view.h"

#include "shell/theme.h"

#include "shell/icons.h"
#include "video/network_image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {


// Shows one web picture at a time, moving between the states Empty, Loading, Ready and Failed.
// setUrl() settles at once for an unusable address or a picture in memory; otherwise the answer
// arrives later as a signal of the shared loader. Those signals reach every view, so the slots
// compare the address with m_url. paintEvent() builds m_scaled when it is needed and keeps it for
// later repaints.
bool isFetchable(const QString &url)
{
    const QUrl address(url);
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

NetworkImageView::NetworkImageView(QWidget *parent)
    : QWidget(parent)
{
    // The corners outside the rounded clip stay unpainted, so the parent's background has to show
    // there.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto &loader = NetworkImageLoader::instance();
    connect(&loader, &NetworkImageLoader::loaded, this, &NetworkImageView::onLoaded);
    connect(&loader, &NetworkImageLoader::failed, this, &NetworkImageView::onFailed);
}

void NetworkImageView::setUrl(const QString &url)
{
    // m_url starts empty, so the status test lets a first empty address through to become Failed.
    // Setting a failed address again does not start a new download.
    if (url == m_url && m_status != Status::Empty)
        return;
    m_url = url;
    m_image = QImage();
    m_scaled = QPixmap();
    if (!isFetchable(url)) {
        m_status = Status::Failed;
        update();
        return;
    }
    auto &loader = NetworkImageLoader::instance();
    const QImage cached = loader.cached(url);
    if (!cached.isNull()) {
        setImage(cached);
        return;
    }
    // Set before request(), so that an answer given during the call would not be overwritten.
    m_status = Status::Loading;
    update();
    loader.request(url);
}

void NetworkImageView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void NetworkImageView::setBorder(const QColor &color, qreal width)
{
    m_borderColor = color;
    m_borderWidth = width;
    update();
}

void NetworkImageView::onLoaded(const QString &url, const QImage &image)
{
    // A Failed view takes the picture too, when another view's request for the same address
    // succeeds later.
    if (url == m_url && m_status != Status::Ready)
        setImage(image);
}

void NetworkImageView::onFailed(const QString &url)
{
    if (url != m_url || m_status == Status::Ready)
        return;
    m_status = Status::Failed;
    update();
}

void NetworkImageView::setImage(const QImage &image)
{
    m_image = image;
    // paintEvent() checks only the size of m_scaled, so the old picture would still be drawn at an
    // unchanged size.
    m_scaled = QPixmap();
    m_status = Status::Ready;
    update();
}

QImage NetworkImageView::scaledToCover(const QImage &image, const QSize &size, qreal devicePixelRatio)
{
    const QSize pixels = size * devicePixelRatio;
    if (image.isNull() || pixels.isEmpty())
        return {};
    // A 400 × 200 image for a 100 × 100 view at ratio 2 needs 200 × 200 pixels: it stays 400 ×
    // 200, and 100 columns go at each side.
    QImage scaled = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint offset((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2);
    QImage cropped = scaled.copy(QRect(offset, pixels));
    cropped.setDevicePixelRatio(devicePixelRatio);
    return cropped;
}

void NetworkImageView::drawCover(QPainter &painter, const QRectF &target, const QImage &image)
{
    if (image.isNull() || target.isEmpty())
        return;
    const QSizeF source = image.size();
    // Works backwards from the target to the part of the image it shows: 400 × 200 into 100 × 100
    // gives scale 0.5, so the middle 200 × 200 is drawn, from x = 100.
    const qreal scale = std::max(target.width() / source.width(), target.height() / source.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF sourceRect(QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown);
    painter.drawImage(target, image, sourceRect);
}

void NetworkImageView::drawPlaceholder(QPainter &painter, const QRectF &target, bool failed)
{
    painter.fillRect(target, Theme::colors().placeholder);
    const qreal side = std::min(target.width(), target.height()) * 0.4;
    if (side < 8)
        return;
    const QRectF glyph(target.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    Icons::icon(failed ? Icons::kBrokenImage : Icons::kImage, Theme::colors().placeholderGlyph).paint(&painter, glyph.toRect());
}

void NetworkImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    painter.setClipPath(clip);
    if (m_status == Status::Ready) {
        const qreal dpr = devicePixelRatioF();
        if (m_scaled.isNull() || m_scaled.size() != size() * dpr)
            m_scaled = QPixmap::fromImage(scaledToCover(m_image, size(), dpr));
        painter.drawPixmap(0, 0, m_scaled);
    } else {
        drawPlaceholder(painter, box, m_status == Status::Failed);
    }
    if (m_borderWidth > 0) {
        painter.setClipping(false);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen runs centred on its path; moving it in by half its width keeps the whole line
        // inside the view.
        const qreal inset = m_borderWidth / 2;
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
    }
}
