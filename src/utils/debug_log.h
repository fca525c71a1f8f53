// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

// The program's debug output: one line per call on standard error, exactly the
// given text, no prefix, no level. Values are written in their standard text
// form: lists "[a, b]", maps "{key: value}" (ordered maps in their own order),
// null as "null", floating-point numbers with at least one decimal ("16.0").
namespace DebugLog {

void line(const QString &text);
// line(prefix + textOf(value))
void line(const QString &prefix, const QVariant &value);

QString textOf(const QVariant &value);
QString textOfDouble(double value);

// Lets tests collect the lines instead of (or besides) writing them out.
using Sink = void (*)(const QString &line);
void setSink(Sink sink);

} // namespace DebugLog
