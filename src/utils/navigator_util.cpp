#include "navigator_util.h"

#include "app/page.h"
#include "app/page_stack.h"

#include <QDesktopServices>
#include <QUrl>

#include <stdexcept>

void NavigatorUtil::pushPage(QWidget *context, Page *page)
{
    PageStack *stack = PageStack::of(context);
    if (!stack) {
        // Nothing to push onto: the page would otherwise leak.
        page->deleteLater();
        return;
    }
    stack->push(page);
}

bool NavigatorUtil::isLaunchable(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QCoro::Task<> NavigatorUtil::launchInBrowser(QString url)
{
    // Addresses come from a server: only web addresses go to the system.
    if (!isLaunchable(url) || !QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)))
        throw std::runtime_error(("Could not launch " + url).toStdString());
    co_return;
}
