// SPDX-License-Identifier: GPL-3.0-or-later
#include "models.h"

#include "json_fields.h"
#include "record_fields.h"

namespace {

using M1 = CheckServiceModel;
// The number in the type has to match the entries below it. One entry too many doesn't compile,
// but one too few does, leaving a last entry with a null key and a null member pointer for
// readFields to use.
constexpr RecordFields<M1, 4> kCheckServiceFields{{
    {"type", &M1::type},
    {"intro", &M1::intro},
    {"iosurl", &M1::iosurl},
    {"andurl", &M1::andurl},
}};

using M2 = FirstCategoryModel;
constexpr RecordFields<M2, 7> kFirstCategoryFields{{
    {"aid", &M2::aid},
    {"aname", &M2::aname},
    {"asummary", &M2::asummary},
    {"abanner", &M2::abanner},
    {"asbanner", &M2::asbanner},
    {"asorts", &M2::asorts},
    {"rmcount", &M2::rmcount},
}};

// Read in the order the service documents ("aid", "bname", "bsummary",
// "bid", "bsorts"): with several wrong fields, the first one named fails.
using M3 = SecondCategoryModel;
// The third value is the read rank; writing still follows the table, so "bid" is written second
// but read fourth. Every entry needs its rank: an entry without one counts as its table position,
// so "bid" would tie with "bname" at 1 and be read before it.
constexpr RecordFields<M3, 5> kSecondCategoryFields{{
    {"aid", &M3::aid, 0},
    {"bid", &M3::bid, 3},
    {"bname", &M3::bname, 1},
    {"bsummary", &M3::bsummary, 2},
    {"bsorts", &M3::bsorts, 4},
}};

using M4 = NewVideoListModel;
constexpr RecordFields<M4, 15> kItemFields{{
    {"listId", &M4::listId},
    {"aid", &M4::aid},
    {"bid", &M4::bid},
    {"recommend", &M4::recommend},
    {"title", &M4::title},
    {"summary", &M4::summary},
    {"type", &M4::type},
    {"img", &M4::img},
    {"tags", &M4::tags},
    {"star", &M4::star},
    {"count", &M4::count},
    {"len", &M4::len},
    {"lenss", &M4::lenss},
    {"cid", &M4::cid},
    {"createTime", &M4::createTime},
}};

using M5 = Qas;
constexpr RecordFields<M5, 6> kQasFields{{
    {"id", &M5::id},
    {"vid", &M5::vid},
    {"title", &M5::title},
    {"body", &M5::body, -1, kMaxHtmlChars},
    {"answered", &M5::answered},
    {"createTime", &M5::createTime},
}};

using M6 = SingleVideoDetailModel;
constexpr RecordFields<M6, 19> kDetailFields{{
    {"listId", &M6::listId},
    {"title", &M6::title},
    {"summary", &M6::summary},
    {"deputy", &M6::deputy},
    {"aside", &M6::aside},
    {"copyright", &M6::copyright},
    {"type", &M6::type},
    {"img", &M6::img},
    {"tags", &M6::tags},
    {"star", &M6::star},
    {"count", &M6::count},
    {"len", &M6::len},
    {"lenss", &M6::lenss},
    {"dataId", &M6::dataId},
    {"links", &M6::links},
    {"readCount", &M6::readCount},
    {"suspends", &M6::suspends},
    {"body", &M6::body, -1, kMaxHtmlChars},
    {"fragments", &M6::fragments},
}};
// Kept out of kDetailFields because a table entry can only point to an optional integer or an
// optional text, not to a list.
constexpr const char *kQasKey = "qas";

} // namespace

CheckServiceModel CheckServiceModel::fromJson(const QJsonObject &json)
{
    CheckServiceModel m;
    readFields(m, json, kCheckServiceFields, "CheckServiceModel");
    return m;
}

OrderedMap CheckServiceModel::toJson() const
{
    return writeFields(*this, kCheckServiceFields);
}

