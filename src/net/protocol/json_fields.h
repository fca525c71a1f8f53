// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

// A JSON value of the wrong type where a record or an envelope expects
// another one. The message names the record, the key and both types.
class JsonFormatError : public std::exception
{
public:
    explicit JsonFormatError(QString message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// Strict readers of JSON fields. A missing key and JSON null both read as
// absent; any other value must have the asked-for type or the reader throws
// JsonFormatError. Qt's reader keeps no difference between 1.0 and 1, so an
// integral number counts as an integer and a fractional one never does.
namespace JsonFields {

// The integer a JSON value holds, or nothing when it is not an integral number.
std::optional<qint64> integerOf(const QJsonValue &value);
QString typeName(const QJsonValue &value);
bool isAbsent(const QJsonValue &value);

std::optional<qint64> integer(const QJsonObject &object, const QString &key, const char *record);
std::optional<QString> text(const QJsonObject &object, const QString &key, const char *record);
std::optional<QJsonArray> array(const QJsonObject &object, const QString &key, const char *record);
// An array whose elements must all be objects.
std::optional<QList<QJsonObject>> objectList(const QJsonObject &object, const QString &key, const char *record);
QList<QJsonObject> objectsOf(const QJsonArray &array, const QString &what);
// The same for at most the first limit entries; the rest is neither read
// nor checked (a list longer than any screen shows is cut, not refused).
QList<QJsonObject> objectsOf(const QJsonArray &array, const QString &what, qsizetype limit);

} // namespace JsonFields
