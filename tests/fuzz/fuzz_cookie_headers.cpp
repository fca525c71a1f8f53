// SPDX-License-Identifier: GPL-3.0-or-later
// Reply headers as a hostile server may send them, through the cookie
// manager into a jar kept in memory, from two origins of one host (two
// ports): whatever the headers, each cookie kept is within its size, each
// domain within its count and bytes, a cookie goes only to the origin that
// set it, and dropping an origin's cookies leaves none for it.
#include "net/http/cookie_jar.h"
#include "net/http/request_options.h"
#include "fuzz_check.h"

#include <QHash>
#include <QNetworkCookie>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

void checkLimits(const PersistCookieJar &jar, const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        QHash<QString, std::pair<int, int>> perDomain; // cookies, bytes
        for (const QNetworkCookie &cookie : jar.cookiesForUrl(url)) {
            FUZZ_CHECK(cookie.name().size() + cookie.value().size() <= PersistCookieJar::kMaxCookieBytes);
            auto &count = perDomain[cookie.domain().toLower()];
            ++count.first;
            count.second += int(cookie.name().size() + cookie.value().size()) + 2;
        }
        for (const auto &count : std::as_const(perDomain)) {
            FUZZ_CHECK(count.first <= PersistCookieJar::kMaxPerDomain);
            FUZZ_CHECK(count.second <= PersistCookieJar::kMaxBytesPerDomain);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    PersistCookieJar jar{QString()}; // in memory only
    CookieManager manager(&jar, {});
    const QUrl first(QStringLiteral("http://127.0.0.1:8770/system/home/find/agroups"));
    const QUrl second(QStringLiteral("http://127.0.0.1:8771/system/home/find/agroups"));

    // Replies from the first origin only.
    while (input.remaining_bytes() > 0) {
        Response reply;
        reply.requestOptions.path = first.toString();
        reply.realUri = first;
        const int headers = input.ConsumeIntegralInRange(0, 80);
        for (int i = 0; i < headers && input.remaining_bytes() > 0; ++i) {
            const QByteArray name = input.ConsumeBool() ? QByteArray("Set-Cookie")
                                                        : QByteArray::fromStdString(input.ConsumeRandomLengthString(16));
            const std::string value = input.ConsumeRandomLengthString(6000);
            reply.headers.append({name, QByteArray::fromStdString(value)});
        }
        // The interceptor never suspends: the task is over when it returns.
        static_cast<void>(manager.onResponse(reply));
        checkLimits(jar, {first});
        FUZZ_CHECK(jar.cookiesForUrl(second).isEmpty());
    }

    jar.dropCookiesFor(first);
    FUZZ_CHECK(jar.cookiesForUrl(first).isEmpty());
    return 0;
}