FirstCategoryModel FirstCategoryModel::fromJson(const QJsonObject &json)
{
    FirstCategoryModel m;
    readFields(m, json, kFirstCategoryFields, "FirstCategoryModel");
    return m;
}

OrderedMap FirstCategoryModel::toJson() const
{
    return writeFields(*this, kFirstCategoryFields);
}

SecondCategoryModel SecondCategoryModel::fromJson(const QJsonObject &json)
{
    SecondCategoryModel m;
    readFields(m, json, kSecondCategoryFields, "SecondCategoryModel");
    return m;
}

OrderedMap SecondCategoryModel::toJson() const
{
    return writeFields(*this, kSecondCategoryFields);
}

NewVideoListModel NewVideoListModel::fromJson(const QJsonObject &json)
{
    NewVideoListModel m;
    readFields(m, json, kItemFields, "NewVideoListModel");
    return m;
}

OrderedMap NewVideoListModel::toJson() const
{
    // The three inserts below come after the 15 table keys. They are plain values, so an untouched
    // record writes false, false and -1 where absent table fields write null. Reading the result
    // back with fromJson gives these defaults again, whatever was written.
    OrderedMap json = writeFields(*this, kItemFields);
    // The screens' own fields, never read from a reply.
    json.insert(QStringLiteral("select"), select);
    json.insert(QStringLiteral("isFav"), isFav);
    json.insert(QStringLiteral("state"), state);
    return json;
}

Qas Qas::fromJson(const QJsonObject &json)
{
    Qas m;
    readFields(m, json, kQasFields, "Qas");
    return m;
}

OrderedMap Qas::toJson() const
{
    return writeFields(*this, kQasFields);
}

SingleVideoDetailModel SingleVideoDetailModel::fromJson(const QJsonObject &json)
{
    constexpr const char *r = "SingleVideoDetailModel";
    SingleVideoDetailModel m;
    readFields(m, json, kDetailFields, r);
    // Runs after the table fields, so a wrong type among those is reported before one in "qas".
    if (const auto entries = JsonFields::objectList(json, QString::fromLatin1(kQasKey), r)) {
        QList<Qas> list;
        list.reserve(entries->size());
        for (const QJsonObject &entry : *entries)
            list.append(Qas::fromJson(entry));
        // Assigned even when the array had no entries: an empty array becomes a present, empty
        // list and is written back as one, while a missing key stays absent.
        m.qas = list;
    }
    return m;
}

OrderedMap SingleVideoDetailModel::toJson() const
{
    OrderedMap json = writeFields(*this, kDetailFields);
    if (qas) {
        QVariantList entries;
        entries.reserve(qas->size());
        // Each entry goes in as an OrderedMap, which JsonWriter::write knows, so the nested keys
        // keep the order of kQasFields too.
        for (const Qas &entry : *qas)
            entries.append(QVariant::fromValue(entry.toJson()));
        json.insert(QString::fromLatin1(kQasKey), entries);
    }
    return json;
}

ComData ComData::fromJson(const QJsonObject &json)
{
    constexpr const char *r = "ComData";
    // Checked in the service's key order and then dropped: only their types matter.
    JsonFields::integer(json, QStringLiteral("size"), r);
    JsonFields::array(json, QStringLiteral("datas"), r);
    JsonFields::array(json, QStringLiteral("materialList"), r);
    JsonFields::array(json, QStringLiteral("content"), r);

    ComData m;
    // Read before "version", so "body" is the one named when both are wrong. An empty array
    // passes; a missing or null "body" gives no list and is turned into an error below.
    const auto body = JsonFields::objectList(json, QStringLiteral("body"), r);
    if (!body)
        throw JsonFormatError(QStringLiteral("ComData.body: expected an array, got %1")
                                  .arg(JsonFields::typeName(json.value(QStringLiteral("body")))));
    m.body = *body;
    m.version = JsonFields::integer(json, QStringLiteral("version"), r);
    return m;
}
