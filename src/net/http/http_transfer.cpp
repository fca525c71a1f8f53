// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_transfer.h"

#include "net_error.h"
#include "net_settings.h"
#include "net/protocol/json_writer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace HttpTransfer {

namespace {

enum class Stop { none, sendTimeout, receiveTimeout, deadline, tooLarge, ownerGone };

constexpr int kMaxRedirects = 5;
constexpr qint64 kReadBufferBytes = 256 * 1024;

// Held by shared pointer in the coroutine and in the handlers' captures, so a signal arriving late
// still finds it.
struct TransferState
{
    Stop stop = Stop::none;
    bool sending = true; // until the request is out or the reply begins
    QByteArray body;
    qint64 maxBody = 0;
};

// Qt reports HTTP error statuses as errors too; those are replies like any
// other. Everything below HTTP, and protocol failures, are not.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return true;
    // This code lies inside the content range tested next but means an upload that could not be
    // repeated, so it has to be ruled out first.
    if (error == QNetworkReply::ContentReSendError)
        return false;
    // A 404 arrives as ContentNotFoundError and a 500 as InternalServerError; both count as
    // replies. HostNotFoundError is in neither range.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

QByteArray bodyOf(const QVariant &data)
{
    // No data gives an empty body, which lets send() use a plain GET.
    if (!data.isValid())
        return {};
    if (data.typeId() == QMetaType::QByteArray)
        return data.toByteArray();
    if (data.typeId() == QMetaType::QString)
        return data.toString().toUtf8();
    // Maps, lists and other values go out as JSON, whatever content type the options name.
    return JsonWriter::write(data);
}

NetError deadlinePassed(const RequestOptions &options, bool sending)
{
    return NetError(sending ? NetErrorKind::sendTimeout : NetErrorKind::receiveTimeout, options, std::nullopt,
                    QStringLiteral("The request did not end before its deadline and was aborted."));
}

} // namespace

NetError ownerGoneError(const RequestOptions &options)
{
    return NetError(NetErrorKind::cancel, options, std::nullopt,
                    QStringLiteral("The request's owner has gone; the request was cancelled."));
}

// For a request whose transfer has not begun: nothing was sent, so the error is a sendTimeout.
NetError deadlineError(const RequestOptions &options)
{
    return deadlinePassed(options, true);
}

