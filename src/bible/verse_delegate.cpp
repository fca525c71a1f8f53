// SPDX-License-Identifier: GPL-3.0-or-later
#include "verse_delegate.h"

#include "bible/verse_list_model.h"
#include "bible/verse_selection.h"
#include "shell/theme.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

// Measures, paints and hit-tests verse rows from one cache of laid-out text, so a click is tested
// against the same lines that were drawn. cached() rebuilds a row when its width or visible state
// changes, and sizeHint(), paint() and the hit tests go through it. Rows outside the measured
// range get a height estimated from character counts, which avoids laying them out. The width
// comes from the viewport when one is set, so measuring and painting agree whatever rect is passed
// in.
constexpr int kNoteMarkTag = 1000;
constexpr int kTitleSpaceAbove = 10;
constexpr int kTitleSpaceBelow = 6;
constexpr int kVerseSpaceBelow = 6;

QFont sizedFont(double pixelSize, bool bold = false)
{
    QFont font;
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    return font;
}

} // namespace

VerseDelegate::VerseDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Neither the cached rows nor the estimate metrics record the font size they were made with, so
// both have to be dropped here.
void VerseDelegate::setFontSize(double size)
{
    m_fontSize = size;
    m_estimate.reset();
    clearCache();
}

// Needed whenever something changes that cached() does not compare: the verse, title or parallel
// text, the names, or the parallel column's size offset. With an unchanged row count the old
// layout would otherwise stay in use.
void VerseDelegate::clearCache()
{
    m_cache.clear();
}

// The returned reference points into m_cache, so it must not be held across clearCache() or a
// change in the model's row count. The index has to come straight from a VerseListModel, as the
// cast is unchecked.
VerseDelegate::Cached &VerseDelegate::cached(const QModelIndex &index, double width) const
{
    const auto *model = static_cast<const VerseListModel *>(index.model());
    if (m_cache.size() != size_t(model->rowCount()))
        m_cache.assign(size_t(model->rowCount()), Cached{});
    Cached &c = m_cache[size_t(index.row())];
    const VerseListModel::Item &item = model->item(index.row());
    // A selected verse takes another red under the hover band; on a
    // highlight (which the band does not cover) the highlight's own.
    const bool hovered = item.selected && item.highlight < 0 && index.row() == m_hoveredRow;
    const int scheme = int(Theme::scheme());
    const bool noted = !item.note.isEmpty();
    const bool hasSecond = model->secondShown();
    const bool side = hasSecond && sideBySide();
    if (c.width == width && c.selected == item.selected && c.hovered == hovered && c.scheme == scheme && c.noted == noted
        && c.hasSecond == hasSecond && c.side == side && c.highlight == item.highlight)
        return c;

    const Theme::Colors &colors = Theme::colors();
    const QColor color = !item.selected          ? colors.text
        : item.highlight >= 0                    ? colors.selectedOnHighlight[item.highlight]
        : hovered                                ? colors.selectedVerseOnHover
                                                 : colors.selectedVerse;
    QList<TextRow::Span> spans;
    for (const VerseListModel::Name &name : item.names)
        spans.append({name.start, name.length, QColor(), 0, name.kind == VerseListModel::Name::Place ? 2 : 1, -1});
    QString text = item.text;
    if (noted) {
        // The mark goes after the verse text, so the names' offsets stay valid, and its start is
        // the text's length before the mark is added. Its tag is what isOnNoteMark() looks for.
        spans.append({int(text.size()), int(noteMark().size()), colors.accent, 0, 0, kNoteMarkTag});
        text += noteMark();
    }
    c.noted = noted;
    // Names are underlined in the reader's own text only.
    const double columnWidth = side ? qMax(1.0, (width - kColumnGap) / 2) : width;
    c.verse = TextRow(text, sizedFont(m_fontSize), color, spans);
    c.verse.layout(columnWidth);
    c.hasSecond = hasSecond;
    c.side = side;
    c.second = TextRow();
    if (hasSecond) {
        // Told apart from the reader's own text by its shade, unless selected.
        c.second = TextRow(item.second, sizedFont(secondFontSize()), item.selected ? color : colors.secondaryText, {});
        c.second.layout(columnWidth);
    }
    c.hasTitle = !item.title.isEmpty();
    if (c.hasTitle) {
        c.title = TextRow(item.title, sizedFont(m_fontSize + 2, true), Theme::textPrimary(), {});
        c.title.layout(width);
    }
    c.selected = item.selected;
    c.hovered = hovered;
    c.highlight = item.highlight;
    c.scheme = scheme;
    c.width = width;
    return c;
}

bool VerseDelegate::sideBySide() const
{
    return m_viewport && m_viewport->window()->width() >= kSideBySideWidth;
}

