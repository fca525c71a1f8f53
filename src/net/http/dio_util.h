// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base_resp.h"
#include "interceptor.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <coroutine>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class PersistCookieJar;

// The one HTTP client of the content catalogue: the shared connection, its
// interceptor chain (ApiInterceptor, the host fail-over, then the cookie
// manager added by the first request), the lock that fail-over passes hold,
// and request(), which sends, judges the HTTP status and unpacks the JSON
// envelope into a BaseResp.
//
// One instance per process, on the GUI thread. It owns its replies: its
// destructor aborts those still running, and every request waiting on it
// then fails with a cancel NetError.
class DioUtil : public QObject
{
    Q_OBJECT

public:
    static DioUtil &instance();

    // Deletes the instance so that the next instance() builds a new one, as a
    // new start of the program would (new connection, new jar on the same
    // folder). For tests.
    static void resetInstance();
    // The folder the cookie folder is made in; empty (the default) means the
    // user's documents folder. For tests, which must not touch the user's files.
    static void setDocumentsDir(QString dir);

    // Sends method ("GET" or "POST") to path (a full URL, or a path relative
    // to the content host) with parameters as URL query parameters, in their
    // order. Yields the envelope of a reply with status 200 or 201; fails
    // with NetError otherwise (see dio_util.cpp for the rules). With an
    // owner, the request is aborted once the owner is destroyed.
    QCoro::Task<BaseResp> request(QString method, QString path, OrderedMap parameters = {}, RequestOwner owner = {});

    // The whole chain for one request description: waits while the client is
    // locked, then the request callbacks, the transfer, and the reply or
    // error callbacks. Resends enter here too. Options without a deadline
    // get one of NetSettings::deadlineMs() from now.
    QCoro::Task<Response> fetch(RequestOptions options);

    // The per-request options: the method, the send and receive time-outs,
    // and the form content type for POST.
    static RequestOptions _checkOptions(QString method);
    // The envelope map of a body that did not arrive as a JSON object: empty
    // for no body, else the body's text decoded as JSON, which must be an
    // object. Throws JsonFormatError otherwise.
    static QJsonObject _decodeData(const Response &response);
    // The envelope read from that map: "status", "code" and "msg" checked,
    // "data" kept as it is. Throws JsonFormatError on a wrong type.
    static BaseResp _readEnvelope(const QJsonObject &map);
    // The cookie jar, created with its folder on first use; the first call
    // also appends the cookie manager to the chain.
    QCoro::Task<PersistCookieJar *> _cookieJar();
    QString cookieDir() const { return m_cookieDir; }

    // While locked, requests that start wait before their request callbacks
    // and continue in the order they arrived once unlocked; one whose
    // deadline passes while it waits fails as a sendTimeout. Locking a
    // locked client changes nothing.
    void lock();
    void unlock();
    bool isLocked() const { return m_locked; }

    QList<std::shared_ptr<Interceptor>> interceptors() const { return m_interceptors; }
    void addInterceptor(std::shared_ptr<Interceptor> interceptor);

Q_SIGNALS:
    // After an unlock that released the client (not after a redundant one).
    void unlocked();

private:
    class LockWait;
    struct WaiterState
    {
        bool woken = false;    // by an unlock, the destructor or the deadline
        bool timedOut = false;
    };
    struct Waiter
    {
        std::coroutine_handle<> handle;
        std::shared_ptr<WaiterState> state;
    };

    DioUtil();
    ~DioUtil() override;
    void _init();
    void track(QNetworkReply *reply);
    bool closing() const { return m_closing; }

    static inline DioUtil *_singleton = nullptr;

    QNetworkAccessManager *_dio = nullptr;
    QList<std::shared_ptr<Interceptor>> m_interceptors;
    QList<QPointer<QNetworkReply>> m_replies;
    QList<Waiter> m_lockWaiters; // in order of arrival
    PersistCookieJar *m_cookieJar = nullptr;
    QString m_cookieDir;
    bool m_locked = false;
    bool m_closing = false;
};
