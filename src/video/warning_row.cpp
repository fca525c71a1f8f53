// SPDX-License-Identifier: GPL-3.0-or-later
#include "warning_row.h"

#include "shell/icons.h"
#include "shell/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

// Lays out a warning icon and its text between two equal stretches, which keep them centred, and
// paints the band behind them.
WarningRow::WarningRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("warningRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(4);
    auto *icon = new QLabel(this);
    // A pixmap has its colour baked in, so it is rendered again whenever this callback runs.
    Theme::follow(icon, [icon] { icon->setPixmap(Icons::icon(Icons::kWarning, Theme::colors().warning).pixmap(16, 16)); });
    auto *text = new QLabel(QStringLiteral("网络异常，请检查网络"), this);
    text->setObjectName(QStringLiteral("warningText"));
    Theme::follow(text, [text] {
        QPalette red = text->palette();
        red.setColor(QPalette::WindowText, Theme::colors().warning);
        text->setPalette(red);
    });
    row->addStretch(1);
    row->addWidget(icon);
    row->addWidget(text);
    row->addStretch(1);
}

void WarningRow::paintEvent(QPaintEvent *)
{
    // The band's colour is read at each paint, so it needs no callback.
    QPainter(this).fillRect(rect(), Theme::colors().warningBand);
}
