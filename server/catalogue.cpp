// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue.h"

#include "catalogue_content.h"
#include "media.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

namespace {

// Fills a data folder with generated audio, videos, covers and a JSON catalogue, and answers
// queries from that catalogue once it is loaded. Opening seeds the folder if the catalogue file is
// absent, then reads the file into three lists of JSON objects. The lookups scan those lists and
// return copies of the full items, which the record functions cut down to the keys of a list or
// detail answer. A key must stand in one of these two lists to reach such a record.
const QStringList kListKeys = {
    QStringLiteral("listId"), QStringLiteral("aid"), QStringLiteral("bid"),
    QStringLiteral("recommend"), QStringLiteral("title"), QStringLiteral("summary"),
    QStringLiteral("type"), QStringLiteral("img"), QStringLiteral("tags"),
    QStringLiteral("star"), QStringLiteral("count"), QStringLiteral("len"),
    QStringLiteral("lenss"), QStringLiteral("cid"), QStringLiteral("createTime"),
};

// Compared with the list keys, this drops aid, bid, recommend, cid and createTime and adds the
// long texts, the questions and "links", the media path. A list record therefore doesn't say where
// its media is.
const QStringList kDetailKeys = {
    QStringLiteral("listId"), QStringLiteral("title"), QStringLiteral("summary"),
    QStringLiteral("deputy"), QStringLiteral("aside"), QStringLiteral("copyright"),
    QStringLiteral("type"), QStringLiteral("img"), QStringLiteral("tags"),
    QStringLiteral("star"), QStringLiteral("count"), QStringLiteral("len"),
    QStringLiteral("lenss"), QStringLiteral("dataId"), QStringLiteral("links"),
    QStringLiteral("readCount"), QStringLiteral("suspends"), QStringLiteral("body"),
    QStringLiteral("fragments"), QStringLiteral("qas"),
};

// A key the item lacks is left out rather than inserted as null, so an item without "img" gives a
// record without "img". A key that is present with an empty value is copied.
QJsonObject project(const QJsonObject &item, const QStringList &keys)
{
    QJsonObject record;
    for (const QString &key : keys) {
        const auto it = item.constFind(key);
        if (it != item.constEnd())
            record.insert(key, *it);
    }
    return record;
}

// An element that is not an object becomes an empty object, so the result is as long as the array.
QList<QJsonObject> objectsOf(const QJsonArray &array)
{
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &value : array)
        objects.append(value.toObject());
    return objects;
}

// Gives 0 when the key is missing or its value is not an integer.
int intOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toInt();
}

QString inFolder(const QString &dataDir, const QString &name)
{
    return dataDir + QLatin1Char('/') + name;
}

// The seconds end up in the catalogue as "len" and "lenss", so they must agree with the tones that
// writeAudio puts together and with the lengths asked of the video jobs.
seed::SeedMedia seedMedia()
{
    return {
        {QStringLiteral("media/hymn-1.wav"), 30},
        {QStringLiteral("media/sermon-1.wav"), 20},
        {QStringLiteral("media/truncated.wav"), 30},
        {QStringLiteral("media/video-1.mp4"), 20},
        {QStringLiteral("media/video-2.mp4"), 15},
    };
}

bool writeAudio(const QString &dataDir, const seed::SeedMedia &media, QString *error)
{
    // A short hymn-like tune in C major; the sermon tones are slower and lower.
    const QList<double> tune = {261.63, 293.66, 329.63, 349.23, 392.00, 440.00, 392.00, 329.63};
    QList<media::Tone> hymn;
    // 60 notes of 0.5 s make the 30 s that seedMedia states for the hymn.
    for (int i = 0; i < 60; ++i)
        hymn.append({tune[i % tune.size()], 0.5});
    QList<media::Tone> sermon;
    // Even steps sound for 1.8 s, alternating 220 Hz (i = 0, 4, ...) and 196 Hz (i = 2, 6, ...);
    // odd steps are 0.2 s at frequency 0. Ten pairs of 2 s make the stated 20 s.
    for (int i = 0; i < 20; ++i)
        sermon.append(i % 2 ? media::Tone{0, 0.2} : media::Tone{i % 4 ? 196.0 : 220.0, 1.8});
    // Three seconds of sound under a header that promises thirty.
    const QList<media::Tone> truncated = {{330, 1.0}, {0, 0.5}, {330, 1.5}};

    // The chain stops at the first file that fails, so the error text belongs to that file.
    return media::writeToneWav(inFolder(dataDir, media.hymn.path), hymn, 16000, 0, error)
            && media::writeToneWav(inFolder(dataDir, media.sermon.path), sermon, 8000, 0, error)
            && media::writeToneWav(inFolder(dataDir, media.truncated.path), truncated, 8000,
                                   media.truncated.seconds, error);
}

