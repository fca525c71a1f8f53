// SPDX-License-Identifier: GPL-3.0-or-later
// The address of a request with query parameters of the input's making:
// taking its query apart again gives back every pair, in order, and the part
// of the address before the query is left as it was.
#include "net/http/request_options.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString text(FuzzedDataProvider &input, size_t maxLength)
{
    const std::string bytes = input.ConsumeRandomLengthString(maxLength);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    RequestOptions options;
    options.baseUrl = QStringLiteral("http://127.0.0.1:8765");
    options.path = input.ConsumeBool() ? QStringLiteral("/api/list") : QStringLiteral("http://localhost:8765/api/list");

    QList<std::pair<QString, QString>> pairs;
    while (input.remaining_bytes() > 0 && pairs.size() < 16) {
        const QString key = text(input, 32);
        QVariant value;
        QString expected;
        if (input.ConsumeBool()) {
            expected = text(input, 64);
            value = expected;
        } else {
            const qint64 number = input.ConsumeIntegral<qint64>();
            expected = QString::number(number);
            value = number;
        }
        if (options.queryParameters.contains(key))
            continue; // a repeated key replaces the value; keep the pairs distinct
        options.queryParameters.insert(key, value);
        pairs.append({key, expected});
    }

    const QUrl uri = options.uri();
    FUZZ_CHECK(uri.isValid());
    FUZZ_CHECK(uri.scheme() == QLatin1String("http"));
    FUZZ_CHECK(uri.path() == QLatin1String("/api/list"));
    if (pairs.isEmpty()) {
        FUZZ_CHECK(!uri.hasQuery());
        return 0;
    }

    const QByteArray query = uri.query(QUrl::FullyEncoded).toLatin1();
    const QList<QByteArray> parts = query.split('&');
    FUZZ_CHECK(parts.size() == pairs.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const qsizetype equals = parts.at(i).indexOf('=');
        FUZZ_CHECK(equals >= 0);
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(i).left(equals)));
        const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(i).mid(equals + 1)));
        FUZZ_CHECK(key == pairs.at(i).first);
        FUZZ_CHECK(value == pairs.at(i).second);
    }
    return 0;
}
