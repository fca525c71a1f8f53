// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

// 上一章 and 下一章: a small box filled with the main colour while the step
// leads somewhere in the book, grey at its ends, with its text in white. It
// stays clickable either way. It sizes and draws itself, past the style.
class StepButton : public QPushButton
{
    Q_OBJECT

public:
    explicit StepButton(const QString &text, QWidget *parent = nullptr);

    void setLeads(bool leads);
    bool leads() const { return m_leads; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_leads = false;
};
