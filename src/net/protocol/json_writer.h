// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QVariant>

// Writes a value tree as compact JSON text, keeping the order of OrderedMap
// entries (QJsonObject would sort the keys). Understands OrderedMap,
// QVariantList, QStringList, QVariantMap, the QJson* types, texts, booleans,
// integers, floating-point numbers (whole ones as "16.0", non-finite as null)
// and null; anything else is written as its text.
namespace JsonWriter {

QByteArray write(const QVariant &value);

} // namespace JsonWriter
