// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue_tile.h"

#include "shell/theme.h"
#include "utils/text_scale.h"
#include "video/network_image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QKeyEvent>

namespace {

// Shows one item in a grid cell: a child image view holds the cover, and one or two lines of text
// are painted below it. Setting content stores the texts, passes the cover's address to the image
// view and asks for a repaint. The places of cover and lines come from layoutParts, worked out
// afresh from the tile's size, style and text scale, so painting, resizing and the title and
// summary getters agree. Mouse and keyboard both end in clicked, which carries the index given
// with the content.
constexpr int kTitleGap = 4;
constexpr int kTitlePixels = 16;
constexpr int kSummaryGap = 2;

// Line breaks and tabs in a title or summary read as spaces: each is shown
// on one line.
QString oneLine(const QString &text)
{
    // Works on a copy and swaps character for character, so the length stays the same: a carriage
    // return with a line feed becomes two spaces.
    QString line = text;
    for (QChar &c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return line;
}

} // namespace

CatalogueTile::CatalogueTile(Style style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_cover(new NetworkImageView(this))
{
    setObjectName(QStringLiteral("catalogueTile"));
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab; Enter or Space opens it as a tap does.
    setFocusPolicy(Qt::TabFocus);
    m_cover->setCornerRadius(5);
    // Clicks on the cover belong to the tile.
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (style == Style::Search)
        m_cover->setBorder(Theme::colors().searchBorder, 1);
    // The lines grow with the window's text scale; the cover gives them room.
    connect(TextScale::Notifier::instance(), &TextScale::Notifier::changed, this, [this] {
        // A new text scale brings no resize event, so the cover has to be placed again here. The
        // lines only need a repaint, as their places are worked out while painting.
        m_cover->setGeometry(layoutParts().cover);
        update();
    });
}

void CatalogueTile::setItem(const NewVideoListModel &item, int index)
{
    setContent(item.img.value_or(QString()), item.title.value_or(QString()), item.summary.value_or(QString()), index);
}

void CatalogueTile::setContent(const QString &img, const QString &title, const QString &summary, int index)
{
    m_index = index;
    m_title = title;
    m_summary = summary;
    m_cover->setUrl(img);
    // Screen readers get the full texts; only the painting flattens and shortens them.
    setAccessibleName(m_title);
    setAccessibleDescription(m_summary);
    update();
}

QFont CatalogueTile::titleFont() const
{
    if (m_style == Style::Search)
        return summaryFont();
    QFont title = TextScale::sized(font(), kTitlePixels, TextScale::factor());
    title.setWeight(QFont::Bold);
    return title;
}

QFont CatalogueTile::summaryFont() const
{
    return TextScale::grown(font(), TextScale::factor());
}

CatalogueTile::Parts CatalogueTile::layoutParts() const
{
    const int titleHeight = QFontMetrics(titleFont()).height();
    // Zero stands for no summary line, and below it also drops the gap above that line.
    const int summaryHeight = m_style == Style::Catalogue ? QFontMetrics(summaryFont()).height() : 0;
    const int lines = kTitleGap + titleHeight + (summaryHeight > 0 ? kSummaryGap + summaryHeight : 0);

    // The widest cover that fits the cell's width and leaves room for the
    // lines below it, in the 200:130 shape.
    int coverWidth = std::min(width(), kCoverWidth);
    // Held at zero or more: a cell shorter than its lines would otherwise give the cover a
    // negative size.
    const int heightLeft = std::max(0, height() - lines);
    // With a title 20 high and a summary 18 high the lines take 4 + 20 + 2 + 18 = 44. A 200 × 160
    // cell leaves 116, so the cover becomes 178 wide and 115 high, at x 11; the title starts at
    // 119 and the summary at 141, ending at 159. Both divisions round down, so the cover never
    // exceeds the height left.
    coverWidth = std::min(coverWidth, heightLeft * kCoverWidth / kCoverHeight);
    const int coverHeight = coverWidth * kCoverHeight / kCoverWidth;

    Parts parts;
    parts.cover = QRect((width() - coverWidth) / 2, 0, coverWidth, coverHeight);
    // The lines span the cover's column, or the whole cell when the cover has
    // had to shrink below it.
    const int columnWidth = std::min(width(), kCoverWidth);
    const int columnLeft = (width() - columnWidth) / 2;
    int y = coverHeight + kTitleGap;
    parts.title = QRect(columnLeft, y, columnWidth, titleHeight);
    if (summaryHeight > 0) {
        y += titleHeight + kSummaryGap;
        parts.summary = QRect(columnLeft, y, columnWidth, summaryHeight);
    }
    return parts;
}

QRect CatalogueTile::coverRect() const
{
    return m_cover->geometry();
}

QRect CatalogueTile::titleRect() const
{
    return layoutParts().title;
}

QRect CatalogueTile::summaryRect() const
{
    return layoutParts().summary;
}

void CatalogueTile::resizeEvent(QResizeEvent *)
{
    m_cover->setGeometry(layoutParts().cover);
}

void CatalogueTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Parts parts = layoutParts();

    const QFont title = titleFont();
    const QFontMetrics titleMetrics(title);
    painter.setFont(title);
    painter.setPen(m_style == Style::Catalogue ? Theme::textPrimary() : Theme::colors().summary);
    painter.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(oneLine(m_title), Qt::ElideRight, parts.title.width()));
    if (hasFocus()) {
        // The keyboard's place: a ring round the tile.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::colors().focusRing, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    // The focus ring is drawn before this return so that both styles show it.
    if (m_style == Style::Search)
        return;
    const QFont summary = summaryFont();
    const QFontMetrics summaryMetrics(summary);
    painter.setFont(summary);
    // Set again because the title and the ring leave their own pen behind.
    painter.setPen(Theme::colors().summary);
    painter.drawText(parts.summary, Qt::AlignLeft | Qt::AlignVCenter,
                     summaryMetrics.elidedText(oneLine(m_summary), Qt::ElideRight, parts.summary.width()));
}

void CatalogueTile::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && event->modifiers() == Qt::NoModifier) {
        Q_EMIT clicked(m_index);
        return;
    }
    // Other keys go to the base class, which leaves them for the parent widgets.
    QWidget::keyPressEvent(event);
}

void CatalogueTile::focusInEvent(QFocusEvent *event)
{
    // Scrolled into view when the keyboard arrives.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        // Only the nearest enclosing scroll area is moved.
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->ensureWidgetVisible(this, 0, 0);
            break;
        }
    }
    update();
    QWidget::focusInEvent(event);
}

void CatalogueTile::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void CatalogueTile::mousePressEvent(QMouseEvent *event)
{
    // A press of another button clears the mark, so a left press followed by a right press no
    // longer counts as a tap.
    m_pressed = event->button() == Qt::LeftButton;
}

void CatalogueTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
    // position is checked: dragging off the tile cancels the tap.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        Q_EMIT clicked(m_index);
}
