// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net_error.h"
#include "request_options.h"

#include <qcoro/qcorotask.h>

#include <optional>

// What a callback of an interceptor decided: pass the value on to the next
// interceptor, finish the request with a reply (resolve), or fail it (reject).
template<typename T>
class InterceptorStep
{
public:
    enum class Action { next, resolve, reject };

    static InterceptorStep next(T value)
    {
        InterceptorStep s(Action::next);
        s.m_value.emplace(std::move(value));
        return s;
    }
    static InterceptorStep resolve(Response response)
    {
        InterceptorStep s(Action::resolve);
        s.m_response.emplace(std::move(response));
        return s;
    }
    static InterceptorStep reject(NetError error)
    {
        InterceptorStep s(Action::reject);
        s.m_error.emplace(std::move(error));
        return s;
    }

    Action action() const { return m_action; }
    const T &value() const { return *m_value; }
    const Response &response() const { return *m_response; }
    const NetError &error() const { return *m_error; }

private:
    explicit InterceptorStep(Action action) : m_action(action) {}

    Action m_action;
    std::optional<T> m_value;
    std::optional<Response> m_response;
    std::optional<NetError> m_error;
};

using RequestStep = InterceptorStep<RequestOptions>;
using ResponseStep = InterceptorStep<Response>;
using ErrorStep = InterceptorStep<NetError>;

// One link of the shared client's chain. Requests, replies and errors visit
// the interceptors in the order they were added. The base callbacks pass
// everything on unchanged.
//
// How the chain treats the decisions (DioUtil::fetch):
// - onRequest: resolve and reject end the request at once, skipping the
//   remaining interceptors and the transfer.
// - onResponse: a rejection goes straight to the caller; the error
//   callbacks never see it.
// - onError: resolve turns the failure into a reply for the caller; reject
//   ends the request with that error.
// An exception other than NetError thrown by a callback becomes a general
// NetError carrying its text.
//
// Hazard for every coroutine of this library: GCC 12 destroys twice the
// temporaries of a full-expression that contains co_await, except the
// awaited call's by-value arguments and the awaited result (a lambda turned
// into std::function, a QStringBuilder, a value bound to a const reference).
// Such values are built in a statement of their own before the co_await.
class Interceptor
{
public:
    virtual ~Interceptor();

    // Coroutines: the arguments are taken by value on purpose.
    virtual QCoro::Task<RequestStep> onRequest(RequestOptions options);
    virtual QCoro::Task<ResponseStep> onResponse(Response response);
    virtual QCoro::Task<ErrorStep> onError(NetError error);
};
