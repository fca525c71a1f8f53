#include "intro_view.h"

#include "utils/navigator_util.h"

#include <QUrl>

#include <stdexcept>

IntroView::IntroView(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("introView"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; color: white; }"));
    connect(this, &QTextBrowser::anchorClicked, this, &IntroView::onAnchorClicked);
}

void IntroView::setBody(const std::optional<QString> &html)
{
    if (html)
        setHtml(*html);
    else
        setPlainText(QStringLiteral("暂无介绍"));
}

QVariant IntroView::loadResource(int type, const QUrl &name)
{
    // Only pictures embedded in the HTML itself; QTextBrowser would otherwise
    // read local files named by the server's HTML.
    if (name.scheme() == QLatin1String("data"))
        return QTextBrowser::loadResource(type, name);
    return {};
}

bool IntroView::opensInBrowser(const QUrl &url)
{
    return NavigatorUtil::isLaunchable(url.toString());
}

void IntroView::onAnchorClicked(const QUrl &url)
{
    if (!opensInBrowser(url))
        return;
    Q_EMIT linkOpened(url);
    [](QString address) -> QCoro::Task<> {
        try {
            co_await NavigatorUtil::launchInBrowser(address);
        } catch (const std::exception &) {
            // No browser to take it: nothing to tell the reader.
        }
    }(url.toString());
}
