// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a screen cuts off or lays over itself: the shown widgets under root
// that reach outside their parent, and the pairs of shown widgets that one
// layout places over each other. The content a scroll area scrolls is
// exempt from the first (it moves under the area's viewport); overlays and
// drawers, which no layout places, from the second.

#include <QAbstractScrollArea>
#include <QLayout>
#include <QStringList>
#include <QWidget>

namespace LayoutCheck {

inline QString describe(const QWidget *w)
{
    const QRect g = w->geometry();
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    return QStringLiteral("%1 at %2,%3 %4×%5").arg(name).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

inline void layoutWidgets(QLayout *layout, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget(); w && w->isVisible())
            out.append(w);
        else if (QLayout *inner = item->layout())
            layoutWidgets(inner, out);
    }
}

inline QStringList faults(QWidget *root)
{
    QStringList found;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisible() || w->isWindow())
            continue;
        QWidget *parent = w->parentWidget();
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        const bool scrolled = area && area->viewport() == parent;
        if (!scrolled && !parent->rect().contains(w->geometry()))
            found.append(QStringLiteral("%1 reaches out of %2").arg(describe(w), describe(parent)));
        if (QLayout *layout = w->layout()) {
            QList<QWidget *> placed;
            layoutWidgets(layout, placed);
            for (int i = 0; i < placed.size(); ++i) {
                for (int j = i + 1; j < placed.size(); ++j) {
                    if (placed[i]->geometry().intersects(placed[j]->geometry()))
                        found.append(QStringLiteral("%1 lies over %2").arg(describe(placed[j]), describe(placed[i])));
                }
            }
        }
    }
    return found;
}

} // namespace LayoutCheck
