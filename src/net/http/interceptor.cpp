// SPDX-License-Identifier: GPL-3.0-or-later
#include "interceptor.h"

// Each default callback is a coroutine that moves its by-value argument into a next step, so a
// subclass overrides just the stages it handles.
Interceptor::~Interceptor() = default;

QCoro::Task<RequestStep> Interceptor::onRequest(RequestOptions options)
{
    co_return RequestStep::next(std::move(options));
}

QCoro::Task<ResponseStep> Interceptor::onResponse(Response response)
{
    co_return ResponseStep::next(std::move(response));
}

QCoro::Task<ErrorStep> Interceptor::onError(NetError error)
{
    co_return ErrorStep::next(std::move(error));
}
