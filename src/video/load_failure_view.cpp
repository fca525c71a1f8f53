// SPDX-License-Identifier: GPL-3.0-or-later
#include "load_failure_view.h"

#include "shell/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LoadFailureView::LoadFailureView(QWidget *parent)
    : QWidget(parent)
    , m_reason(new QLabel(this))
    , m_retry(new QPushButton(QStringLiteral("重试"), this))
{
    setObjectName(QStringLiteral("loadFailure"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addStretch(1);

    auto *title = new QLabel(QStringLiteral("加载失败"), this);
    title->setObjectName(QStringLiteral("loadFailureTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    m_reason->setObjectName(QStringLiteral("loadFailureReason"));
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setAlignment(Qt::AlignCenter);
    m_reason->setWordWrap(true);
    column->addWidget(m_reason);

    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(m_retry, &QPushButton::clicked, this, &LoadFailureView::retryClicked);
}

void LoadFailureView::setReason(const QString &reason)
{
    m_reason->setText(reason);
}
