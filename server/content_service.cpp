#include "content_service.h"

#include "byte_range.h"
#include "catalogue.h"
#include "pages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

#include <climits>
#include <deque>
#include <optional>

using StatusCode = QHttpServerResponder::StatusCode;

namespace {

constexpr size_t kRequestLogSize = 200;
constexpr int kMaxRowSize = 100;
constexpr int kDefaultRowSize = 30;
const QByteArray kJsonType = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray kHtmlType = QByteArrayLiteral("text/html; charset=utf-8");
const QString kDebugLogPath = QStringLiteral("/debug/requests");

struct Answer
{
    StatusCode status = StatusCode::Ok;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.emplaceBack(name, value); }
};

struct Call
{
    QString path;
    QUrlQuery query;
    QString base;   // the service's own base URL as the client addressed it
    QByteArray range;
};

QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    QByteArrayList values;
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values.join("; ");
}

// A Host header that is not a plain host name or address (with an optional
// port) is not echoed into answers; the listening address stands in for it.
QString baseUrlOf(const QHttpServerRequest &request, QTcpSocket *socket)
{
    static const QRegularExpression plainHost(
            QStringLiteral("^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?$"));
    const QString host = QString::fromLatin1(headerValue(request, "host")).trimmed();
    if (plainHost.match(host).hasMatch())
        return QStringLiteral("http://") + host;
    return QStringLiteral("http://127.0.0.1:%1").arg(socket->localPort());
}

bool carriesCookie(const QByteArray &cookieHeader, const QByteArray &name)
{
    for (const QByteArray &pair : cookieHeader.split(';')) {
        if (pair.left(pair.indexOf('=')).trimmed() == name)
            return true;
    }
    return false;
}

QByteArray randomHex()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    return QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method))).toUpper();
}

QByteArray contentTypeOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("wav"))
        return "audio/wav";
    if (suffix == QLatin1String("mp4"))
        return "video/mp4";
    if (suffix == QLatin1String("png"))
        return "image/png";
    return "application/octet-stream";
}

Answer jsonAnswer(const QJsonObject &object, StatusCode status = StatusCode::Ok)
{
    return {status, kJsonType, QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

Answer success(const QJsonValue &data)
{
    return jsonAnswer({{QStringLiteral("status"), QStringLiteral("ok")},
                       {QStringLiteral("code"), 200},
                       {QStringLiteral("msg"), QStringLiteral("success")},
                       {QStringLiteral("data"), data}});
}

// An error envelope has no "data". Its HTTP status may differ from its code:
// some detail errors travel as HTTP 200 so that clients see the envelope.
Answer failure(StatusCode httpStatus, int code, const QString &message)
{
    return jsonAnswer({{QStringLiteral("status"), QStringLiteral("error")},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("msg"), message}},
                      httpStatus);
}

Answer badRequest(const QString &problem)
{
    return failure(StatusCode::BadRequest, 400, problem);
}

Answer notFound(const QString &path)
{
    constexpr qsizetype kShown = 200;
    const QString shown = path.size() > kShown ? path.left(kShown) + QStringLiteral("...") : path;
    return failure(StatusCode::NotFound, 404, QStringLiteral("not found: %1").arg(shown));
}

// Addresses in the catalogue are relative to the data folder; answers carry
// them as absolute URLs on the address the client used.
QJsonObject withAbsoluteAddresses(QJsonObject record, const QString &base)
{
    for (const char *key : {"img", "links", "abanner"}) {
        const auto it = record.find(QLatin1String(key));
        if (it != record.end() && it->isString() && !it->toString().startsWith(QLatin1String("http")))
            *it = base + QLatin1Char('/') + it->toString();
    }
    return record;
}

QJsonArray toArray(const QList<QJsonObject> &records, const QString &base)
{
    QJsonArray array;
    for (const QJsonObject &record : records)
        array.append(withAbsoluteAddresses(record, base));
    return array;
}

// Reads the query parameters of one request and keeps the first problem.
class Params
{
public:
    explicit Params(const QUrlQuery &query) : m_query(query) {}

    bool has(const QString &name) const { return m_query.hasQueryItem(name); }
    QString text(const QString &name) const { return m_query.queryItemValue(name, QUrl::FullyDecoded); }

    // An integer within [min, max]. When absent: the fallback, or a problem
    // when there is none (the parameter is required).
    int integer(const QString &name, std::optional<int> fallback, int min = INT_MIN, int max = INT_MAX)
    {
        if (!has(name)) {
            if (!fallback)
                fail(QStringLiteral("missing parameter: %1").arg(name));
            return fallback.value_or(0);
        }
        bool ok = false;
        const QString given = text(name);
        const int value = given.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("bad parameter %1: \"%2\" is not a 32-bit integer").arg(name, given.left(40)));
        else if (value < min || value > max)
            fail(QStringLiteral("bad parameter %1: must be from %2 to %3").arg(name).arg(min).arg(max));
        return ok ? value : 0;
    }

    bool ok() const { return m_problem.isEmpty(); }
    const QString &problem() const { return m_problem; }

private:
    void fail(const QString &problem)
    {
        if (m_problem.isEmpty())
            m_problem = problem;
    }

    const QUrlQuery &m_query;
    QString m_problem;
};

