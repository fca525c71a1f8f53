// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;
class QPushButton;

// Short texts over the detail screen's player: what a key did (the new
// position, volume, rate), and the notice that an item continues where it
// was left, with the action to start it from the beginning. Each hides
// itself after a while; a new text restarts the wait.
class DetailOverlayText : public QFrame
{
    Q_OBJECT

public:
    explicit DetailOverlayText(int showMs, QWidget *parent);

    void showText(const QString &text);
    QString text() const;
    // The notice's action; hidden when empty.
    QPushButton *actionButton() const { return m_action; }
    void setActionText(const QString &text);

Q_SIGNALS:
    void actionClicked();

private:
    void place();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLabel *m_label;
    QPushButton *m_action;
    QTimer m_hide;
};
