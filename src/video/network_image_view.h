// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

// A picture from a web address, scaled to cover the view (cropped, never
// stretched) with rounded corners and an optional border. While the picture
// loads, and after its download has failed, a quiet placeholder stands in:
// a light box with a faint picture glyph (a broken picture after failure).
// Downloads go through NetworkImageLoader and its caches.
class NetworkImageView : public QWidget
{
    Q_OBJECT

public:
    enum class Status { Empty, Loading, Ready, Failed };

    explicit NetworkImageView(QWidget *parent = nullptr);

    // An empty or unusable address shows the failure placeholder at once.
    void setUrl(const QString &url);
    QString url() const { return m_url; }
    void setCornerRadius(qreal radius);
    void setBorder(const QColor &color, qreal width);
    Status status() const { return m_status; }

    // Paints image into target scaled to cover it, cropping the overflow.
    static void drawCover(QPainter &painter, const QRectF &target, const QImage &image);
    // The same for a pixmap already of the target's size.
    static QImage scaledToCover(const QImage &image, const QSize &size, qreal devicePixelRatio);
    // The placeholder in target, for views that draw their own picture.
    static void drawPlaceholder(QPainter &painter, const QRectF &target, bool failed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onLoaded(const QString &url, const QImage &image);
    void onFailed(const QString &url);
    void setImage(const QImage &image);

    QString m_url;
    QImage m_image;
    QPixmap m_scaled; // m_image scaled to cover the current size
    Status m_status = Status::Empty;
    qreal m_radius = 0;
    QColor m_borderColor;
    qreal m_borderWidth = 0;
};