// Rows startRow .. startRow + rowSize - 1 of a list; an empty page past the end.
Answer page(const QList<QJsonObject> &items, Params &params, const QString &base)
{
    const int startRow = params.integer(QStringLiteral("startRow"), 0, 0);
    const int rowSize = params.integer(QStringLiteral("rowSize"), kDefaultRowSize, 0, kMaxRowSize);
    if (!params.ok())
        return badRequest(params.problem());
    QList<QJsonObject> rows;
    for (qsizetype i = startRow; i < items.size() && i < qsizetype(startRow) + rowSize; ++i)
        rows.append(Catalogue::listRecord(items[i]));
    return success(toArray(rows, base));
}

} // namespace

class ContentService::Private
{
public:
    Private(const Catalogue &catalogue, const QString &dataDir, const ServiceOptions &options)
        : catalogue(catalogue), dataDir(dataDir), options(options)
    {
        routes = {
            {QStringLiteral("/system/home/find/agroups"), &Private::firstCategories},
            {QStringLiteral("/system/home/find/bgroups"), &Private::secondCategories},
            {QStringLiteral("/system/home/find/groups/items"), &Private::categoryItems},
            {QStringLiteral("/home/find/list/search"), &Private::search},
            {QStringLiteral("/home/list/get/video"), &Private::detail},
            {QStringLiteral("/home/list/get/audio"), &Private::detail},
            {QStringLiteral("/system/get/checkService"), &Private::checkService},
            {QStringLiteral("/system/get/serverTime"), &Private::serverTime},
            {QStringLiteral("/system/get/tovrahallUrl"), &Private::platformHost},
            {QStringLiteral("/host.json"), &Private::hostList},
            {QStringLiteral("/appcast.xml"), &Private::appcast},
            {QStringLiteral("/notice.html"), &Private::noticePage},
            {QStringLiteral("/download.html"), &Private::downloadPage},
        };
    }

    Answer answer(const QHttpServerRequest &request, QTcpSocket *socket);

private:
    using Handler = Answer (Private::*)(const Call &);

    void logRequest(const QHttpServerRequest &request, const QString &path, const QString &query);
    Answer requestLog(const Call &call);
    Answer firstCategories(const Call &call);
    Answer secondCategories(const Call &call);
    Answer categoryItems(const Call &call);
    Answer search(const Call &call);
    Answer detail(const Call &call);
    Answer checkService(const Call &call);
    Answer serverTime(const Call &call);
    Answer platformHost(const Call &call);
    Answer hostList(const Call &call);
    Answer appcast(const Call &call);
    Answer noticePage(const Call &call);
    Answer downloadPage(const Call &call);
    Answer file(const Call &call, const QString &folder);

    Catalogue catalogue;
    QString dataDir;
    ServiceOptions options;
    QHash<QString, Handler> routes;
    std::deque<QJsonObject> recentRequests;
};