// Takes the paths from the same "abanner" and "img" fields that clients receive, so the files and
// the catalogue agree on names. The category names are gathered first because an item carries only
// its bid.
bool writeCovers(const QString &dataDir, const QJsonObject &catalogue, QString *error)
{
    QHash<int, QString> categoryNames;
    for (const QJsonValue &value : catalogue.value(QStringLiteral("secondCategories")).toArray()) {
        const QJsonObject category = value.toObject();
        categoryNames.insert(intOf(category, "bid"), category.value(QStringLiteral("bname")).toString());
    }
    for (const QJsonValue &value : catalogue.value(QStringLiteral("firstCategories")).toArray()) {
        const QJsonObject category = value.toObject();
        const int aid = intOf(category, "aid");
        // The modulo keeps the hue within the 0 to 359 that fromHsv accepts. For aid 2 the two
        // hues are 142 and 182.
        const media::CoverSpec banner{
            inFolder(dataDir, category.value(QStringLiteral("abanner")).toString()),
            QStringLiteral("A%1").arg(aid), category.value(QStringLiteral("aname")).toString(),
            QColor::fromHsv((aid * 71) % 360, 150, 210), QColor::fromHsv((aid * 71 + 40) % 360, 200, 110)};
        if (!media::writeCover(banner, error))
            return false;
    }
    for (const QJsonValue &value : catalogue.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        if (!item.contains(QStringLiteral("img")))
            continue;
        const int bid = intOf(item, "bid");
        // 3 is the value of kAudioType in catalogue_content.cpp; the two must change together.
        const bool audio = intOf(item, "type") == 3;
        // The colours depend on bid alone, so covers of one category look alike and the listId
        // tells them apart. For bid 11 the hues are 407 % 360 = 47 and 457 % 360 = 97.
        const media::CoverSpec cover{
            inFolder(dataDir, item.value(QStringLiteral("img")).toString()),
            QString::number(intOf(item, "listId")),
            QStringLiteral("%1 · %2").arg(categoryNames.value(bid), audio ? QStringLiteral("音频")
                                                                          : QStringLiteral("视频")),
            QColor::fromHsv((bid * 37) % 360, 140, 220), QColor::fromHsv((bid * 37 + 50) % 360, 210, 120)};
        if (!media::writeCover(cover, error))
            return false;
    }
    return true;
}

} // namespace

bool Catalogue::isSeeded(const QString &dataDir)
{
    return QFile::exists(dataDir + QLatin1Char('/') + QLatin1String(kFileName));
}

