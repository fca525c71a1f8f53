// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading_position.h"

#include "bible/stored_json.h"

#include "utils/ordered_map.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Far beyond any book, chapter or verse number, and small enough that the
// arithmetic on it never overflows.
constexpr double kLargestNumber = 1e6;

// A whole number of at least 1 under key, or nothing.
std::optional<qint64> wholeNumber(const QJsonObject &object, const QString &key)
{
    // A missing key reads as an undefined value, which is not a double, so it ends here just as
    // text or null does.
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the cast, so the conversion to qint64 is exact: 3 passes, while
    // 3.5, 0 and 1000001 give nothing.
    if (!std::isfinite(number) || number != std::floor(number) || number < 1 || number > kLargestNumber)
        return std::nullopt;
    return qint64(number);
}

} // namespace

// The format number is judged before the other fields, so a value of another format is reported as
// that and not as a broken position. When there is no object to read, the problem of
// storedJsonObject is passed on unchanged.
ReadingPositionRead ReadingPosition::fromStored(const QVariant &stored)
{
    const StoredObject read = storedJsonObject(stored, QStringLiteral("position"));
    if (!read.object)
        return {std::nullopt, read.problem};
    const QJsonObject &object = *read.object;
    const std::optional<qint64> format = wholeNumber(object, QStringLiteral("format"));
    if (!format)
        return {std::nullopt, QStringLiteral("no format number")};
    if (*format > kFormat)
        return {std::nullopt, QStringLiteral("format %1 of a later version").arg(*format)};
    if (*format != kFormat)
        return {std::nullopt, QStringLiteral("unknown format %1").arg(*format)};
    const auto volume = wholeNumber(object, QStringLiteral("volumeSN"));
    const auto chapter = wholeNumber(object, QStringLiteral("chapterSN"));
    const auto verse = wholeNumber(object, QStringLiteral("verseSN"));
    // One unusable number refuses the whole value; no field falls back to its default of 1.
    if (!volume || !chapter || !verse)
        return {std::nullopt, QStringLiteral("not a position: ") + stored.toString().left(80)};
    return {ReadingPosition{*volume, *chapter, *verse}, {}};
}

// The keys must stay the ones fromStored reads. Ranges are not checked here: a number below 1 is
// written as it is and refused when read back.
QString ReadingPosition::toStored() const
{
    QJsonObject object;
    object.insert(QStringLiteral("format"), kFormat);
    object.insert(QStringLiteral("volumeSN"), double(volumeSN));
    object.insert(QStringLiteral("chapterSN"), double(chapterSN));
    object.insert(QStringLiteral("verseSN"), double(verseSN));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString ReadingPosition::problemIn(const QList<Book> &books) const
{
    if (volumeSN < 1 || volumeSN > books.size())
        return QStringLiteral("book %1 of %2").arg(volumeSN).arg(books.size());
    // Books count from 1 and rows from 0, so book 1 is row 0. The check above keeps the index
    // inside the list, and with an empty list it has already returned.
    const qint64 chapters = books[volumeSN - 1].chapterNumber;
    if (chapterSN < 1 || chapterSN > chapters)
        return QStringLiteral("chapter %1 of %2 in book %3").arg(chapterSN).arg(chapters).arg(volumeSN);
    return {};
}

QVariant ReadingPosition::debugValue() const
{
    return QVariant::fromValue(OrderedMap{{QStringLiteral("volumeSN"), volumeSN},
                                          {QStringLiteral("chapterSN"), chapterSN},
                                          {QStringLiteral("verseSN"), verseSN}});
}
