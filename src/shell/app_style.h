// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The application's widget style: the toolkit's Fusion with the edges of
// check boxes drawn in the scheme's label colour (Fusion takes that edge from
// the window colour, a shade darker: about 2:1 on the light schemes' grounds
// and next to invisible on the dark one's), and a closed combo box's text
// ending in an ellipsis where it is longer than the box (Fusion cuts it off
// in the middle of a letter: "World Engl").
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