// A failure in the audio, the covers or the catalogue file returns before that file is committed,
// so on a new folder the next open seeds again. A failure of the videos is not fatal.
bool Catalogue::seed(const QString &dataDir, QString *error)
{
    QDir dir(dataDir);
    if (!dir.mkpath(QStringLiteral("media")) || !dir.mkpath(QStringLiteral("covers"))) {
        *error = QStringLiteral("cannot create the folders of %1").arg(dataDir);
        return false;
    }
    // Videos encode in the background while the audio and covers are written.
    seed::SeedMedia media = seedMedia();
    media::VideoJobs videos;
    QString videoError;
    bool videosMade = videos.start({{inFolder(dataDir, media.videoA.path), QStringLiteral("testsrc"), 440,
                                     media.videoA.seconds},
                                    {inFolder(dataDir, media.videoB.path), QStringLiteral("testsrc2"), 660,
                                     media.videoB.seconds}},
                                   &videoError);
    if (!writeAudio(dataDir, media, error))
        return false;
    // The covers need this catalogue before it is known whether the videos succeed.
    QJsonObject catalogue = seed::buildCatalogue(media);
    if (!writeCovers(dataDir, catalogue, error))
        return false;
    // finish is called only after a successful start; otherwise videoError keeps the reason start
    // gave.
    videosMade = videosMade && videos.finish(&videoError);
    if (!videosMade) {
        std::fprintf(stderr, "pelmora-content-service: %s; video items play audio instead\n",
                     qPrintable(videoError));
        // The lengths change along with the paths, for instance from 20 s to 30 s for videoA, so
        // the catalogue has to be built again. The covers stay valid, as they depend on ids, names
        // and types, which remain the same.
        media.videoA = media.hymn;
        media.videoB = media.sermon;
        catalogue = seed::buildCatalogue(media);
    }

    // The catalogue file goes last: its presence means the folder is complete.
    QSaveFile file(dir.filePath(QLatin1String(kFileName)));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    file.write(QJsonDocument(catalogue).toJson(QJsonDocument::Indented));
    // QSaveFile puts the file in place only here, and commit also fails if an earlier write did,
    // so the result of write needs no check of its own.
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

// A freshly seeded folder is read back from disk too, so both paths pass the same checks in load.
std::optional<Catalogue> Catalogue::open(const QString &dataDir, QString *error)
{
    if (!isSeeded(dataDir) && !seed(dataDir, error))
        return std::nullopt;
    return load(dataDir, error);
}

std::optional<Catalogue> Catalogue::load(const QString &dataDir, QString *error)
{
    QFile file(dataDir + QLatin1Char('/') + QLatin1String(kFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject root = document.object();
    // Only the presence of the three arrays is checked, not their elements. On a parse error the
    // root is empty and fails these tests as well.
    if (parseError.error != QJsonParseError::NoError
        || !root.value(QStringLiteral("firstCategories")).isArray()
        || !root.value(QStringLiteral("secondCategories")).isArray()
        || !root.value(QStringLiteral("items")).isArray()) {
        *error = QStringLiteral("%1 is not a catalogue (%2); remove it to seed the folder again")
                         .arg(file.fileName(), parseError.errorString());
        return std::nullopt;
    }
    Catalogue catalogue;
    catalogue.m_firstCategories = objectsOf(root.value(QStringLiteral("firstCategories")).toArray());
    catalogue.m_secondCategories = objectsOf(root.value(QStringLiteral("secondCategories")).toArray());
    catalogue.m_items = objectsOf(root.value(QStringLiteral("items")).toArray());
    // itemsOf and search keep the order set here. Items with equal ids stay in file order, and
    // item() returns the first of them.
    std::stable_sort(catalogue.m_items.begin(), catalogue.m_items.end(),
                     [](const QJsonObject &a, const QJsonObject &b) {
                         return intOf(a, "listId") < intOf(b, "listId");
                     });
    return catalogue;
}

QList<QJsonObject> Catalogue::secondCategories(int aid) const
{
    QList<QJsonObject> found;
    std::copy_if(m_secondCategories.cbegin(), m_secondCategories.cend(), std::back_inserter(found),
                 [aid](const QJsonObject &category) { return intOf(category, "aid") == aid; });
    return found;
}

QList<QJsonObject> Catalogue::itemsOf(int bid) const
{
    QList<QJsonObject> found;
    std::copy_if(m_items.cbegin(), m_items.cend(), std::back_inserter(found),
                 [bid](const QJsonObject &item) { return intOf(item, "bid") == bid; });
    return found;
}

// Without the test for an empty key every item would match, since any string contains the empty
// one. An item without a title can still be found through its summary.
QList<QJsonObject> Catalogue::search(const QString &key) const
{
    QList<QJsonObject> found;
    if (key.isEmpty())
        return found;
    std::copy_if(m_items.cbegin(), m_items.cend(), std::back_inserter(found),
                 [&key](const QJsonObject &item) {
                     return item.value(QStringLiteral("title")).toString().contains(key, Qt::CaseInsensitive)
                             || item.value(QStringLiteral("summary")).toString().contains(key, Qt::CaseInsensitive);
                 });
    return found;
}

std::optional<QJsonObject> Catalogue::item(int listId) const
{
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [listId](const QJsonObject &item) {
        return intOf(item, "listId") == listId;
    });
    if (it == m_items.cend())
        return std::nullopt;
    return *it;
}

QJsonObject Catalogue::listRecord(const QJsonObject &item)
{
    return project(item, kListKeys);
}

QJsonObject Catalogue::detailRecord(const QJsonObject &item)
{
    return project(item, kDetailKeys);
}

// The flag is in neither key list, so it stays out of the records. An item without it counts as
// false.
bool Catalogue::detailWithoutData(const QJsonObject &item)
{
    return item.value(QStringLiteral("detailWithoutData")).toBool();
}
