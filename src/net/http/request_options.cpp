// SPDX-License-Identifier: GPL-3.0-or-later
#include "request_options.h"

#include "utils/debug_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

QByteArray queryText(const QVariant &value)
{
    if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString))
        return {};
    return DebugLog::textOf(value).toUtf8();
}

} // namespace

QUrl RequestOptions::uri() const
{
    const QString address = path.startsWith(QLatin1String("http")) ? path : baseUrl + path;
    QUrl url(address);
    if (queryParameters.isEmpty())
        return url;

    // Built by hand: QUrlQuery leaves '+' and some delimiters as they are,
    // which servers would read as other characters.
    QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const auto &[key, value] : queryParameters) {
        if (!query.isEmpty())
            query += '&';
        query += key.toUtf8().toPercentEncoding() + '=' + queryText(value).toPercentEncoding();
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QByteArray RequestOptions::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void RequestOptions::setHeader(const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isEmpty())
        headers.append({name, value});
}

QByteArray Response::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool Response::isJsonContentType(const QByteArray &contentType)
{
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    return mime == "application/json" || (mime.startsWith("application/") && mime.endsWith("+json"));
}

void Response::decodeBody()
{
    if (body.isEmpty()) {
        data = QJsonValue(QJsonValue::Undefined);
        return;
    }
    if (isJsonContentType(header("Content-Type"))) {
        // QJsonDocument reads only arrays and objects at the top; wrapping the
        // body in an array lets scalars through too.
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson('[' + body + ']', &error);
        if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1) {
            data = doc.array().first();
            return;
        }
        // A JSON content type over a body that does not parse: kept as text,
        // so that the envelope reader reports it as unreadable.
    }
    data = QString::fromUtf8(body);
}
