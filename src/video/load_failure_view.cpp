// SPDX-License-Identifier: GPL-3.0-or-later
#include "load_failure_view.h"

#include "shell/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds a centred column of title, reason and a row of two buttons, kept in the middle by
// stretches on every side of the content that has room to spare. Clicks are only passed on as the
// view's own signals; it neither retries nor hides itself. The setters change the texts and which
// parts show, and can be called again at any time on the GUI thread.
LoadFailureView::LoadFailureView(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(QStringLiteral("加载失败"), this))
    , m_reason(new QLabel(this))
    , m_retry(new QPushButton(QStringLiteral("重试"), this))
    , m_next(new QPushButton(QStringLiteral("播放下一个"), this))
{
    setObjectName(QStringLiteral("loadFailure"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addStretch(1);

    m_title->setObjectName(QStringLiteral("loadFailureTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);

    m_reason->setObjectName(QStringLiteral("loadFailureReason"));
    // Left to guess, QLabel would render a text that looks like HTML; this way a tag shows as
    // typed.
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setAlignment(Qt::AlignCenter);
    m_reason->setWordWrap(true);
    column->addWidget(m_reason);

    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_next->setObjectName(QStringLiteral("playNextButton"));
    m_next->setCursor(Qt::PointingHandCursor);
    // Hidden explicitly, or it would appear together with its parent.
    m_next->hide();
    // Made without a parent: addLayout() below hands it to the column, which then owns it.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    connect(m_retry, &QPushButton::clicked, this, &LoadFailureView::retryClicked);
    connect(m_next, &QPushButton::clicked, this, &LoadFailureView::nextClicked);
}

void LoadFailureView::setTitle(const QString &title)
{
    m_title->setText(title);
}

void LoadFailureView::setReason(const QString &reason)
{
    m_reason->setText(reason);
    // A hidden label takes no room in the layout, so the title and the buttons close up.
    m_reason->setVisible(!reason.isEmpty());
}

void LoadFailureView::setNextVisible(bool visible)
{
    m_next->setVisible(visible);
}
