// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_writer.h"

#include "utils/debug_log.h"
#include "utils/ordered_map.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace JsonWriter {

namespace {

// Declared ahead because the container writers and writeValue() call each other.
void writeValue(QByteArray &out, const QVariant &value);

void writeString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    // Going byte by byte is sound because every byte of a multi-byte UTF-8 character is 0x80 or
    // above and so cannot match an escape.
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Where char is signed, a byte such as 0xC3 is negative; without the cast it would
            // pass as a control character and be escaped.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeDouble(QByteArray &out, double number)
{
    if (!std::isfinite(number)) {
        out += "null"; // JSON has no NaN or infinities
        return;
    }
    out += DebugLog::textOfDouble(number).toUtf8();
}

template<typename Entries>
void writeObject(QByteArray &out, const Entries &entries)
{
    out += '{';
    bool first = true;
    for (const auto &[key, item] : entries) {
        if (!first)
            out += ',';
        first = false;
        writeString(out, key);
        out += ':';
        writeValue(out, item);
    }
    out += '}';
}

void writeList(QByteArray &out, const QVariantList &items)
{
    out += '[';
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        writeValue(out, items.at(i));
    }
    out += ']';
}

void writeJson(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        return;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QJsonValue::Double:
        // toVariant() yields a qint64 for an integer that was kept exactly, so it is printed with
        // all its digits instead of passing through a double.
        writeValue(out, value.toVariant());
        return;
    case QJsonValue::String:
        writeString(out, value.toString());
        return;
    case QJsonValue::Array: {
        const QJsonArray items = value.toArray();
        out += '[';
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i)
                out += ',';
            writeJson(out, items.at(i));
        }
        out += ']';
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out += '{';
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out += ',';
            writeString(out, it.key());
            out += ':';
            writeJson(out, it.value());
        }
        out += '}';
        return;
    }
    }
}

void writeValue(QByteArray &out, const QVariant &value)
{
    // A string variant is exempt, so one that counts as null still reaches writeString() and comes
    // out as "" rather than null.
    if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString)) {
        out += "null";
        return;
    }
    // Compared outside the switch because the id of a custom type is assigned at run time and
    // cannot be a case label.
    if (value.typeId() == qMetaTypeId<OrderedMap>()) {
        writeObject(out, value.value<OrderedMap>());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        writeString(out, value.toString());
        return;
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Kept apart from the signed types because a value above 9223372036854775807 does not fit
        // in the qint64 used there.
        out += QByteArray::number(value.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        writeDouble(out, value.toDouble());
        return;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        // toList() also converts a QStringList, giving one string variant per entry, so both list
        // types share this path.
        writeList(out, value.toList());
        return;
    case QMetaType::QVariantMap: {
        // A QVariantMap iterates in ascending key order, so the order of insertion is not what
        // appears in the output.
        const QVariantMap map = value.toMap();
        out += '{';
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (it != map.begin())
                out += ',';
            writeString(out, it.key());
            out += ':';
            writeValue(out, it.value());
        }
        out += '}';
        return;
    }
    case QMetaType::QJsonValue:
        writeJson(out, value.toJsonValue());
        return;
    case QMetaType::QJsonObject:
        writeJson(out, value.toJsonObject());
        return;
    case QMetaType::QJsonArray:
        writeJson(out, value.toJsonArray());
        return;
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = value.toJsonDocument();
        // A document that holds neither an object nor an array, such as a default-constructed one,
        // is written as null.
        if (doc.isObject())
            writeJson(out, doc.object());
        else if (doc.isArray())
            writeJson(out, doc.array());
        else
            out += "null";
        return;
    }
    default:
        // A type without a case of its own becomes a quoted, escaped string, so the output stays
        // valid JSON whatever the text contains.
        writeString(out, DebugLog::textOf(value));
    }
}

} // namespace

QByteArray write(const QVariant &value)
{
    QByteArray out;
    writeValue(out, value);
    return out;
}

} // namespace JsonWriter
