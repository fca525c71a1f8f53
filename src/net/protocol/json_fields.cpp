// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_fields.h"

#include <algorithm>

#include <cmath>

// m_what is converted from m_message, not from the moved-from parameter, so m_message must stay
// declared first in the class.
JsonFormatError::JsonFormatError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

namespace JsonFields {

namespace {

// Because this never returns, callers can go on to the conversion without an else, and integer()
// can end without a return.
[[noreturn]] void wrongType(const char *record, const QString &key, const char *expected, const QJsonValue &got)
{
    throw JsonFormatError(QStringLiteral("%1.%2: expected %3, got %4")
                              .arg(QLatin1String(record), key, QLatin1String(expected), typeName(got)));
}

} // namespace

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        // Asking integerOf() keeps the wording in step with what integer() accepts: 3 is an
        // integer, 3.5 a fractional number.
        return integerOf(value) ? QStringLiteral("an integer") : QStringLiteral("a fractional number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Integers the reader kept exactly come back as qint64; others as double.
    const QVariant exact = value.toVariant();
    // Tried before the double, which has only 53 bits of precision: 9007199254740993 would come
    // back as 9007199254740992.
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    const double number = value.toDouble();
    // 2^63 itself is out of range; every double below it in magnitude converts.
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) >= 9223372036854775808.0)
        return std::nullopt;
    // The checks above make this cast defined: 2.5 differs from its floor 2 and is refused, while
    // -3.0 equals its floor and becomes -3.
    return static_cast<qint64>(number);
}

std::optional<qint64> integer(const QJsonObject &object, const QString &key, const char *record)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    // Tests the optional, not the number, so a field holding 0 is returned and does not fall
    // through to the throw.
    if (const auto number = integerOf(value))
        return number;
    wrongType(record, key, "an integer", value);
}

std::optional<QString> text(const QJsonObject &object, const QString &key, const char *record)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        wrongType(record, key, "a string", value);
    return value.toString();
}

std::optional<QJsonArray> array(const QJsonObject &object, const QString &key, const char *record)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isArray())
        wrongType(record, key, "an array", value);
    return value.toArray();
}

std::optional<QList<QJsonObject>> objectList(const QJsonObject &object, const QString &key, const char *record)
{
    const auto items = array(object, key, record);
    if (!items)
        return std::nullopt;
    // An empty array gives an empty list, distinct from the nothing of an absent key. The prefix
    // locates a bad element: record "User", key "tags" and a string in third place give
    // "User.tags[2]: expected an object, got a string".
    return objectsOf(*items, QLatin1String(record) + QLatin1Char('.') + key);
}

QList<QJsonObject> objectsOf(const QJsonArray &array, const QString &what)
{
    return objectsOf(array, what, array.size());
}

QList<QJsonObject> objectsOf(const QJsonArray &array, const QString &what, qsizetype limit)
{
    QList<QJsonObject> result;
    const qsizetype count = std::clamp<qsizetype>(limit, 0, array.size());
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QJsonValue item = array.at(i);
        if (!item.isObject())
            throw JsonFormatError(QStringLiteral("%1[%2]: expected an object, got %3").arg(what).arg(i).arg(typeName(item)));
        result.append(item.toObject());
    }
    return result;
}

} // namespace JsonFields
