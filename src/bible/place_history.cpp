// SPDX-License-Identifier: GPL-3.0-or-later
#include "place_history.h"

#include "bible/stored_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Keeps visited places in a list with m_current as the index of the present one, and turns both
// into compact JSON and back. The index is -1 while the list is empty and otherwise lies inside
// it. visit() and step() move it, while fromStored() refuses stored text that would break this
// rule or exceed kLimit.
constexpr double kLargestNumber = 1e6;

// JSON numbers are doubles, so 2.5 has to be refused by the floor test. What passes is 1 to 1e6,
// which converts to qint64 exactly.
bool isWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && number == std::floor(number) && number >= 1 && number <= kLargestNumber;
}

} // namespace

std::optional<ReadingPosition> PlaceHistory::currentPlace() const
{
    if (m_current < 0 || m_current >= m_places.size())
        return std::nullopt;
    return m_places[m_current];
}

bool PlaceHistory::visit(const ReadingPosition &place)
{
    if (const auto here = currentPlace(); here && *here == place)
        return false;
    // With five places and m_current 2, indexes 0 to 2 stay and the new place becomes 3. On an
    // empty list -1 + 1 gives size 0.
    m_places.resize(m_current + 1); // the places ahead go
    m_places.append(place);
    while (m_places.size() > kLimit)
        m_places.removeFirst();
    // Taken from the size after trimming, because removing the oldest places shifts every index.
    m_current = int(m_places.size()) - 1;
    return true;
}

void PlaceHistory::setTopVerse(qint64 book, qint64 chapter, qint64 verse)
{
    if (m_current < 0 || verse < 1)
        return;
    ReadingPosition &here = m_places[m_current];
    // A report about another chapter must not change the verse of the current place.
    if (here.volumeSN == book && here.chapterSN == chapter)
        here.verseSN = verse;
}

std::optional<ReadingPosition> PlaceHistory::step(int by)
{
    // Worked out in 64 bits so that no value of by overflows. From index 4, by 1 leads to 3 and by
    // -1 to 5.
    const qint64 target = qint64(m_current) - by;
    if (m_current < 0 || by == 0 || target < 0 || target >= m_places.size())
        return std::nullopt;
    m_current = int(target);
    return m_places[m_current];
}

QList<ReadingPosition> PlaceHistory::backList(int count) const
{
    QList<ReadingPosition> list;
    for (int i = m_current - 1; i >= 0 && list.size() < count; --i)
        list.append(m_places[i]);
    return list;
}

QString PlaceHistory::toStored() const
{
    QJsonArray places;
    for (const ReadingPosition &place : m_places)
        places.append(QJsonArray{double(place.volumeSN), double(place.chapterSN), double(place.verseSN)});
    QJsonObject object;
    object.insert(QStringLiteral("format"), kFormat);
    object.insert(QStringLiteral("current"), m_current);
    object.insert(QStringLiteral("places"), places);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

PlaceHistoryRead PlaceHistory::fromStored(const QVariant &stored)
{
    const StoredObject read = storedJsonObject(stored, QStringLiteral("history"));
    if (!read.object)
        return {std::nullopt, read.problem};
    const QJsonObject &object = *read.object;
    const QJsonValue format = object.value(QStringLiteral("format"));
    if (!isWholeNumber(format))
        return {std::nullopt, QStringLiteral("no format number")};
    if (format.toDouble() > kFormat)
        return {std::nullopt, QStringLiteral("format %1 of a later version").arg(format.toDouble())};
    const QJsonArray places = object.value(QStringLiteral("places")).toArray();
    // toArray() gives an empty array for a missing or wrong value, so isArray() tells that from a
    // stored empty list.
    if (!object.value(QStringLiteral("places")).isArray() || places.size() > kLimit)
        return {std::nullopt, QStringLiteral("not a list of at most %1 places").arg(kLimit)};
    PlaceHistory history;
    for (const QJsonValue &value : places) {
        const QJsonArray place = value.toArray();
        // One bad entry refuses the whole history; skipping it would shift the places that the
        // current index counts.
        if (!value.isArray() || place.size() != 3 || !isWholeNumber(place[0]) || !isWholeNumber(place[1])
            || !isWholeNumber(place[2]))
            return {std::nullopt, QStringLiteral("not a place: ") + QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).left(80)};
        history.m_places.append({qint64(place[0].toDouble()), qint64(place[1].toDouble()), qint64(place[2].toDouble())});
    }
    const QJsonValue current = object.value(QStringLiteral("current"));
    const double at = current.toDouble(-2);
    // -1 is accepted only with an empty list; three places allow 0 to 2.
    if (!current.isDouble() || at != std::floor(at) || at < (places.isEmpty() ? -1 : 0) || at >= places.size())
        return {std::nullopt, QStringLiteral("no current place")};
    history.m_current = int(at);
    return {history, {}};
}

QString PlaceHistory::problemIn(const QList<Book> &books) const
{
    for (const ReadingPosition &place : m_places) {
        const QString problem = place.problemIn(books);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}