QCoro::Task<Response> send(QNetworkAccessManager *manager, RequestOptions options,
                           std::function<void(QNetworkReply *)> started)
{
    if (options.ownerGone())
        throw ownerGoneError(options);
    if (options.deadline.hasExpired())
        throw deadlinePassed(options, true);

    QNetworkRequest request(options.uri());
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Our headers, the cookies among them, go with a redirect: it must stay
    // with the same scheme, host and port. Any other fails the request.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    for (const auto &[name, value] : options.headers)
        request.setRawHeader(name, value);
    if (!options.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, options.contentType);

    const QByteArray verb = options.method.toUpper().toLatin1();
    const QByteArray body = bodyOf(options.data);
    QNetworkReply *reply = verb == "GET" && body.isEmpty()
        ? manager->get(request)
        : manager->sendCustomRequest(request, verb, body);
    // Qt holds at most this much of the body that we have not read yet; the
    // rest waits in the kernel and the server.
    reply->setReadBufferSize(kReadBufferBytes);
    QPointer<QNetworkReply> guard(reply);
    auto release = qScopeGuard([guard] {
        if (guard)
            guard->deleteLater();
    });

    auto state = std::make_shared<TransferState>();
    state->maxBody = NetSettings::maxBodyBytes();

    auto *sendTimer = new QTimer(reply);
    auto *receiveTimer = new QTimer(reply);
    sendTimer->setSingleShot(true);
    receiveTimer->setSingleShot(true);
    // The inactivity timers restart with every sign of life; this one never
    // does. It is precise: a coarse timer may fire a few percent early, and
    // a request aborted "at its deadline" before the deadline has passed
    // would be sent again by the fail-over.
    auto *deadlineTimer = new QTimer(reply);
    deadlineTimer->setSingleShot(true);
    deadlineTimer->setTimerType(Qt::PreciseTimer);
    const int receiveMs = options.receiveTimeoutMs;

    auto stopWith = [state, reply](Stop why) {
        if (state->stop == Stop::none)
            state->stop = why;
        if (reply->isRunning())
            reply->abort();
    };
    // Once the request is out (or the reply has begun) only the receive
    // time-out counts, restarted by every sign of life.
    auto receiving = [state, sendTimer, receiveTimer, receiveMs] {
        state->sending = false;
        sendTimer->stop();
        if (receiveMs > 0)
            receiveTimer->start(receiveMs);
    };

    QObject::connect(sendTimer, &QTimer::timeout, reply, [stopWith] { stopWith(Stop::sendTimeout); });
    QObject::connect(receiveTimer, &QTimer::timeout, reply, [stopWith] { stopWith(Stop::receiveTimeout); });
    QObject::connect(deadlineTimer, &QTimer::timeout, reply, [stopWith] { stopWith(Stop::deadline); });
    // Qt reports requestSent once the headers are out; a body is sent when
    // its upload progress reaches the total, and every step of that progress
    // restarts the send time-out.
    const bool hasBody = !body.isEmpty();
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [hasBody, receiving] {
        if (!hasBody)
            receiving();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [state, sendTimer, receiving](qint64 sent, qint64 total) {
        if (!state->sending)
            return;
        if (total > 0 && sent >= total)
            receiving();
        else if (sendTimer->interval() > 0)
            sendTimer->start();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, receiving, stopWith] {
        receiving();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > state->maxBody)
            stopWith(Stop::tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, receiving, stopWith] {
        if (state->stop != Stop::none)
            return;
        receiving();
        state->body += reply->readAll();
        if (state->body.size() > state->maxBody)
            stopWith(Stop::tooLarge);
    });
    if (options.sendTimeoutMs > 0)
        sendTimer->start(options.sendTimeoutMs);
    else
        sendTimer->setInterval(0);
    if (!options.deadline.isForever())
        deadlineTimer->start(int(std::clamp<qint64>(options.deadline.remainingTime(), 0, std::numeric_limits<int>::max())));
    // Queued: the owner's destructor is no place to finish the request in.
    // The abort closes the connection; the reply goes with this coroutine.
    if (options.owner)
        QObject::connect(options.owner->data(), &QObject::destroyed, reply,
                         [stopWith] { stopWith(Stop::ownerGone); }, Qt::QueuedConnection);
    if (started)
        started(reply);

    co_await reply;

    if (!guard)
        throw NetError(NetErrorKind::cancel, options, std::nullopt, QStringLiteral("The request was cancelled."));

    Response response;
    response.requestOptions = options;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        response.statusCode = status.toInt();
        response.statusMessage = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        response.headers = reply->rawHeaderPairs();
        response.realUri = reply->url();
    }

    switch (state->stop) {
    case Stop::sendTimeout:
        throw NetError(NetErrorKind::sendTimeout, options, std::nullopt,
                       QStringLiteral("The request took longer than %1 ms to be sent and was aborted.").arg(options.sendTimeoutMs));
    case Stop::receiveTimeout:
        throw NetError(NetErrorKind::receiveTimeout, options, std::nullopt,
                       QStringLiteral("No data was received for %1 ms; the request was aborted.").arg(receiveMs));
    case Stop::deadline:
        throw deadlinePassed(options, state->sending);
    case Stop::tooLarge:
        throw NetError(NetErrorKind::badResponse, options, response,
                       QStringLiteral("The reply body is larger than %1 bytes and was not read.").arg(state->maxBody));
    case Stop::ownerGone:
        throw ownerGoneError(options);
    case Stop::none:
        break;
    }

    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError)
        throw NetError(NetErrorKind::cancel, options, std::nullopt, QStringLiteral("The request was cancelled."));
    if (!status.isValid() || !isHttpStatusError(error)) {
        SocketError socket;
        socket.code = error;
        socket.host = request.url().host();
        socket.detail = reply->errorString();
        throw NetError(NetErrorKind::general, options, std::nullopt, socket);
    }

    state->body += reply->readAll();
    if (state->body.size() > state->maxBody)
        throw NetError(NetErrorKind::badResponse, options, response,
                       QStringLiteral("The reply body is larger than %1 bytes and was not read.").arg(state->maxBody));
    response.body = std::move(state->body);
    response.decodeBody();
    co_return response;
}

} // namespace HttpTransfer