// With a verse 40 high and a second text 24 high, the block is 40 side by side and 66 stacked,
// with a gap of 2. An empty second text adds nothing when stacked. paint() places the second text
// by the same gap.
double VerseDelegate::blockHeight(const Cached &c)
{
    if (!c.hasSecond)
        return c.verse.height();
    if (c.side)
        return qMax(c.verse.height(), c.second.height());
    return c.verse.height() + (c.second.text().isEmpty() ? 0.0 : 2.0 + c.second.height());
}

double VerseDelegate::textWidth(const QRect &itemRect) const
{
    return qMax(1, (m_viewport ? m_viewport->width() : itemRect.width()) - 2 * kSidePadding);
}

// Passes an empty rect, so the result depends on the viewport given to setWidthSource(); without
// one the text would be laid out 1 pixel wide.
int VerseDelegate::measuredHeight(const QModelIndex &index) const
{
    return measuredSize(index, textWidth(QRect())).height();
}

VerseDelegate::EstimateMetrics &VerseDelegate::estimateMetrics() const
{
    if (!m_estimate) {
        const QFontMetricsF metrics(Theme::withFace(sizedFont(m_fontSize), Theme::Face::Chinese));
        m_estimate = EstimateMetrics{metrics.height(), metrics.lineSpacing(), {}};
    }
    return *m_estimate;
}

QSize VerseDelegate::estimatedSize(const QModelIndex &index, double width) const
{
    const auto *model = static_cast<const VerseListModel *>(index.model());
    const VerseListModel::Item &item = model->item(index.row());
    EstimateMetrics &metrics = estimateMetrics();
    // With a width of 600 and a character width of 24, a line holds 25 characters, and 60
    // characters round up to 3 lines. The lower bounds keep the divisor above zero and give an
    // empty verse one line.
    const int perLine = qMax(1, int(width / qMax(1.0, metrics.charWidth)));
    const int lines = qMax(1, int((item.text.size() + perLine - 1) / perLine));
    double height = lines * metrics.lineSpacing + kVerseSpaceBelow;
    if (model->secondShown() && !item.second.isEmpty()) {
        // A Western text runs about two letters to a Han character's width.
        const int secondLines = qMax(1, int((item.second.size() / 2 + perLine - 1) / perLine));
        // A column beside the verse has about half the width, so both line counts are doubled and
        // the taller one counts: 3 and 2 full-width lines give 6. Stacked, the second text's lines
        // are added instead.
        if (sideBySide())
            height = qMax(lines * 2, secondLines * 2) * metrics.lineSpacing + kVerseSpaceBelow;
        else
            height += 2 + secondLines * metrics.lineSpacing;
    }
    if (!item.title.isEmpty()) {
        const Theme::Face face = Theme::faceOf(item.title);
        // Measured on the first title of each face and kept until the font size changes. The
        // face's value is the array index, so a further face would need another slot.
        double &spacing = metrics.titleLineSpacing[size_t(face)];
        if (spacing < 0)
            spacing = QFontMetricsF(Theme::withFace(sizedFont(m_fontSize + 2, true), face)).lineSpacing();
        height += kTitleSpaceAbove + spacing + kTitleSpaceBelow;
    }
    return QSize(int(width) + 2 * kSidePadding, int(std::ceil(height)));
}

// The measured range excludes its end: setMeasuredRows(20, 60) lays out rows 20 to 59 and
// estimates the others.
QSize VerseDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const double width = textWidth(option.rect);
    if (index.row() < m_measuredFrom || index.row() >= m_measuredRows)
        return estimatedSize(index, width);
    return measuredSize(index, width);
}

QSize VerseDelegate::measuredSize(const QModelIndex &index, double width) const
{
    const Cached &c = cached(index, width);
    double height = blockHeight(c) + kVerseSpaceBelow;
    if (c.hasTitle)
        height += kTitleSpaceAbove + c.title.height() + kTitleSpaceBelow;
    return QSize(int(width) + 2 * kSidePadding, int(std::ceil(height)));
}

// Title heights are already rounded up to whole pixels, so the conversion to int loses nothing.
// The 6 pixels below the verse are left out, so they do not belong to the clickable area.
QRect VerseDelegate::verseRect(const QRect &itemRect, const QModelIndex &index) const
{
    const Cached &c = cached(index, textWidth(itemRect));
    const int titleHeight = c.hasTitle ? int(kTitleSpaceAbove + c.title.height() + kTitleSpaceBelow) : 0;
    return QRect(itemRect.left(), itemRect.top() + titleHeight, itemRect.width(), int(blockHeight(c)));
}

void VerseDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Cached &c = cached(index, textWidth(option.rect));
    double y = option.rect.top();
    if (c.hasTitle) {
        y += kTitleSpaceAbove;
        c.title.draw(painter, QPointF(option.rect.left() + kSidePadding, y));
        y += c.title.height() + kTitleSpaceBelow;
    }
    const auto &item = static_cast<const VerseListModel *>(index.model())->item(index.row());
    const QRectF band(option.rect.left(), y, option.rect.width(), blockHeight(c));
    // The reader's colour lies under the text.
    const QRectF highlighted = band.adjusted(kSidePadding / 2.0, 0, -kSidePadding / 2.0, 0);
    if (item.highlight >= 0)
        painter->fillRect(highlighted, Theme::colors().highlight[item.highlight]);
    // On a highlight the marked wash, the reading tint and the hover shade
    // become frames and a bar round it instead of washes over it: the text
    // keeps the contrast its highlight gives it.
    const bool onHighlight = item.highlight >= 0;
    // Alpha is forced to full so that a translucent shade still gives a solid frame. The pen is 2
    // wide and centred on the edge: inset 1 covers pixels 0 to 2 and inset 3 covers 2 to 4, so a
    // hover frame fits inside a marked one.
    auto frame = [&](QColor color, double inset) {
        color.setAlpha(255);
        painter->save();
        painter->setPen(QPen(color, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(highlighted.adjusted(inset, inset, -inset, -inset));
        painter->restore();
    };
    const QColor accent = Theme::colors().accent;
    if (isMarked(index)) {
        // A soft wash of the accent under the text, readable in every scheme.
        if (onHighlight) {
            frame(accent, 1);
        } else {
            QColor wash = accent;
            wash.setAlpha(56);
            painter->fillRect(band, wash);
        }
    }
    if (item.reading) {
        // The verse being read aloud: a tint and a bar in the accent.
        if (!onHighlight) {
            QColor tint = accent;
            tint.setAlpha(56);
            painter->fillRect(band, tint);
        }
        painter->fillRect(QRectF(band.left() + 2, band.top(), 5, band.height()), accent);
    }
    if (index.row() == m_hoveredRow) {
        if (onHighlight)
            frame(Theme::colors().hoverBand, isMarked(index) ? 3 : 1);
        else
            painter->fillRect(band, Theme::colors().hoverBand);
    }
    // A bookmark: a ribbon in the left margin.
    if (item.bookmarked)
        painter->fillRect(QRectF(band.left() + 4, band.top(), 3, band.height()), Theme::colors().accent);
    // Text is drawn after the washes, frames and bars, so none of them covers it.
    c.verse.draw(painter, QPointF(option.rect.left() + kSidePadding, y));
    if (c.hasSecond) {
        // Must match the column width in cached(). For a text width of 900 each column is 442, and
        // the second starts 468 from the item's left edge.
        const double columnWidth = c.side ? qMax(1.0, (textWidth(option.rect) - kColumnGap) / 2) : 0;
        const QPointF at = c.side ? QPointF(option.rect.left() + kSidePadding + columnWidth + kColumnGap, y)
                                  : QPointF(option.rect.left() + kSidePadding, y + c.verse.height() + 2);
        c.second.draw(painter, at);
    }
}

int VerseDelegate::nameAt(const QModelIndex &index, const QRect &itemRect, const QPoint &pos) const
{
    const auto *model = static_cast<const VerseListModel *>(index.model());
    const VerseListModel::Item &item = model->item(index.row());
    if (item.names.isEmpty())
        return -1;
    const Cached &c = cached(index, textWidth(itemRect));
    double y = itemRect.top();
    if (c.hasTitle)
        y += kTitleSpaceAbove + c.title.height() + kTitleSpaceBelow;
    // The point is made relative to the verse text, below any title. A point on the title gets a
    // negative y, and characterAt() answers -1.
    const int at = c.verse.characterAt(QPointF(pos) - QPointF(itemRect.left() + kSidePadding, y));
    if (at < 0)
        return -1;
    for (int i = 0; i < item.names.size(); ++i) {
        if (at >= item.names[i].start && at < item.names[i].start + item.names[i].length)
            return i;
    }
    return -1;
}

// Compares verse numbers, not rows, with both ends included, so the marks do not depend on where a
// verse stands in the list.
bool VerseDelegate::isMarked(const QModelIndex &index) const
{
    if (m_markedFirst <= 0)
        return false;
    const auto *model = static_cast<const VerseListModel *>(index.model());
    const qint64 verse = VerseSelection::verseNumberOf(model->item(index.row()).reference);
    return verse >= m_markedFirst && verse <= m_markedLast;
}

bool VerseDelegate::isOnNoteMark(const QRect &itemRect, const QModelIndex &index, const QPoint &point) const
{
    const Cached &c = cached(index, textWidth(itemRect));
    // This calls cached() again with the same width, which finds the row up to date, so the
    // reference held above stays valid.
    const QRect verse = verseRect(itemRect, index);
    return c.noted && c.verse.spanAt(QPointF(point - QPoint(verse.left() + kSidePadding, verse.top()))) == kNoteMarkTag;
}
