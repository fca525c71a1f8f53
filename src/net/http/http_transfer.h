// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net_error.h"
#include "request_options.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP exchange on a QNetworkAccessManager, below the interceptors: the
// shared client and the plain host lookups both send through it.
//
// - Time-outs: the send time-out runs from the start until the request has
//   been written (it covers connecting too); the receive time-out is an
//   inactivity timer from then on, restarted by every piece of the reply.
//   Each fails with its own NetError kind. The request's deadline bounds
//   the whole exchange: when it passes, the transfer is aborted with the
//   kind of the phase it was in (sendTimeout or receiveTimeout); a request
//   whose deadline has passed is not sent.
// - The request's owner: when it is destroyed, the transfer is aborted and
//   fails as cancel; a request whose owner has gone is not sent.
// - Bodies above NetSettings::maxBodyBytes() abort the transfer and fail as
//   badResponse, before the rest is read. Qt holds at most 256 KiB of a
//   body we have not read: without that bound, a body of endless one-byte
//   chunks kept growing in Qt's network thread after the abort.
// - Redirects are followed only to the same scheme, host and port (five at
//   most): the request's headers, its cookies among them, go along. A
//   redirect anywhere else fails the request as a general error.
// - Cookies are never loaded or saved by Qt here: that is the cookie
//   manager's job on the shared client, and the lookups send none.
// - Any HTTP status is returned as a Response; only failures without an
//   acceptable reply throw (socket failures as general, with a SocketError).
namespace HttpTransfer {

// started is called with the reply as soon as it exists, so that its owner
// can abort it. The reply is deleted when the exchange ends.
// The error of a request whose deadline passed before it was sent.
NetError deadlineError(const RequestOptions &options);
// The cancel error of a request whose owner has been destroyed.
NetError ownerGoneError(const RequestOptions &options);

QCoro::Task<Response> send(QNetworkAccessManager *manager, RequestOptions options,
                           std::function<void(QNetworkReply *)> started);

} // namespace HttpTransfer
