// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug_log.h"

#include "ordered_map.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <charconv>
#include <string>
#include <string_view>
#include <cmath>
#include <cstdio>

namespace DebugLog {
namespace {

// Turns values into readable text and writes it as whole lines, to standard error or to a sink set
// in its place. textOf branches on the variant's type; lists and maps call it again for their
// members, and JSON goes through jsonText, so nested values are followed by recursion. The sink is
// an atomic pointer and the mutex guards just the writes to standard error, so a sink called from
// several threads has to do its own locking.
std::atomic<Sink> g_sink{nullptr};
QMutex g_writeMutex;

QString joinTexts(const QVariantList &list)
{
    QStringList parts;
    parts.reserve(list.size());
    for (const auto &item : list)
        parts.append(textOf(item));
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

// Strings come out without quotes or escapes, so the result is for reading and cannot be relied on
// to parse back as JSON.
QString jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // The variant's type decides the layout: textOf prints an integer type without a decimal
        // part and a double with one.
        return textOf(value.toVariant());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QStringList parts;
        for (const auto &item : value.toArray())
            parts.append(jsonText(item));
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    case QJsonValue::Object: {
        QStringList parts;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            parts.append(it.key() + QLatin1String(": ") + jsonText(it.value()));
        return QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    }
    return QStringLiteral("null");
}

} // namespace

QString textOfDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits, laid out as Dart and JavaScript do: plain
    // decimals between 1e-6 and 1e21, exponent form outside, and always a
    // decimal part for whole numbers.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view sci(buffer, size_t(end - buffer));
    const size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.')
            digits.push_back(c);
    }
    const int exponent = std::stoi(std::string(sci.substr(ePos + 1)));
    // For 1500, to_chars writes 1.5e+03, which gives digits 15, exponent 3, n 4 and k 2.
    const int n = exponent + 1; // value = 0.digits * 10^n
    const int k = int(digits.size());
    std::string out;
    if (k <= n && n <= 21) {
        // The digits end at or before the point: for 1500, two zeros are appended to 15 and the
        // result is 1500.0.
        out = digits + std::string(size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        // The point falls among the digits: 12.5 has digits 125 and n 2, so it goes after the 12.
        out = digits.substr(0, size_t(n)) + '.' + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // 0.05 has digits 5 and n -1, so one zero goes in after the point. The smallest power of
        // ten written this way is 0.000001, with n -5.
        out = "0." + std::string(size_t(-n), '0') + digits;
    } else {
        // 0.00000015 has digits 15 and n -6 and becomes 1.5e-7, without the padded exponent that
        // to_chars writes, e-07.
        out = digits.substr(0, 1);
        if (k > 1)
            out += '.' + digits.substr(1);
        out += 'e';
        out += (n - 1 >= 0) ? "+" : "-";
        out += std::to_string(std::abs(n - 1));
    }
    if (value < 0)
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

QString textOf(const QVariant &value)
{
    // A null QString gets past this test and prints as empty text, not as null.
    if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString))
        return QStringLiteral("null");

    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return textOfDouble(value.toDouble());
    case QMetaType::QStringList:
        return joinTexts(QVariant(value.toStringList()).toList());
    case QMetaType::QVariantList:
        return joinTexts(value.toList());
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            parts.append(it.key() + QLatin1String(": ") + textOf(it.value()));
        return QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    case QMetaType::QJsonValue:
        return jsonText(value.toJsonValue());
    case QMetaType::QJsonObject:
        return jsonText(value.toJsonObject());
    case QMetaType::QJsonArray:
        return jsonText(value.toJsonArray());
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = value.toJsonDocument();
        return doc.isArray() ? jsonText(doc.array()) : doc.isObject() ? jsonText(doc.object()) : QStringLiteral("null");
    }
    default:
        break;
    }
    // The id of a registered type is known only at run time, so it cannot be a case label above.
    // Comparing ids keeps out types that are merely convertible to OrderedMap.
    if (value.canConvert<OrderedMap>() && value.typeId() == qMetaTypeId<OrderedMap>()) {
        QStringList parts;
        for (const auto &[key, item] : value.value<OrderedMap>())
            parts.append(key + QLatin1String(": ") + textOf(item));
        return QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromLatin1(value.typeName());
}

void line(const QString &text)
{
    // Loaded once into a local, so a setSink(nullptr) from another thread cannot clear it between
    // the test and the call.
    if (Sink sink = g_sink.load()) {
        sink(text);
        return;
    }
    // The newline is joined on beforehand, so one fwrite carries the whole line.
    const QByteArray bytes = text.toUtf8() + '\n';
    QMutexLocker lock(&g_writeMutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void line(const QString &prefix, const QVariant &value)
{
    line(prefix + textOf(value));
}

// Passing nullptr brings back the output to standard error.
void setSink(Sink sink)
{
    g_sink.store(sink);
}

} // namespace DebugLog