Answer ContentService::Private::answer(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QUrl url = request.url();
    const Call call{url.path(), QUrlQuery(url), baseUrlOf(request, socket), headerValue(request, "range")};

    // The log is for tests that check what a client sent; reading it must not change it.
    if (call.path == kDebugLogPath)
        return requestLog(call);
    logRequest(request, call.path, url.query(QUrl::FullyEncoded));

    const auto method = request.method();
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
        Answer refused = failure(StatusCode::MethodNotAllowed, 405,
                                 QStringLiteral("method not allowed: %1").arg(QLatin1String(methodName(method))));
        refused.addHeader("Allow", "GET, HEAD");
        return refused;
    }
    if (const auto route = routes.constFind(call.path); route != routes.constEnd())
        return (this->*route.value())(call);
    if (call.path.startsWith(QLatin1String("/media/")))
        return file(call, QStringLiteral("media"));
    if (call.path.startsWith(QLatin1String("/covers/")))
        return file(call, QStringLiteral("covers"));
    return notFound(call.path);
}

void ContentService::Private::logRequest(const QHttpServerRequest &request, const QString &path,
                                         const QString &query)
{
    recentRequests.push_back({
        {QStringLiteral("method"), QString::fromLatin1(methodName(request.method()))},
        {QStringLiteral("path"), path},
        {QStringLiteral("query"), query},
        {QStringLiteral("cookie"), QString::fromLatin1(headerValue(request, "cookie"))},
    });
    while (recentRequests.size() > kRequestLogSize)
        recentRequests.pop_front();
}

Answer ContentService::Private::requestLog(const Call &call)
{
    if (call.query.queryItemValue(QStringLiteral("clear")) == QLatin1String("1"))
        recentRequests.clear();
    QJsonArray entries;
    for (const QJsonObject &entry : recentRequests)
        entries.append(entry);
    return success(entries);
}

Answer ContentService::Private::firstCategories(const Call &call)
{
    Params params(call.query);
    params.integer(QStringLiteral("version"), 0);
    if (!params.ok())
        return badRequest(params.problem());
    const QList<QJsonObject> &categories = catalogue.firstCategories();
    return success(QJsonObject{
        {QStringLiteral("size"), categories.size()},
        {QStringLiteral("body"), toArray(categories, call.base)},
        {QStringLiteral("version"), options.categoryVersion},
    });
}

Answer ContentService::Private::secondCategories(const Call &call)
{
    Params params(call.query);
    const int aid = params.integer(QStringLiteral("aid"), std::nullopt);
    if (!params.ok())
        return badRequest(params.problem());
    return success(toArray(catalogue.secondCategories(aid), call.base));
}

Answer ContentService::Private::categoryItems(const Call &call)
{
    Params params(call.query);
    const int bid = params.integer(QStringLiteral("bid"), std::nullopt);
    return page(catalogue.itemsOf(bid), params, call.base);
}

Answer ContentService::Private::search(const Call &call)
{
    Params params(call.query);
    return page(catalogue.search(params.text(QStringLiteral("key")).trimmed()), params, call.base);
}

Answer ContentService::Private::detail(const Call &call)
{
    Params params(call.query);
    // Without a listId the envelope still arrives (HTTP 200), only without "data".
    if (!params.has(QStringLiteral("listId")))
        return failure(StatusCode::Ok, 400, QStringLiteral("missing parameter: listId"));
    const int listId = params.integer(QStringLiteral("listId"), std::nullopt);
    if (!params.ok())
        return badRequest(params.problem());
    const std::optional<QJsonObject> item = catalogue.item(listId);
    if (!item)
        return failure(StatusCode::Ok, 404, QStringLiteral("no item with listId %1").arg(listId));
    if (Catalogue::detailWithoutData(*item)) {
        return jsonAnswer({{QStringLiteral("status"), QStringLiteral("ok")},
                           {QStringLiteral("code"), 200},
                           {QStringLiteral("msg"), QStringLiteral("success")}});
    }
    return success(withAbsoluteAddresses(Catalogue::detailRecord(*item), call.base));
}

Answer ContentService::Private::checkService(const Call &call)
{
    if (options.notice.isEmpty())
        return success(1);
    const QString page = call.base + QStringLiteral("/notice.html");
    return success(QJsonObject{
        {QStringLiteral("type"), 1},
        {QStringLiteral("intro"), options.notice},
        {QStringLiteral("iosurl"), page},
        {QStringLiteral("andurl"), page},
    });
}

