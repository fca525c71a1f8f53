// SPDX-License-Identifier: GPL-3.0-or-later
#include "icons.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QStandardPaths>

namespace {

class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(char16_t glyph, QColor color)
        : m_glyph(glyph), m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QFont font(Icons::fontFamily());
        font.setPixelSize(qMax(1, qMin(rect.width(), rect.height())));
        // The glyph is drawn by its index, past the text engine: one code
        // point needs no layout, and the application's font skips shaping,
        // under which the icon font's code points draw nothing (Qt 6.4).
        const QRawFont raw = QRawFont::fromFont(font);
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(m_glyph)));
        if (glyphs.isEmpty() || glyphs.first() == 0)
            return;
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        // Centred as a line of text would be: its advance across, its
        // ascent and descent down.
        const qreal width = advances.isEmpty() ? 0 : advances.first().x();
        const qreal height = raw.ascent() + raw.descent();
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions({QPointF(0, 0)});
        const QPointF baseline(rect.x() + (rect.width() - width) / 2, rect.y() + (rect.height() - height) / 2 + raw.ascent());
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38f);
        painter->setPen(color);
        painter->drawGlyphRun(baseline, run);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_color); }

private:
    char16_t m_glyph;
    QColor m_color;
};

} // namespace

namespace Icons {

QString fontFamily()
{
    static const QString family = [] {
        // The TrueType file itself: shipped beside the executable in the
        // build, or where Debian's package puts it for an installed program.
        // Left to the font database, the family may be drawn from the
        // package's WOFF2 copy of the same font, which FreeType first has
        // to unpack: about 9 ms more before the first frame.
        const QString name = QStringLiteral("MaterialIcons-Regular.ttf");
        QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/") + name;
        if (!QFileInfo::exists(file))
            file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                          QStringLiteral("fonts/truetype/material-design-icons-iconfont/") + name);
        const int id = file.isEmpty() ? -1 : QFontDatabase::addApplicationFont(file);
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.first();
        }
        // No such file: whatever the system has under the family's name.
        return QStringLiteral("Material Icons");
    }();
    return family;
}

QIcon icon(char16_t glyph, const QColor &color)
{
    return QIcon(new GlyphIconEngine(glyph, color));
}

} // namespace Icons
