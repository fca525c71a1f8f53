// SPDX-License-Identifier: GPL-3.0-or-later
// The cookie file as the disk may hold it: reading never fails hard, and the
// cookies read are written so that they read back the same, and written
// again to the same bytes.
#include "net/http/cookie_jar.h"
#include "fuzz_check.h"

#include <QNetworkCookie>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QNetworkCookie> cookies = PersistCookieJar::deserialize(bytes);
    for (const QNetworkCookie &cookie : cookies)
        FUZZ_CHECK(!cookie.name().isEmpty());

    const QByteArray written = PersistCookieJar::serialize(cookies);
    const QList<QNetworkCookie> back = PersistCookieJar::deserialize(written);
    FUZZ_CHECK(back.size() == cookies.size());
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        const QNetworkCookie &was = cookies.at(i);
        const QNetworkCookie &now = back.at(i);
        FUZZ_CHECK(now.name() == was.name());
        FUZZ_CHECK(now.value() == was.value());
        FUZZ_CHECK(now.domain() == was.domain());
        FUZZ_CHECK(now.path() == was.path());
        FUZZ_CHECK(now.isSessionCookie() == was.isSessionCookie());
        if (!was.isSessionCookie())
            FUZZ_CHECK(now.expirationDate() == was.expirationDate());
        FUZZ_CHECK(now.isSecure() == was.isSecure());
        FUZZ_CHECK(now.isHttpOnly() == was.isHttpOnly());
        FUZZ_CHECK(now.sameSitePolicy() == was.sameSitePolicy());
    }
    FUZZ_CHECK(PersistCookieJar::serialize(back) == written);
    return 0;
}
