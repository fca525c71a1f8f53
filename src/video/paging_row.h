// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// "上一页", the page number (page + 1) in a box 40 wide, "下一页". The
// buttons look enabled or grey by the paging rules but always take taps;
// the screen decides what a tap does.
class PagingRow : public QWidget
{
    Q_OBJECT

public:
    explicit PagingRow(QWidget *parent = nullptr);

    void setState(qint64 page, qsizetype itemCount);

    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QLabel *pageLabel() const { return m_page; }

Q_SIGNALS:
    void previousClicked();
    void nextClicked();

private:
    QPushButton *m_previous;
    QLabel *m_page;
    QPushButton *m_next;
};
