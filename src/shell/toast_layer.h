// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Shows toasts over the whole window: centred, one above another with a gap
// when several are up, each for its own 2300 ms with a 250 ms fade in and
// out.
// Takes no pointer input, so clicks reach what lies underneath.
class ToastLayer : public QWidget
{
    Q_OBJECT

public:
    explicit ToastLayer(QWidget *window);

    void showToast(const QString &text);
    QStringList visibleTexts() const;

    static constexpr int kShownMs = 2300;
    static constexpr int kFadeMs = 250;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeAll();
};
