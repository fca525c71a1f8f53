#include "catalogue_tile.h"

#include "shell/theme.h"
#include "video/network_image_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kTitleGap = 4;
const QColor kSummaryGrey(0x9E, 0x9E, 0x9E);
const QColor kSearchBorder(0x21, 0x96, 0xF3);

QFont titleFont(const QFont &base, CatalogueTile::Style style)
{
    QFont font = base;
    if (style == CatalogueTile::Style::Catalogue) {
        font.setPixelSize(16);
        font.setWeight(QFont::Bold);
    }
    return font;
}

} // namespace

CatalogueTile::CatalogueTile(Style style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_cover(new NetworkImageView(this))
{
    setObjectName(QStringLiteral("catalogueTile"));
    setCursor(Qt::PointingHandCursor);
    m_cover->setCornerRadius(5);
    // Clicks on the cover belong to the tile.
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (style == Style::Search)
        m_cover->setBorder(kSearchBorder, 1);
}

void CatalogueTile::setItem(const NewVideoListModel &item, int index)
{
    m_index = index;
    m_title = item.title.value_or(QString());
    m_summary = item.summary.value_or(QString());
    m_cover->setUrl(item.img.value_or(QString()));
    setAccessibleName(m_title);
    update();
}

void CatalogueTile::resizeEvent(QResizeEvent *)
{
    const int coverWidth = std::min(width(), kCoverWidth);
    m_cover->setGeometry((width() - coverWidth) / 2, 0, coverWidth, kCoverHeight);
}

void CatalogueTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect column = m_cover->geometry();
    int y = column.bottom() + 1 + kTitleGap;

    const QFont title = titleFont(font(), m_style);
    const QFontMetrics titleMetrics(title);
    painter.setFont(title);
    painter.setPen(m_style == Style::Catalogue ? Theme::textPrimary() : kSummaryGrey);
    painter.drawText(QRect(column.left(), y, column.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, column.width()));
    if (m_style == Style::Search)
        return;
    y += titleMetrics.height() + 2;
    const QFontMetrics summaryMetrics(font());
    painter.setFont(font());
    painter.setPen(kSummaryGrey);
    painter.drawText(QRect(column.left(), y, column.width(), summaryMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     summaryMetrics.elidedText(m_summary, Qt::ElideRight, column.width()));
}

void CatalogueTile::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void CatalogueTile::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        Q_EMIT clicked(m_index);
}
