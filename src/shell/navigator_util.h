// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

#include <qcoro/qcorotask.h>

class Page;
class QWidget;

// Leaving the current page: pushing another page of the application, or
// handing a web address to the system's browser.
class NavigatorUtil
{
public:
    // Pushes page onto the page stack that holds context. Returns at once;
    // the page is destroyed when the user goes back from it.
    static void pushPage(QWidget *context, Page *page);
    // Whether a page is still sliding in over context's stack. A user's
    // activation that would open a page is dropped meanwhile: one activation
    // opens one page (a double tap, or a screen reader's click that arrives
    // twice, opens it once).
    static bool pushRunning(QWidget *context);

    // Opens url with the system's default handler. Fails (throws
    // std::runtime_error) with "Could not launch " + url when the address is
    // not an http or https address or the system cannot open it.
    static QCoro::Task<> launchInBrowser(QString url);

    // launchInBrowser without waiting for it; a failure is dropped (the
    // callers show nothing when no browser takes the address).
    static void launchInBrowserUnawaited(const QString &url);

    // Whether launchInBrowser would hand the address to the system.
    static bool isLaunchable(const QString &url);

    // What hands an address to the system (QDesktopServices::openUrl unless
    // a test puts something else in its place); returns whether it could.
    using UrlOpener = std::function<bool(const QUrl &)>;
    static void setUrlOpener(UrlOpener opener);
};
