// SPDX-License-Identifier: GPL-3.0-or-later
#include "appcast.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace Appcast {
namespace {

// Turns the XML of an update feed into plain items and picks the one to offer. parse walks the XML
// once as a stream, filling one scratch item between an item's tags and then copying it into the
// feed. newestFor filters those items by platform and ranks them with compareVersions, which works
// on the parts that versionParts cuts out of a version string. Check the feed's error first: a
// failed parse leaves no items, and newestFor then returns nullptr just as for a feed with nothing
// suitable.
const QString kSparkle = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// Keeps runs of digits and runs of letters and drops what lies between them: "1.10b2" gives 1, 10,
// b, 2. A part is therefore never empty, which compareVersions relies on.
QStringList versionParts(const QString &version)
{
    static const QRegularExpression parts(QStringLiteral("(\\d+|[A-Za-z]+)"));
    QStringList result;
    for (auto it = parts.globalMatch(version); it.hasNext();)
        result.append(it.next().captured(1));
    return result;
}

bool isNumber(const QString &part)
{
    return !part.isEmpty() && part.front().isDigit();
}

} // namespace

Feed parse(const QByteArray &xml)
{
    Feed feed;
    if (xml.trimmed().isEmpty()) {
        feed.error = QStringLiteral("更新信息为空");
        return feed;
    }
    QXmlStreamReader reader(xml);
    bool sawChannel = false;
    Item *item = nullptr;
    Item current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            const bool sparkle = reader.namespaceUri() == kSparkle;
            if (name == QLatin1String("channel")) {
                sawChannel = true;
            } else if (name == QLatin1String("item") && !sparkle) {
                current = Item();
                item = &current;
            } else if (item) {
                if (name == QLatin1String("enclosure")) {
                    const auto attributes = reader.attributes();
                    item->enclosureUrl = attributes.value(QLatin1String("url")).toString();
                    // An enclosure's attributes only fill gaps, while the child elements below
                    // assign outright, so the element wins whichever comes first in the item.
                    if (item->version.isEmpty())
                        item->version = attributes.value(kSparkle, QLatin1String("version")).toString();
                    if (item->shortVersionString.isEmpty())
                        item->shortVersionString = attributes.value(kSparkle, QLatin1String("shortVersionString")).toString();
                    if (item->os.isEmpty())
                        item->os = attributes.value(kSparkle, QLatin1String("os")).toString();
                } else if (sparkle && name == QLatin1String("version")) {
                    // readElementText moves the reader on to the matching end tag. A child element
                    // inside raises a reader error, which fails the whole feed below.
                    item->version = reader.readElementText().trimmed();
                } else if (sparkle && name == QLatin1String("shortVersionString")) {
                    item->shortVersionString = reader.readElementText().trimmed();
                } else if (sparkle && name == QLatin1String("os")) {
                    item->os = reader.readElementText().trimmed();
                } else if (sparkle && name == QLatin1String("releaseNotesLink") && item->link.isEmpty()) {
                    // A plain link overwrites this one if it comes later and blocks it if it came
                    // earlier, so the plain link is preferred in either order.
                    item->link = reader.readElementText().trimmed();
                } else if (!sparkle && name == QLatin1String("title")) {
                    item->title = reader.readElementText().trimmed();
                } else if (!sparkle && name == QLatin1String("description")) {
                    item->releaseNotes = reader.readElementText();
                } else if (!sparkle && name == QLatin1String("link")) {
                    item->link = reader.readElementText().trimmed();
                } else if (!sparkle && name == QLatin1String("pubDate")) {
                    item->pubDate = reader.readElementText().trimmed();
                }
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("item") && item) {
            // An item without a version cannot be ranked, so it is dropped.
            if (!item->version.isEmpty())
                feed.items.append(*item);
            item = nullptr;
        }
    }
    if (reader.hasError()) {
        // Items read before the XML broke are discarded, so a truncated feed cannot offer an
        // update from its first half.
        feed.items.clear();
        feed.error = QStringLiteral("更新信息无法读取：") + reader.errorString();
    } else if (!sawChannel) {
        feed.error = QStringLiteral("更新信息无法读取：没有 channel");
    }
    return feed;
}

QString currentOs()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

int compareVersions(const QString &a, const QString &b)
{
    const QStringList pa = versionParts(a);
    const QStringList pb = versionParts(b);
    const qsizetype n = qMax(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        // value returns an empty string past the end of the shorter list, and that marks a missing
        // part.
        const QString x = pa.value(i);
        const QString y = pb.value(i);
        if (x.isEmpty() || y.isEmpty()) {
            // 1.0 == 1.0.0, but 1.0 > 1.0b1: a missing part beats letters and
            // equals a zero.
            const QString &present = x.isEmpty() ? y : x;
            const int sign = x.isEmpty() ? -1 : 1;
            if (isNumber(present)) {
                if (present.toULongLong() != 0)
                    return sign;
                continue;
            }
            // For 1.0 against 1.0b1, x is missing at the third part, so sign is -1, present is "b"
            // and the result is 1: 1.0 is newer.
            return -sign;
        }
        const bool xn = isNumber(x);
        const bool yn = isNumber(y);
        if (xn && yn) {
            const qulonglong vx = x.toULongLong();
            const qulonglong vy = y.toULongLong();
            if (vx != vy)
                return vx < vy ? -1 : 1;
        } else if (xn != yn) {
            return xn ? 1 : -1; // a number is newer than a pre-release tag
        } else {
            const int c = x.compare(y, Qt::CaseInsensitive);
            if (c != 0)
                return c < 0 ? -1 : 1;
        }
    }
    return 0;
}

// The result points into feed.items, so it is valid only while the feed lives unchanged. On equal
// versions the strict comparison keeps the item listed first.
const Item *newestFor(const Feed &feed, const QString &os)
{
    const Item *best = nullptr;
    for (const Item &item : feed.items) {
        if (!item.os.isEmpty() && item.os.compare(os, Qt::CaseInsensitive) != 0)
            continue;
        if (!best || compareVersions(item.version, best->version) > 0)
            best = &item;
    }
    return best;
}

} // namespace Appcast
