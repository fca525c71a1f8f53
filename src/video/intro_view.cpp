#include "intro_view.h"

IntroView::IntroView(QWidget *parent)
    : SafeHtmlView(parent)
{
    setObjectName(QStringLiteral("introView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; color: white; }"));
}

void IntroView::setBody(const std::optional<QString> &html)
{
    if (html)
        setHtml(*html);
    else
        setPlainText(QStringLiteral("暂无介绍"));
}
