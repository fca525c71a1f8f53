// SPDX-License-Identifier: GPL-3.0-or-later
#include "intro_view.h"

#include "shell/theme.h"

#include <QTextDocument>

IntroView::IntroView(QWidget *parent)
    : SafeHtmlView(parent)
{
    setObjectName(QStringLiteral("introView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // Links readable on the dark drawer (the document's own sheet: the
    // widget's cannot reach into the text).
    Theme::follow(this, [this] {
        document()->setDefaultStyleSheet(QStringLiteral("a { color: %1; }").arg(Theme::colors().linkOnDark.name()));
    });
}

void IntroView::setBody(const std::optional<QString> &html)
{
    if (html)
        setHtml(*html);
    else
        setPlainText(QStringLiteral("暂无介绍"));
}
