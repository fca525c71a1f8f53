// SPDX-License-Identifier: GPL-3.0-or-later
#include "warning_row.h"

#include "shell/icons.h"
#include "shell/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

WarningRow::WarningRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("warningRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(4);
    auto *icon = new QLabel(this);
    icon->setPixmap(Icons::icon(Icons::kWarning, Qt::red).pixmap(16, 16));
    auto *text = new QLabel(QStringLiteral("网络异常，请检查网络"), this);
    text->setObjectName(QStringLiteral("warningText"));
    QPalette red = text->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    text->setPalette(red);
    row->addStretch(1);
    row->addWidget(icon);
    row->addWidget(text);
    row->addStretch(1);
}

void WarningRow::paintEvent(QPaintEvent *)
{
    QColor band = Theme::kGrey;
    band.setAlphaF(0.3);
    QPainter(this).fillRect(rect(), band);
}
