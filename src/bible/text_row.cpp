#include "text_row.h"

#include <QPainter>
#include <QTextLine>

TextRow::TextRow(const QString &text, const QFont &font, const QColor &color, const QList<Span> &spans)
    : m_text(text)
    , m_color(color)
    , m_spans(spans)
    , m_layout(std::make_shared<QTextLayout>(text, font))
{
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(spans.size());
    for (const Span &span : spans) {
        QTextLayout::FormatRange range;
        range.start = span.start;
        range.length = span.length;
        if (span.color.isValid())
            range.format.setForeground(span.color);
        if (span.underline)
            range.format.setFontUnderline(true);
        if (span.pixelSize > 0) {
            QFont sized = font;
            sized.setPixelSize(qMax(1, qRound(span.pixelSize)));
            range.format.setFont(sized, QTextCharFormat::FontPropertiesSpecifiedOnly);
        }
        formats.append(range);
    }
    m_layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
}

double TextRow::layout(double width)
{
    if (!m_layout)
        return 0;
    if (qFuzzyCompare(width + 1, m_width + 1))
        return m_height;
    m_width = width;
    m_layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
    m_height = std::ceil(y);
    return m_height;
}

void TextRow::draw(QPainter *painter, const QPointF &topLeft) const
{
    if (!m_layout)
        return;
    painter->save();
    painter->setPen(m_color);
    m_layout->draw(painter, topLeft);
    painter->restore();
}

int TextRow::characterAt(const QPointF &point) const
{
    if (!m_layout || point.y() < 0 || point.y() >= m_height)
        return -1;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (point.y() >= line.y() && point.y() < line.y() + line.height()) {
            if (point.x() < 0 || point.x() > line.naturalTextWidth())
                return -1;
            // The character whose box holds x: the cursor before it.
            int cursor = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
            if (cursor >= line.textStart() + line.textLength())
                cursor = line.textStart() + line.textLength() - 1;
            return cursor;
        }
    }
    return -1;
}

int TextRow::spanAt(const QPointF &point) const
{
    const int character = characterAt(point);
    if (character < 0)
        return -1;
    for (const Span &span : m_spans) {
        if (span.tag >= 0 && character >= span.start && character < span.start + span.length)
            return span.tag;
    }
    return -1;
}
