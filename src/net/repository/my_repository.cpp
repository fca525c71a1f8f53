// SPDX-License-Identifier: GPL-3.0-or-later
#include "my_repository.h"

#include "net/api/apis.h"
#include "utils/app_config.h"
#include "net/http/dio_util.h"
#include "net/protocol/json_fields.h"
#include "net/protocol/json_writer.h"
#include "utils/debug_log.h"
#include "utils/utils.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString kVersionKey = QStringLiteral("versionFirstCategoryList");
const QString kListKey = QStringLiteral("firstCategoryList");

// A server is not trusted with the length of a list: no screen shows more
// than limit entries (a page of items, the categories a column or a row of
// chips can hold), so the rest is dropped before anything is built of it.
QList<QJsonObject> within(const QJsonArray &array, qsizetype limit, const char *what)
{
    if (array.size() > limit)
        DebugLog::line(QStringLiteral("%1: %2 of %3 entries kept").arg(QLatin1String(what)).arg(limit).arg(array.size()));
    return JsonFields::objectsOf(array, QLatin1String(what), limit);
}

template<typename Record>
QList<Record> recordsOf(const QJsonValue &data, const char *what, qsizetype limit)
{
    if (!data.isArray())
        throw JsonFormatError(QStringLiteral("%1: \"data\" is %2, not an array").arg(QLatin1String(what), JsonFields::typeName(data)));
    QList<Record> records;
    for (const QJsonObject &object : within(data.toArray(), limit, what))
        records.append(Record::fromJson(object));
    return records;
}

QList<FirstCategoryModel> firstCategoriesOf(const QList<QJsonObject> &objects)
{
    if (objects.size() > MyRepository::kMaxCategories)
        DebugLog::line(QStringLiteral("getFirstCategory: %1 of %2 entries kept").arg(MyRepository::kMaxCategories).arg(objects.size()));
    QList<FirstCategoryModel> list;
    const qsizetype kept = std::min<qsizetype>(objects.size(), MyRepository::kMaxCategories);
    list.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i)
        list.append(FirstCategoryModel::fromJson(objects.at(i)));
    return list;
}

// The stored list, or nothing when none is stored or it cannot be read.
std::optional<QList<FirstCategoryModel>> storedFirstCategories(const QVariant &stored)
{
    // getFirstCategory stores the list as JSON text, so any other type, including the invalid
    // variant of an unset key, means there is no list.
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    // Text that doesn't parse gives a null document, which the array test below turns away.
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    try {
        return firstCategoriesOf(JsonFields::objectsOf(doc.array(), kListKey));
    } catch (const JsonFormatError &) {
        return std::nullopt;
    }
}

// The query parameters of each operation, in the order they are sent. Built
// outside the coroutines: GCC 12 rejects braced lists of string literals in
// a coroutine body.
OrderedMap versionParameters()
{
    // A constant, not the stored version: getFirstCategory compares the versions itself once the
    // reply is in.
    return {{"version", 0}};
}

OrderedMap aidParameters(qint64 aid)
{
    return {{"aid", aid}};
}

OrderedMap itemParameters(qint64 bid, qint64 page)
{
    // "startRow" counts rows, not pages: page 2 gives 2 * 30 = 60 and so asks for the 30 rows from
    // 60 to 89.
    return {{"bid", bid}, {"target", 1}, {"order", 0},
            {"startRow", page * MyRepository::kPageSize}, {"rowSize", MyRepository::kPageSize}};
}

OrderedMap searchParameters(const QString &key, qint64 page)
{
    return {{"key", key}, {"startRow", page * MyRepository::kPageSize}, {"rowSize", MyRepository::kPageSize}};
}

OrderedMap checkParameters()
{
#ifdef Q_OS_WIN
    const QString os = QStringLiteral("win100");
#else
    // Sent by every build that isn't for Windows, Linux included.
    const QString os = QStringLiteral("mac100");
#endif
    return {{"uuid", AppConfig::uuId}, {"os", os}, {"versions", AppConfig::version}};
}

QCoro::Task<std::optional<SingleVideoDetailModel>> detail(QString endpoint, std::optional<qint64> listId, RequestOwner owner)
{
    OrderedMap parameters;
    if (listId)
        parameters.insert(QStringLiteral("listId"), *listId);
    const BaseResp resp = co_await DioUtil::instance().request(QStringLiteral("GET"), endpoint, parameters, owner);
    if (JsonFields::isAbsent(resp.data))
        co_return std::nullopt;
    if (!resp.data.isObject())
        throw JsonFormatError(QStringLiteral("detail: \"data\" is %1, not an object").arg(JsonFields::typeName(resp.data)));
    co_return SingleVideoDetailModel::fromJson(resp.data.toObject());
}

} // namespace

QCoro::Task<qint64> MyRepository::getVersion()
{
    const QVariant stored = co_await Utils::spReadData(kVersionKey);
    qint64 version = 0;
    // A stored value that isn't a number converts to 0 and is left in the store; only an unset key
    // is written.
    if (stored.isValid())
        version = stored.toLongLong();
    else
        co_await Utils::spWriteData(kVersionKey, qint64(0));
    DebugLog::line(kVersionKey + QLatin1String("==") + QString::number(version));
    co_return version;
}

