// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>

// One wrapped paragraph with coloured, underlined or resized stretches, as the
// verse rows and search results draw it; it also tells which stretch a point
// falls on. The height layout() returns is the height draw() paints: every
// line, and the underlines inside the last line's box.
class TextRow
{
public:
    struct Span
    {
        int start = 0;
        int length = 0;
        QColor color;         // invalid: the row's colour
        double pixelSize = 0; // 0: the row's size
        int underlines = 0;   // lines drawn under the stretch: 0, 1 or 2
        int tag = -1;         // handed back by spanAt
    };

    TextRow() = default;
    TextRow(const QString &text, const QFont &font, const QColor &color, const QList<Span> &spans);

    // Lays the text out for the given width; returns the height.
    double layout(double width);
    double height() const { return m_height; }
    double width() const { return m_width; }
    void draw(QPainter *painter, const QPointF &topLeft) const;

    // The character under a point (relative to the row's top left), or -1.
    int characterAt(const QPointF &point) const;
    // The tag of the span under a point, or -1.
    int spanAt(const QPointF &point) const;

    const QString &text() const { return m_text; }
    const QList<Span> &spans() const { return m_spans; }

private:
    void drawUnderlines(QPainter *painter, const QPointF &topLeft) const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    QList<Span> m_spans;
    std::shared_ptr<QTextLayout> m_layout;
    double m_width = -1;
    double m_height = 0;
};
