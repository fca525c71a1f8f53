// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging_row.h"

#include "shell/theme.h"
#include "video/paging_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// Builds the row, centred between two stretches, and passes both clicks on unfiltered; setState()
// changes only the page number and the look of the buttons.
PagingRow::PagingRow(QWidget *parent)
    : QWidget(parent)
    , m_previous(new QPushButton(QStringLiteral("上一页"), this))
    , m_page(new QLabel(this))
    , m_next(new QPushButton(QStringLiteral("下一页"), this))
{
    setObjectName(QStringLiteral("pagingRow"));
    m_previous->setObjectName(QStringLiteral("previousPage"));
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_page->setObjectName(QStringLiteral("pageNumber"));
    m_page->setFixedWidth(40);
    m_page->setAlignment(Qt::AlignCenter);
    for (QPushButton *button : {m_previous, m_next}) {
        button->setCursor(Qt::PointingHandCursor);
        // Reached by Tab only, so a click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(m_previous);
    row->addWidget(m_page);
    row->addWidget(m_next);
    row->addStretch(1);
    connect(m_previous, &QPushButton::clicked, this, &PagingRow::previousClicked);
    connect(m_next, &QPushButton::clicked, this, &PagingRow::nextClicked);
    // Until the first real state the row shows page 1 with both buttons grey.
    setState(0, 0);
}

void PagingRow::setState(qint64 page, qsizetype itemCount)
{
    // Pages count from 0: setState(2, 30) shows 3 and both buttons look enabled, setState(2, 29)
    // greys the next one.
    m_page->setText(QString::number(page + 1));
    Theme::setSheetFlag(m_previous, "looksEnabled", PagingRules::previousEnabled(page));
    Theme::setSheetFlag(m_next, "looksEnabled", PagingRules::nextEnabled(itemCount));
}
