// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The non-JSON answers of the service: the update feed and two small HTML
// pages. base is the service's own base URL as the client addressed it.
namespace pages {

// A Sparkle-style RSS 2.0 feed with one item per platform.
QByteArray appcast(const QString &base, const QString &version);

QByteArray noticePage(const QString &notice);
QByteArray downloadPage(const QString &base, const QString &version);

} // namespace pages
