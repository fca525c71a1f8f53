// SPDX-License-Identifier: GPL-3.0-or-later
#include "update_feed_client.h"

#include "build_config.h"
#include "update/update_window.h"
#include "utils/debug_log.h"
#include "shell/navigator_util.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <stdexcept>

// Runs the update check from request to result window as a coroutine on one shared client. A feed
// address has to be set first; checkForUpdatesInForeground then shows the window and starts
// runCheck without awaiting it, so its own task ends while the download goes on. runCheck collects
// the body, hands it to Appcast and shows the outcome in the window. m_checking keeps a second
// check from starting meanwhile.
UpdateFeedClient *UpdateFeedClient::instance()
{
    static UpdateFeedClient *client = new UpdateFeedClient(QCoreApplication::instance());
    return client;
}

UpdateFeedClient::UpdateFeedClient(QObject *parent)
    : QObject(parent)
    , m_currentVersion(QString::fromUtf8(BuildConfig::kVersion))
{
}

QCoro::Task<> UpdateFeedClient::setFeedUrl(QString url)
{
    // Inside a coroutine the exception is stored in the task, so the caller meets it on co_await
    // and not at the call.
    if (!NavigatorUtil::isLaunchable(url))
        throw std::runtime_error(("not a feed address: " + url).toStdString());
    m_feedUrl = url;
    co_return;
}

void UpdateFeedClient::setTraditional(bool traditional)
{
    m_traditional = traditional;
    if (m_window)
        m_window->setTraditional(traditional);
}

UpdateWindow *UpdateFeedClient::ensureWindow()
{
    if (!m_window)
        m_window = new UpdateWindow(m_windowParent);
    // A window made anew starts in the simplified script, so the setting is passed on here each
    // time.
    m_window->setTraditional(m_traditional);
    return m_window;
}

QCoro::Task<> UpdateFeedClient::checkForUpdatesInForeground()
{
    if (m_feedUrl.isEmpty())
        throw std::runtime_error("no feed address set");
    UpdateWindow *window = ensureWindow();
    window->present();
    if (!m_checking)
        runCheck(m_feedUrl);
    co_return;
}

QCoro::Task<> UpdateFeedClient::runCheck(QString url)
{
    m_checking = true;
    QPointer<UpdateFeedClient> self(this);
    // Runs on each way out of the coroutine, early co_return included, so m_checking cannot stay
    // set and block later checks.
    auto finished = qScopeGuard([self] {
        if (self) {
            self->m_checking = false;
            Q_EMIT self->checkFinished();
        }
    });
    QPointer<UpdateWindow> window = ensureWindow();
    window->showChecking();

    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_network->get(request);
    // What Qt holds unread stays bounded, whatever the server sends.
    reply->setReadBufferSize(256 * 1024);
    QByteArray body;
    bool tooLarge = false;
    connect(reply, &QNetworkReply::readyRead, reply, [reply, &body, &tooLarge] {
        body += reply->readAll();
        if (body.size() > kMaxFeedBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    co_await reply;
    body += reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    if (!self || !window)
        co_return;

    // Tested before the network error, because abort() itself makes the reply report a cancelled
    // operation.
    if (tooLarge) {
        window->showError(QStringLiteral("更新信息过大"));
        co_return;
    }
    // A reply without an HTTP status reads as 0 here and is refused too.
    if (error != QNetworkReply::NoError || status < 200 || status > 299) {
        DebugLog::line(QStringLiteral("update check failed: ") + errorText);
        window->showError(error != QNetworkReply::NoError ? errorText : QStringLiteral("HTTP %1").arg(status));
        co_return;
    }
    const Appcast::Feed feed = Appcast::parse(body);
    if (!feed.error.isEmpty()) {
        window->showError(feed.error);
        co_return;
    }
    const Appcast::Item *newest = Appcast::newestFor(feed, Appcast::currentOs());
    // Only a strictly newer version counts: 1.2 in the feed against a running 1.2.0 compares equal
    // and shows as up to date, as does a feed with no item for this platform.
    if (newest && Appcast::compareVersions(newest->version, m_currentVersion) > 0)
        window->showUpdate(*newest, m_currentVersion);
    else
        window->showUpToDate(m_currentVersion);
}
