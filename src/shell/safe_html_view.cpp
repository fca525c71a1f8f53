#include "safe_html_view.h"

#include "shell/navigator_util.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

SafeHtmlView::SafeHtmlView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &SafeHtmlView::onAnchorClicked);
}

QVariant SafeHtmlView::loadResource(int type, const QUrl &name)
{
    // QTextBrowser would otherwise read local files the HTML names.
    if (name.scheme() == QLatin1String("data"))
        return QTextBrowser::loadResource(type, name);
    if (type == QTextDocument::ImageResource) {
        // An empty picture rather than the "missing image" icon.
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    return {};
}

bool SafeHtmlView::opensInBrowser(const QUrl &url)
{
    return NavigatorUtil::isLaunchable(url.toString());
}

void SafeHtmlView::onAnchorClicked(const QUrl &url)
{
    if (!opensInBrowser(url))
        return;
    Q_EMIT linkOpened(url);
    NavigatorUtil::launchInBrowserUnawaited(url.toString());
}
