// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_row.h"

#include "shell/theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <QTextLine>

// Builds one paragraph whose formats come in two layers: first a font face for each run of Chinese
// or Latin characters, then the caller's colours and sizes over them. layout() must run before
// draw() or the hit tests, since it creates the lines and the height they work from. Underlines
// are kept out of the formats and painted after the text from the same spans. Copies of a row
// share one QTextLayout, while each keeps its own width and height.
TextRow::TextRow(const QString &text, const QFont &font, const QColor &color, const QList<Span> &spans)
    : m_text(text)
    , m_font(font)
    , m_color(color)
    , m_spans(spans)
    , m_layout(std::make_shared<QTextLayout>(text, font))
{
    QList<QTextLayout::FormatRange> formats;
    // Each stretch that one face draws whole (Chinese, or ASCII such as the
    // verse number) names only that face: its characters are drawn from it
    // either way (see Theme::fontForText). The spans below set no family, so
    // both apply.
    const QStringList chinese = Theme::withFace(font, Theme::Face::Chinese).families();
    const QStringList latin = Theme::withFace(font, Theme::Face::Latin).families();
    for (qsizetype i = 0; i < text.size();) {
        qsizetype step = 1;
        const Theme::Face face = Theme::faceAt(text, i, &step);
        const qsizetype start = i;
        // The run grows until the face changes, moving by the step faceAt() reports for the
        // character just looked at, so one format covers the whole run.
        i += step;
        while (i < text.size() && Theme::faceAt(text, i, &step) == face)
            i += step;
        if (face == Theme::Face::Other)
            continue;
        QTextLayout::FormatRange range;
        range.start = int(start);
        range.length = int(i - start);
        range.format.setFontFamilies(face == Theme::Face::Chinese ? chinese : latin);
        formats.append(range);
    }
    for (const Span &span : spans) {
        QTextLayout::FormatRange range;
        range.start = span.start;
        range.length = span.length;
        if (span.color.isValid())
            range.format.setForeground(span.color);
        if (span.pixelSize > 0) {
            QFont sized = font;
            sized.setPixelSize(qMax(1, qRound(span.pixelSize)));
            // Applying just the properties set on the font lets the new size join the face chosen
            // above; a full font format would replace the families of that stretch too.
            range.format.setFont(sized, QTextCharFormat::FontPropertiesSpecifiedOnly);
        }
        formats.append(range);
    }
    m_layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    // The row is laid out once and drawn many times, so the shaped text is kept after endLayout()
    // instead of being worked out again at each draw.
    m_layout->setCacheEnabled(true);
}

double TextRow::layout(double width)
{
    if (!m_layout)
        return 0;
    // One is added to both sides because qFuzzyCompare cannot compare against zero sensibly. The
    // initial width of -1 becomes 0 here, so the first real width is laid out.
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
    drawUnderlines(painter, topLeft);
    painter->restore();
}

void TextRow::drawUnderlines(QPainter *painter, const QPointF &topLeft) const
{
    // Qt draws one underline only; a place needs two, so both kinds are drawn
    // here, from the font's own underline position and thickness, and kept
    // inside the line's box so they never reach into the next line or row.
    for (const Span &span : m_spans) {
        if (span.underlines <= 0 || span.length <= 0)
            continue;
        QFont font = m_font;
        if (span.pixelSize > 0)
            font.setPixelSize(qMax(1, qRound(span.pixelSize)));
        const QFontMetricsF metrics(font);
        const double thickness = qMax(1.0, std::round(metrics.lineWidth()));
        const QColor color = span.color.isValid() ? span.color : m_color;
        const int end = span.start + span.length;
        for (int i = 0; i < m_layout->lineCount(); ++i) {
            const QTextLine line = m_layout->lineAt(i);
            // The span is cut to the part on this line. A span from 3 to 9 over lines holding 0 to
            // 5 and 5 to 10 gives bars for 3 to 5 and 5 to 9.
            const int from = qMax(span.start, line.textStart());
            const int to = qMin(end, line.textStart() + line.textLength());
            if (from >= to)
                continue;
            const double x1 = line.cursorToX(from);
            const double x2 = line.cursorToX(to);
            const double bottom = line.y() + line.height();
            const int lines = qMin(2, span.underlines);
            // The lowest line sits at most on the bottom of the line's box.
            double y = std::round(line.y() + line.ascent() + qMax(1.0, metrics.underlinePos()));
            // Two lines with a gap between them take three thicknesses. With thickness 1 and a
            // bottom at 20, y is at most 17, giving bars at 17 to 18 and 19 to 20.
            y = qMin(y, bottom - (2 * lines - 1) * thickness);
            for (int n = 0; n < lines; ++n) {
                const QRectF bar(topLeft.x() + qMin(x1, x2), topLeft.y() + y + 2 * n * thickness, std::abs(x2 - x1),
                                 thickness);
                painter->fillRect(bar, color);
            }
        }
    }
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
            // A cursor at the line's end belongs to the next line's first character, so it is
            // pulled back to the last character of this one.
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
        // Spans with a negative tag are passed over, so an untagged stretch never hides a tagged
        // one. Where tagged spans overlap, the first in the list wins.
        if (span.tag >= 0 && character >= span.start && character < span.start + span.length)
            return span.tag;
    }
    return -1;
}