Answer ContentService::Private::serverTime(const Call &)
{
    return success(QDateTime::currentMSecsSinceEpoch());
}

Answer ContentService::Private::platformHost(const Call &call)
{
    return success(call.base);
}

Answer ContentService::Private::hostList(const Call &call)
{
    const QString host = options.hostListUrl.isEmpty() ? call.base : options.hostListUrl;
    return jsonAnswer({
        {QStringLiteral("code"), 200},
        {QStringLiteral("data"), QJsonObject{
                 {QStringLiteral("type"), 1},
                 {QStringLiteral("intro"), QString()},
                 {QStringLiteral("iosurl"), host},
                 {QStringLiteral("andurl"), host},
         }},
    });
}

Answer ContentService::Private::appcast(const Call &call)
{
    return {StatusCode::Ok, "application/rss+xml; charset=utf-8",
            pages::appcast(call.base, options.appcastVersion), {}};
}

Answer ContentService::Private::noticePage(const Call &)
{
    return {StatusCode::Ok, kHtmlType, pages::noticePage(options.notice), {}};
}

Answer ContentService::Private::downloadPage(const Call &call)
{
    return {StatusCode::Ok, kHtmlType, pages::downloadPage(call.base, options.appcastVersion), {}};
}

// A cover or media file, whole or one byte range of it.
Answer ContentService::Private::file(const Call &call, const QString &folder)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    const QString name = call.path.mid(folder.size() + 2);
    if (!plainName.match(name).hasMatch())
        return notFound(call.path);
    QFile file(dataDir + QLatin1Char('/') + folder + QLatin1Char('/') + name);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return notFound(call.path);

    const qint64 size = file.size();
    const ByteRange range = ByteRange::parse(call.range, size);
    Answer answer;
    switch (range.kind) {
    case ByteRange::Kind::Unsatisfiable:
        answer = failure(StatusCode::RequestRangeNotSatisfiable, 416,
                         QStringLiteral("range not satisfiable: %1").arg(QLatin1String(call.range)));
        answer.addHeader("Content-Range", "bytes */" + QByteArray::number(size));
        break;
    case ByteRange::Kind::Partial:
        answer.status = StatusCode::PartialContent;
        answer.contentType = contentTypeOf(name);
        answer.addHeader("Content-Range", "bytes " + QByteArray::number(range.first) + '-'
                                  + QByteArray::number(range.last) + '/' + QByteArray::number(size));
        file.seek(range.first);
        answer.body = file.read(range.length());
        break;
    case ByteRange::Kind::Whole:
        answer.contentType = contentTypeOf(name);
        answer.body = file.readAll();
        break;
    }
    answer.addHeader("Accept-Ranges", "bytes");
    return answer;
}

ContentService::ContentService(const Catalogue &catalogue, const QString &dataDir,
                               const ServiceOptions &options, QObject *parent)
    : QAbstractHttpServer(parent), d(std::make_unique<Private>(catalogue, dataDir, options))
{
}

ContentService::~ContentService() = default;

bool ContentService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const Answer answer = d->answer(request, socket);

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(answer.status);
    responder.writeHeader("Content-Type", answer.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    for (const auto &[name, value] : answer.headers)
        responder.writeHeader(name, value);
    // Every answer starts a session and a visitor id for a client that has none.
    const QByteArray cookies = headerValue(request, "cookie");
    if (!carriesCookie(cookies, "pelmora_session"))
        responder.writeHeader("Set-Cookie", "pelmora_session=" + randomHex() + "; Path=/; HttpOnly");
    if (!carriesCookie(cookies, "pelmora_visitor"))
        responder.writeHeader("Set-Cookie", "pelmora_visitor=" + randomHex() + "; Path=/; Max-Age=31536000");
    responder.writeBody(request.method() == QHttpServerRequest::Method::Head ? QByteArray() : answer.body);
    return true;
}

void ContentService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // handleRequest answers every request; this is only reached if that ever changes.
    handleRequest(request, socket);
}
