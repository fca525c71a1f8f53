#include "intro_view.h"

#include <QTextDocument>

IntroView::IntroView(QWidget *parent)
    : SafeHtmlView(parent)
{
    setObjectName(QStringLiteral("introView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; color: white; }"));
    // Links readable on the dark drawer.
    document()->setDefaultStyleSheet(QStringLiteral("a { color: #90CAF9; }"));
}

void IntroView::setBody(const std::optional<QString> &html)
{
    if (html)
        setHtml(*html);
    else
        setPlainText(QStringLiteral("暂无介绍"));
}
