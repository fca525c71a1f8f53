// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// What the catalogue screens show in place of their content when a request
// failed: "加载失败", a short reason, and "重试". The player shows it too,
// with its own title ("无法播放此节目") and, where the playlist goes on,
// "播放下一个".
class LoadFailureView : public QWidget
{
    Q_OBJECT

public:
    explicit LoadFailureView(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // An empty reason shows no line for it.
    void setReason(const QString &reason);
    void setNextVisible(bool visible);
    QLabel *titleLabel() const { return m_title; }
    QLabel *reasonLabel() const { return m_reason; }
    QPushButton *retryButton() const { return m_retry; }
    QPushButton *nextButton() const { return m_next; }

Q_SIGNALS:
    void retryClicked();
    void nextClicked();

private:
    QLabel *m_title;
    QLabel *m_reason;
    QPushButton *m_retry;
    QPushButton *m_next;
};
