// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/overlay.h"

class QLabel;
class QPushButton;

// The service notice: an alert over the dimmed window whose title is the
// notice text, with "取消" and "查看详情" side by side. It stays until one of
// them is pressed; Escape counts as "取消".
class ServiceNoticeDialog : public Overlay
{
    Q_OBJECT

public:
    // address: what "查看详情" opens (may be empty: then it opens nothing).
    ServiceNoticeDialog(const QString &title, const QString &address, QWidget *window);

    QString title() const;
    QString address() const { return m_address; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *detailsButton() const { return m_details; }

protected:
    void dismiss() override;

private:
    QString m_address;
    QLabel *m_title;
    QPushButton *m_cancel;
    QPushButton *m_details;
};
