// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator_util.h"

#include "shell/page.h"
#include "shell/page_stack.h"

#include <QDesktopServices>
#include <QUrl>

#include <stdexcept>

namespace {

// Pushes pages onto the stack found from a widget, and passes web addresses to one replaceable
// opener shared by the whole process. Both browser launches go through the same check and opener;
// they differ in whether a failure reaches the caller.
NavigatorUtil::UrlOpener &urlOpener()
{
    static NavigatorUtil::UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

void NavigatorUtil::setUrlOpener(UrlOpener opener)
{
    // An empty function brings the default back, so the opener can be called without a check.
    urlOpener() = opener ? std::move(opener) : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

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

bool NavigatorUtil::pushRunning(QWidget *context)
{
    const PageStack *stack = PageStack::of(context);
    return stack && stack->isPushing();
}

bool NavigatorUtil::isLaunchable(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The address is taken by value so that the coroutine holds its own copy. An exception is kept in
// the task and reaches whoever awaits it.
QCoro::Task<> NavigatorUtil::launchInBrowser(QString url)
{
    // Addresses come from a server: only web addresses go to the system.
    if (!isLaunchable(url) || !urlOpener()(QUrl(url, QUrl::StrictMode)))
        throw std::runtime_error(("Could not launch " + url).toStdString());
    co_return;
}

void NavigatorUtil::launchInBrowserUnawaited(const QString &url)
{
    // The address is a parameter, not a capture: the lambda object is gone after this statement,
    // while the coroutine may still run.
    [](QString address) -> QCoro::Task<> {
        try {
            co_await launchInBrowser(address);
        } catch (const std::exception &) {
        }
    }(url);
}
