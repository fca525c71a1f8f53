// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interceptor.h"

// The first interceptor of the shared client. On the way out it writes the
// request line to the debug log and applies the request-time host step; on
// the way back it turns a reply whose envelope code is not 200 into an error,
// but only for GET requests that opt in with the query parameter
// "ignore_clients_flag" (a text holding a JSON object with the key "catch").
// Catalogue requests never opt in, so their replies pass unchanged. Its
// rejections go straight to the caller, past the fail-over and the cookies.
class ApiInterceptor : public Interceptor
{
public:
    QCoro::Task<RequestStep> onRequest(RequestOptions options) override;
    QCoro::Task<ResponseStep> onResponse(Response response) override;

    // "---api-request--->url--> baseUrl：<base>   path：<path> queryParameters: {..} data: null"
    // (full-width colons after baseUrl and path), with the base URL as it was
    // before the host step.
    static QString requestLine(const RequestOptions &options);
    static bool optsIn(const RequestOptions &options);
};
