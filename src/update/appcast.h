// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// A Sparkle-style update feed (RSS 2.0 with the sparkle namespace), read into
// plain values; and the version comparison that picks an update.
namespace Appcast {

struct Item
{
    QString title;
    QString version;            // sparkle:version (the item's or its enclosure's)
    QString shortVersionString; // what people read, when given
    QString os;                 // sparkle:os; empty: every platform
    QString releaseNotes;       // the description, HTML
    QString link;               // the download page
    QString enclosureUrl;
    QString pubDate;

    QString displayVersion() const { return shortVersionString.isEmpty() ? version : shortVersionString; }
    QString downloadPage() const { return link.isEmpty() ? enclosureUrl : link; }
};

struct Feed
{
    QList<Item> items;
    QString error; // set when the text is not a readable feed
};

Feed parse(const QByteArray &xml);

// "windows", "macos" or "linux": the sparkle:os of this platform.
QString currentOs();

// Negative, zero or positive as a is older, equal or newer than b. Numbers
// compare as numbers, missing parts count as 0, and a release is newer than
// a pre-release of the same number (1.0 > 1.0b1).
int compareVersions(const QString &a, const QString &b);

// The newest item for the platform, or nullptr.
const Item *newestFor(const Feed &feed, const QString &os);

} // namespace Appcast
