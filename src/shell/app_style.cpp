// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_style.h"

#include "shell/theme.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

// Draws on top of what Fusion paints, or changes what it is given to paint, so everything else
// keeps Fusion's look. Check boxes get a second outline after the base drawing; combo box labels
// get a shortened text before it.
AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox || !(option->state & State_Enabled))
        return;
    // Fusion's own focus edge (the accent) stays as it is.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Theme::colors().secondaryText, 1));
    // A 1-pixel outline reaches one pixel past its rectangle's width and height: for a 16 by 16
    // box, 15 by 15 is drawn, which fills exactly pixels 0 to 15.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (element != CE_ComboBoxLabel || !box || box->editable) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The option is const and belongs to the caller, so the text is shortened in a copy.
    QStyleOptionComboBox elided = *box;
    int room = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget).width() - 2;
    if (!box->currentIcon.isNull())
        room -= box->iconSize.width() + 4;
    // An icon 16 wide takes 20 off the room; in a very narrow box that goes below zero, hence the
    // floor.
    elided.currentText = box->fontMetrics.elidedText(box->currentText, Qt::ElideRight, qMax(room, 0));
    QProxyStyle::drawControl(element, &elided, painter, widget);
}
