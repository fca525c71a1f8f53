#include "models.h"

#include "json_fields.h"

namespace {

using JsonFields::integer;
using JsonFields::text;

QVariant orNull(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant orNull(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

CheckServiceModel CheckServiceModel::fromJson(const QJsonObject &json)
{
    constexpr const char *r = "CheckServiceModel";
    CheckServiceModel m;
    m.type = integer(json, QStringLiteral("type"), r);
    m.intro = text(json, QStringLiteral("intro"), r);
    m.iosurl = text(json, QStringLiteral("iosurl"), r);
    m.andurl = text(json, QStringLiteral("andurl"), r);
    return m;
}

OrderedMap CheckServiceModel::toJson() const
{
    return {{"type", orNull(type)}, {"intro", orNull(intro)}, {"iosurl", orNull(iosurl)}, {"andurl", orNull(andurl)}};
}

FirstCategoryModel FirstCategoryModel::fromJson(const QJsonObject &json)
{
    constexpr const char *r = "FirstCategoryModel";
    FirstCategoryModel m;
    m.aid = integer(json, QStringLiteral("aid"), r);
    m.aname = text(json, QStringLiteral("aname"), r);
    m.asummary = text(json, QStringLiteral("asummary"), r);
    m.abanner = text(json, QStringLiteral("abanner"), r);
    m.asbanner = integer(json, QStringLiteral("asbanner"), r);
    m.asorts = integer(json, QStringLiteral("asorts"), r);
    m.rmcount = integer(json, QStringLiteral("rmcount"), r);
    return m;
}

OrderedMap FirstCategoryModel::toJson() const
{
    return {{"aid", orNull(aid)},           {"aname", orNull(aname)},   {"asummary", orNull(asummary)},
            {"abanner", orNull(abanner)},   {"asbanner", orNull(asbanner)}, {"asorts", orNull(asorts)},
            {"rmcount", orNull(rmcount)}};
}

SecondCategoryModel SecondCategoryModel::fromJson(const QJsonObject &json)
{
    // Read in the order the service documents ("aid", "bname", "bsummary",
    // "bid", "bsorts"): with several wrong fields, the first one named fails.
    constexpr const char *r = "SecondCategoryModel";
    SecondCategoryModel m;
    m.aid = integer(json, QStringLiteral("aid"), r);
    m.bname = text(json, QStringLiteral("bname"), r);
    m.bsummary = text(json, QStringLiteral("bsummary"), r);
    m.bid = integer(json, QStringLiteral("bid"), r);
    m.bsorts = integer(json, QStringLiteral("bsorts"), r);
    return m;
}

OrderedMap SecondCategoryModel::toJson() const
{
    return {{"aid", orNull(aid)},
            {"bid", orNull(bid)},
            {"bname", orNull(bname)},
            {"bsummary", orNull(bsummary)},
            {"bsorts", orNull(bsorts)}};
}

NewVideoListModel NewVideoListModel::fromJson(const QJsonObject &json)
{
    constexpr const char *r = "NewVideoListModel";
    NewVideoListModel m;
    m.listId = integer(json, QStringLiteral("listId"), r);
    m.aid = integer(json, QStringLiteral("aid"), r);
    m.bid = integer(json, QStringLiteral("bid"), r);
    m.recommend = integer(json, QStringLiteral("recommend"), r);
    m.title = text(json, QStringLiteral("title"), r);
    m.summary = text(json, QStringLiteral("summary"), r);
    m.type = integer(json, QStringLiteral("type"), r);
    m.img = text(json, QStringLiteral("img"), r);
    m.tags = text(json, QStringLiteral("tags"), r);
    m.star = integer(json, QStringLiteral("star"), r);
    m.count = integer(json, QStringLiteral("count"), r);
    m.len = text(json, QStringLiteral("len"), r);
    m.lenss = integer(json, QStringLiteral("lenss"), r);
    m.cid = text(json, QStringLiteral("cid"), r);
    m.createTime = integer(json, QStringLiteral("createTime"), r);
    return m;
}

OrderedMap NewVideoListModel::toJson() const
{
    return {{"listId", orNull(listId)},   {"aid", orNull(aid)},
            {"bid", orNull(bid)},         {"recommend", orNull(recommend)},
            {"title", orNull(title)},     {"summary", orNull(summary)},
            {"type", orNull(type)},       {"img", orNull(img)},
            {"tags", orNull(tags)},       {"star", orNull(star)},
            {"count", orNull(count)},     {"len", orNull(len)},
            {"lenss", orNull(lenss)},     {"cid", orNull(cid)},
            {"createTime", orNull(createTime)}, {"select", select},
            {"isFav", isFav},             {"state", state}};
}

Qas Qas::fromJson(const QJsonObject &json)
{
    constexpr const char *r = "Qas";
    Qas m;
    m.id = integer(json, QStringLiteral("id"), r);
    m.vid = text(json, QStringLiteral("vid"), r);
    m.title = text(json, QStringLiteral("title"), r);
    m.body = text(json, QStringLiteral("body"), r);
    m.answered = text(json, QStringLiteral("answered"), r);
    m.createTime = integer(json, QStringLiteral("createTime"), r);
    return m;
}

OrderedMap Qas::toJson() const
{
    return {{"id", orNull(id)},       {"vid", orNull(vid)},           {"title", orNull(title)},
            {"body", orNull(body)},   {"answered", orNull(answered)}, {"createTime", orNull(createTime)}};
}

SingleVideoDetailModel SingleVideoDetailModel::fromJson(const QJsonObject &json)
{
    constexpr const char *r = "SingleVideoDetailModel";
    SingleVideoDetailModel m;
    m.listId = integer(json, QStringLiteral("listId"), r);
    m.title = text(json, QStringLiteral("title"), r);
    m.summary = text(json, QStringLiteral("summary"), r);
    m.deputy = text(json, QStringLiteral("deputy"), r);
    m.aside = text(json, QStringLiteral("aside"), r);
    m.copyright = text(json, QStringLiteral("copyright"), r);
    m.type = integer(json, QStringLiteral("type"), r);
    m.img = text(json, QStringLiteral("img"), r);
    m.tags = text(json, QStringLiteral("tags"), r);
    m.star = integer(json, QStringLiteral("star"), r);
    m.count = integer(json, QStringLiteral("count"), r);
    m.len = text(json, QStringLiteral("len"), r);
    m.lenss = integer(json, QStringLiteral("lenss"), r);
    m.dataId = text(json, QStringLiteral("dataId"), r);
    m.links = text(json, QStringLiteral("links"), r);
    m.readCount = integer(json, QStringLiteral("readCount"), r);
    m.suspends = text(json, QStringLiteral("suspends"), r);
    m.body = text(json, QStringLiteral("body"), r);
    m.fragments = text(json, QStringLiteral("fragments"), r);
    if (const auto entries = JsonFields::objectList(json, QStringLiteral("qas"), r)) {
        QList<Qas> list;
        list.reserve(entries->size());
        for (const QJsonObject &entry : *entries)
            list.append(Qas::fromJson(entry));
        m.qas = list;
    }
    return m;
}

OrderedMap SingleVideoDetailModel::toJson() const
{
    OrderedMap json{{"listId", orNull(listId)},     {"title", orNull(title)},
                    {"summary", orNull(summary)},   {"deputy", orNull(deputy)},
                    {"aside", orNull(aside)},       {"copyright", orNull(copyright)},
                    {"type", orNull(type)},         {"img", orNull(img)},
                    {"tags", orNull(tags)},         {"star", orNull(star)},
                    {"count", orNull(count)},       {"len", orNull(len)},
                    {"lenss", orNull(lenss)},       {"dataId", orNull(dataId)},
                    {"links", orNull(links)},       {"readCount", orNull(readCount)},
                    {"suspends", orNull(suspends)}, {"body", orNull(body)},
                    {"fragments", orNull(fragments)}};
    if (qas) {
        QVariantList entries;
        entries.reserve(qas->size());
        for (const Qas &entry : *qas)
            entries.append(QVariant::fromValue(entry.toJson()));
        json.insert(QStringLiteral("qas"), entries);
    }
    return json;
}

ComData ComData::fromJson(const QJsonObject &json)
{
    constexpr const char *r = "ComData";
    // Checked in the service's key order and then dropped: only their types matter.
    integer(json, QStringLiteral("size"), r);
    JsonFields::array(json, QStringLiteral("datas"), r);
    JsonFields::array(json, QStringLiteral("materialList"), r);
    JsonFields::array(json, QStringLiteral("content"), r);

    ComData m;
    const auto body = JsonFields::objectList(json, QStringLiteral("body"), r);
    if (!body)
        throw JsonFormatError(QStringLiteral("ComData.body: expected an array, got %1")
                                  .arg(JsonFields::typeName(json.value(QStringLiteral("body")))));
    m.body = *body;
    m.version = integer(json, QStringLiteral("version"), r);
    return m;
}