QCoro::Task<QList<FirstCategoryModel>> MyRepository::getFirstCategory()
{
    const qint64 storedVersion = co_await getVersion();
    const OrderedMap parameters = versionParameters();
    DebugLog::line(DebugLog::textOf(QVariant::fromValue(parameters)));
    DebugLog::line(QStringLiteral("getFirstCategory。。。"));

    const BaseResp resp = co_await DioUtil::instance().request(QStringLiteral("GET"), QuillonApi::GET_FIRST_CATEGORY(), parameters, m_owner);
    const QString dataText = DebugLog::textOf(QVariant::fromValue(resp.data));
    DebugLog::line(dataText);
    if (dataText == QLatin1String("{}"))
        co_return {};
    if (!resp.data.isObject())
        throw JsonFormatError(QStringLiteral("getFirstCategory: \"data\" is %1, not an object").arg(JsonFields::typeName(resp.data)));
    DebugLog::line(DebugLog::textOf(QVariant::fromValue(resp.data.toObject().value(QLatin1String("code")))));
    if (resp.code != 200)
        co_return {};

    DebugLog::line(QStringLiteral("code=200"));
    const ComData comData = ComData::fromJson(resp.data.toObject());
    if (comData.version && *comData.version == storedVersion) {
        DebugLog::line(QStringLiteral("load local data"));
        const QVariant storedList = co_await Utils::spReadData(kListKey);
        const auto stored = storedFirstCategories(storedList);
        if (stored && !stored->isEmpty()) {
            DebugLog::line(DebugLog::textOf(QVariant::fromValue(stored->first().toJson())));
            co_return *stored;
        }
        // Same version but nothing usable stored (a first start against a
        // service at version 0, a damaged store, or an empty list that
        // nothing would ever repair): the reply's list serves, and is stored
        // below, rather than failing or emptying the screen.
    }

    const QList<FirstCategoryModel> list = firstCategoriesOf(comData.body);
    if (comData.version)
        co_await Utils::spWriteData(kVersionKey, *comData.version);
    QVariantList entries;
    entries.reserve(list.size());
    for (const FirstCategoryModel &category : list)
        entries.append(QVariant::fromValue(category.toJson()));
    const QString listText = QString::fromUtf8(JsonWriter::write(entries));
    co_await Utils::spWriteData(kListKey, listText);
    co_return list;
}

QCoro::Task<QList<SecondCategoryModel>> MyRepository::getSecondCatagory(qint64 aid)
{
    const BaseResp resp = co_await DioUtil::instance().request(QStringLiteral("GET"), QuillonApi::GET_SECOND_CATEGORY(),
                                                               aidParameters(aid), m_owner);
    if (resp.code != 200)
        co_return {};
    co_return recordsOf<SecondCategoryModel>(resp.data, "getSecondCatagory", kMaxCategories);
}

QCoro::Task<QList<NewVideoListModel>> MyRepository::getCatagoryDataById(qint64 aid, qint64 bid, qint64 page)
{
    Q_UNUSED(aid)
    const BaseResp resp = co_await DioUtil::instance().request(QStringLiteral("GET"), QuillonApi::GET_CATEGORY_DATA_BY_ID(),
                                                               itemParameters(bid, page), m_owner);
    if (resp.code != 200)
        co_return {};
    co_return recordsOf<NewVideoListModel>(resp.data, "getCatagoryDataById", kPageSize);
}

QCoro::Task<QList<NewVideoListModel>> MyRepository::getHomePageSearch(QString key, qint64 page)
{
    const BaseResp resp = co_await DioUtil::instance().request(QStringLiteral("GET"), QuillonApi::HOME_PAGE_SEARCH(),
                                                               searchParameters(key, page), m_owner);
    DebugLog::line(QStringLiteral("getHomePageSearch ") + resp.toString());
    if (resp.code != 200 || JsonFields::isAbsent(resp.data))
        co_return {};
    co_return recordsOf<NewVideoListModel>(resp.data, "getHomePageSearch", kPageSize);
}

QCoro::Task<std::optional<SingleVideoDetailModel>> MyRepository::getSingleVideoDetailNew(std::optional<qint64> listId)
{
    return detail(QuillonApi::GET_SINGLE_VIDEO_DETAIL_NEW(), listId, m_owner);
}

QCoro::Task<std::optional<SingleVideoDetailModel>> MyRepository::getSingleAudioDetailNew(std::optional<qint64> listId)
{
    return detail(QuillonApi::GET_SINGLE_AUDIO_DETAIL_NEW(), listId, m_owner);
}

QCoro::Task<std::optional<CheckServiceModel>> MyRepository::checkApiAvaliable()
{
    const OrderedMap parameters = checkParameters();
    DebugLog::line(DebugLog::textOf(QVariant::fromValue(parameters)));
    const BaseResp resp = co_await DioUtil::instance().request(QStringLiteral("GET"), QuillonApi::CHECK_API_AVALIABLE(), parameters);
    DebugLog::line(QStringLiteral("checkApiAvaliable ") + resp.toString());

    const std::optional<qint64> data = JsonFields::integerOf(resp.data);
    // Both conditions must hold: a 1 under another code isn't taken as normal and leaves
    // "blockTime" alone.
    if (resp.code == 200 && data && *data == 1) {
        DebugLog::line(QStringLiteral("服务器正常"));
        co_await Utils::spWriteData(QStringLiteral("blockTime"), qint64(0));
        co_return std::nullopt;
    }
    // The notice is read whatever the envelope code is.
    if (resp.data.isObject())
        co_return CheckServiceModel::fromJson(resp.data.toObject());
    // Anything else, such as null or another number, also yields nothing. The caller can't tell it
    // from the normal case by the result; only "blockTime" differs, as it isn't reset here.
    co_return std::nullopt;
}
