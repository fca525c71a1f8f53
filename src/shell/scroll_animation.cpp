// SPDX-License-Identifier: GPL-3.0-or-later
#include "scroll_animation.h"

#include <QAbstractScrollArea>
#include <QPropertyAnimation>
#include <QScrollBar>

// Animates the vertical scroll bar from its current value to 0; the animation is a child of the
// area and deletes itself once it stops, so callers keep nothing.
void animateScrollToTop(QAbstractScrollArea *area, int durationMs)
{
    QScrollBar *bar = area->verticalScrollBar();
    auto *animation = new QPropertyAnimation(bar, "value", area);
    animation->setDuration(durationMs);
    animation->setStartValue(bar->value());
    animation->setEndValue(0);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
