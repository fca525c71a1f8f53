// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// What the catalogue screens show in place of their content when a request
// failed: "加载失败", a short reason, and "重试".
class LoadFailureView : public QWidget
{
    Q_OBJECT

public:
    explicit LoadFailureView(QWidget *parent = nullptr);

    void setReason(const QString &reason);
    QLabel *reasonLabel() const { return m_reason; }
    QPushButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryClicked();

private:
    QLabel *m_reason;
    QPushButton *m_retry;
};
