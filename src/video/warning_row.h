// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// "网络异常，请检查网络" in red beside a red warning icon, centred on a grey
// band at 30 % opacity. Shown while the machine has no network.
class WarningRow : public QWidget
{
    Q_OBJECT

public:
    explicit WarningRow(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
