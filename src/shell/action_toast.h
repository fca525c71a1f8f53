// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QTimer;

// A toast that offers one action (such as 撤销) for a few seconds: a dark
// bubble at the bottom centre of its parent whose button takes clicks, unlike
// the plain toasts that let every click through. A new message replaces the
// one shown.
class ActionToast : public QFrame
{
    Q_OBJECT

public:
    explicit ActionToast(QWidget *parent);

    void showMessage(const QString &text, const QString &action, int ms = 5000);
    QPushButton *actionButton() const { return m_button; }
    QLabel *label() const { return m_label; }

Q_SIGNALS:
    void triggered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_label;
    QPushButton *m_button;
    QTimer *m_timer;
};
