// SPDX-License-Identifier: GPL-3.0-or-later
#include "content_service.h"

#include "head_deadline.h"

#include "byte_range.h"
#include "catalogue.h"
#include "pages.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

namespace {

// Bounds the debug log: once it holds more than this many entries, logRequest drops the oldest
// ones.
constexpr size_t kRequestLogSize = 200;
// Upper end of the range page() accepts for rowSize. A larger value is answered with a bad request
// and is not cut down to the limit.
constexpr int kMaxRowSize = 100;
constexpr int kDefaultRowSize = 30;
// What one connection may hold for its request line and headers. It sits
// above the service's own limits, which therefore answer first and exactly.
constexpr size_t kConnectionMemory = 64 * 1024;
// Descriptors kept back from connections for the files that answers stream.
constexpr rlim_t kReservedDescriptors = 32;
// Ceiling for connectionLimit(), used even when the process may open far more descriptors than
// this.
constexpr unsigned kMaxConnections = 4096;
constexpr unsigned kListenBacklog = 511;
const QByteArray kJsonType = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray kHtmlType = QByteArrayLiteral("text/html; charset=utf-8");
// Answered only when options.debugLog is set. Otherwise the path falls through answer() like an
// unknown one and gives 404.
const QString kDebugLogPath = QStringLiteral("/debug/requests");

// What a handler hands back, independent of the server library until send() turns it into a
// response. A negative fd means the body is sent. Copying an Answer copies the descriptor number
// and not the open file, so just one copy may reach send().
struct Answer
{
    unsigned status = MHD_HTTP_OK;
    QByteArray contentType;
    QByteArray body;
    // A list and not a map, so fields go out in the order they were added and a name may appear
    // twice.
    QList<QPair<QByteArray, QByteArray>> headers;
    // A file answer streams [offset, offset + length) of this descriptor
    // instead of a body; the response owns and closes it.
    int fd = -1;
    qint64 offset = 0;
    qint64 length = 0;

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.emplaceBack(name, value); }
};

// One parsed request as the handlers see it. The path is already percent-decoded, and range stays
// empty except for the media and cover paths, where answer() fills it in.
struct Call
{
    QString path;
    QUrlQuery query;
    QString base;   // the service's own base URL as the client addressed it
    QByteArray range;
};

// What the service knows of one request while its head and body arrive.
struct PendingRequest
{
    QByteArray target;   // the request target exactly as sent
    qint64 bodyBytes = 0;
    // Tells the first onRequest call, made when only the head has arrived, from the later calls
    // for body data and the end of the request.
    bool headChecked = false;
};

// Every value of one request header, joined as one list.
QByteArray headerValue(MHD_Connection *connection, const char *name)
{
    struct Search {
        const char *name;
        QByteArrayList values;
    } search{name, {}};
    // The library calls back once per header field and goes on while it gets MHD_YES. The lambda
    // captures nothing, because it has to convert to a plain C function pointer; its state travels
    // through cls.
    MHD_get_connection_values(
            connection, MHD_HEADER_KIND,
            [](void *cls, MHD_ValueKind, const char *key, const char *value) -> MHD_Result {
                auto *search = static_cast<Search *>(cls);
                if (qstricmp(key, search->name) == 0)
                    search->values.append(QByteArray(value ? value : ""));
                return MHD_YES;
            },
            &search);
    // Joining matters to the callers. Two Cookie fields read as one cookie list, while two
    // Content-Length fields of 5 become "5; 5", which is no number and makes refusal() reject the
    // request. An absent header and an empty one both give an empty result.
    return search.values.join("; ");
}

// Counts fields instead of reading them, which tells an absent header from one sent with an empty
// value; headerValue() cannot.
int headerCount(MHD_Connection *connection, const char *name)
{
    struct Search {
        const char *name;
        int count;
    } search{name, 0};
    MHD_get_connection_values(
            connection, MHD_HEADER_KIND,
            [](void *cls, MHD_ValueKind, const char *key, const char *) -> MHD_Result {
                auto *search = static_cast<Search *>(cls);
                if (qstricmp(key, search->name) == 0)
                    ++search->count;
                return MHD_YES;
            },
            &search);
    return search.count;
}

// The size of the header block as sent: every "name: value" line with its CRLF.
qsizetype headerBytes(MHD_Connection *connection)
{
    // The 4 added per field stands for the colon, the space and the CRLF: "Host: a" counts 4 + 1 +
    // 4 = 9 bytes. The _n variant of the library call supplies the sizes, so no string has to be
    // measured.
    qsizetype total = 0;
    MHD_get_connection_values_n(
            connection, MHD_HEADER_KIND,
            [](void *cls, MHD_ValueKind, const char *, size_t keySize, const char *, size_t valueSize)
                    -> MHD_Result {
                *static_cast<qsizetype *>(cls) += qsizetype(keySize + valueSize + 4);
                return MHD_YES;
            },
            &total);
    return total;
}

// Compares whole cookie names, with case, and ignores the value: a cookie sent with an empty value
// still counts as carried and is not replaced.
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
    // Four 32-bit words are 16 bytes, written as 32 hex digits. They come from the system
    // generator because the result serves as a session id, which must not be predictable.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

QByteArray contentTypeOf(const QString &fileName)
{
    // Only the part after the last dot counts, in either case: "a.b.WAV" is audio/wav. An unlisted
    // suffix gets the generic binary type.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("wav"))
        return "audio/wav";
    if (suffix == QLatin1String("mp4"))
        return "video/mp4";
    if (suffix == QLatin1String("png"))
        return "image/png";
    return "application/octet-stream";
}

Answer jsonAnswer(const QJsonObject &object, unsigned status = MHD_HTTP_OK)
{
    Answer answer;
    answer.status = status;
    answer.contentType = kJsonType;
    answer.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return answer;
}

Answer textAnswer(const QByteArray &contentType, const QByteArray &body)
{
    Answer answer;
    answer.contentType = contentType;
    answer.body = body;
    return answer;
}

// The common envelope around a handler's result. The payload can be an object, an array, a string
// or a number, and always sits under "data".
Answer success(const QJsonValue &data)
{
    return jsonAnswer({{QStringLiteral("status"), QStringLiteral("ok")},
                       {QStringLiteral("code"), 200},
                       {QStringLiteral("msg"), QStringLiteral("success")},
                       {QStringLiteral("data"), data}});
}

// An error envelope has no "data". Its HTTP status may differ from its code:
// some detail errors travel as HTTP 200 so that clients see the envelope.
Answer failure(unsigned httpStatus, int code, const QString &message)
{
    return jsonAnswer({{QStringLiteral("status"), QStringLiteral("error")},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("msg"), message}},
                      httpStatus);
}

// Shorthand for errors whose envelope code equals the HTTP status.
Answer failure(unsigned httpStatus, const QString &message)
{
    return failure(httpStatus, int(httpStatus), message);
}

Answer badRequest(const QString &problem)
{
    return failure(MHD_HTTP_BAD_REQUEST, problem);
}

Answer notFound(const QString &path)
{
    // The path is the client's text, so only its first 200 characters are repeated. A path of 250
    // characters comes back as 200 plus "...".
    constexpr qsizetype kShown = 200;
    const QString shown = path.size() > kShown ? path.left(kShown) + QStringLiteral("...") : path;
    return failure(MHD_HTTP_NOT_FOUND, QStringLiteral("not found: %1").arg(shown));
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
    // Keeps a reference and no copy, so the query must outlive this object. The handlers pass the
    // query of their Call, which lives until they return.
    explicit Params(const QUrlQuery &query) : m_query(query) {}

    bool has(const QString &name) const { return m_query.hasQueryItem(name); }
    // When a parameter is repeated, the first value counts. A plus sign stays a plus sign, since
    // QUrlQuery does not read it as a space.
    QString text(const QString &name) const { return m_query.queryItemValue(name, QUrl::FullyDecoded); }

    // An integer within [min, max]. When absent: the fallback, or a problem
    // when there is none (the parameter is required).
    int integer(const QString &name, std::optional<int> fallback, int min = INT_MIN, int max = INT_MAX)
    {
        // Problems are recorded and not thrown, so a number comes back in every case: 0 for a
        // required parameter that is missing or for text that is no integer, and the value itself
        // when it is merely out of range. The caller must check ok() before it trusts the number.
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
        // The first problem wins. With a missing bid and a bad rowSize, the client is told about
        // bid, because categoryItems reads bid before page() reads the rest.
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
    // Also catches what the caller recorded earlier in the same Params, which is why categoryItems
    // can pass on a bid it has not checked.
    if (!params.ok())
        return badRequest(params.problem());
    QList<QJsonObject> rows;
    // The sum is taken in qsizetype because startRow may be as large as an int allows, and adding
    // rowSize in int would overflow. With 75 items, startRow=60 and rowSize=30 give rows 60 to 74;
    // startRow=75 or rowSize=0 gives an empty list, which is still a success.
    for (qsizetype i = startRow; i < items.size() && i < qsizetype(startRow) + rowSize; ++i)
        rows.append(Catalogue::listRecord(items[i]));
    return success(toArray(rows, base));
}

// Connections beyond what the descriptor limit leaves room for are refused
// by the server library at once, instead of failing to accept.
unsigned connectionLimit()
{
    // With 1024 descriptors the limit is 1024 - 32 = 992 connections. At 64 or fewer, keeping 32
    // back would leave too little, so half is used: 64 gives 32. The max() keeps a limit of 1 from
    // rounding down to no connections at all.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxConnections;
    if (limit.rlim_cur <= 2 * kReservedDescriptors)
        return unsigned(std::max<rlim_t>(1, limit.rlim_cur / 2));
    return unsigned(std::min<rlim_t>(kMaxConnections, limit.rlim_cur - kReservedDescriptors));
}

// What one client address may hold of the connections: enough for a browser,
// a proxy in front of the service or a load test (wrk's 100), never all.
unsigned perAddressLimit(unsigned connections)
{
    // 992 connections allow 124 per address, and 4096 allow 512. A total of 32 would give only 4,
    // so the floor of 8 applies.
    return std::max(8u, connections / 8);
}

} // namespace

// Holds the state and callbacks behind ContentService. For one request the library calls
// beginRequest, then onRequest several times, then endRequest, with a PendingRequest carried
// between them as the context. The first onRequest call checks the limits on the head, later ones
// drop the body, and the last calls answer(), which picks a handler by path and passes its Answer
// to send(). onConnection brackets the whole connection, which may carry several requests.
class ContentService::Private
{
public:
    Private(const Catalogue &catalogue, const QString &dataDir, const ServiceOptions &options)
        : options(options), catalogue(catalogue), dataDir(dataDir)
    {
        // Matched against the whole decoded path, with no prefixes or trailing slashes. The table
        // is filled before the server starts and not changed afterwards, so the callbacks read it
        // without a lock. Both detail paths share one handler.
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
        quint32 key[8];
        QRandomGenerator::system()->fillRange(key);
        cookieKey = QByteArray(reinterpret_cast<const char *>(key), sizeof key);
    }

    ~Private()
    {
        // Must come before the members are destroyed: stopping the server ends its thread and
        // closes open connections, and the callbacks this triggers still use headDeadline and the
        // other members.
        if (daemon)
            MHD_stop_daemon(daemon);
    }

    // The callbacks of the server library, on its thread. Everything they
    // reach is read-only after start except the request log, which has a lock.
    static void *beginRequest(void *cls, const char *uri, MHD_Connection *connection);
    static void endRequest(void *cls, MHD_Connection *connection, void **context,
                           MHD_RequestTerminationCode code);
    static MHD_Result onRequest(void *cls, MHD_Connection *connection, const char *url,
                                const char *method, const char *version, const char *uploadData,
                                size_t *uploadDataSize, void **context);
    static void onConnection(void *cls, MHD_Connection *connection, void **socketContext,
                             MHD_ConnectionNotificationCode code);
    // The connection's head-deadline watch (see HeadDeadline).
    static void *watchOf(MHD_Connection *connection);

    // Null while the service is not listening; listen() and the destructor both go by that.
    MHD_Daemon *daemon = nullptr;
    // The port really bound, which differs from the one asked for when that was 0. baseUrlOf()
    // builds and compares addresses with it.
    quint16 port = 0;
    ServiceOptions options;
    std::unique_ptr<HeadDeadline> headDeadline;

private:
    using Handler = Answer (Private::*)(const Call &);

    std::optional<Answer> refusal(MHD_Connection *connection, const PendingRequest &request) const;
    Answer answer(MHD_Connection *connection, const char *method, const QByteArray &target);
    MHD_Result send(MHD_Connection *connection, Answer answer, bool closeAfter);
    QString baseUrlOf(MHD_Connection *connection) const;
    QString cookieFingerprints(const QByteArray &cookieHeader) const;

    void logRequest(const QByteArray &method, const QString &path, const QString &query,
                    const QByteArray &cookies);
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
    QHash<QString, Handler> routes;
    QByteArray cookieKey;   // per run: fingerprints in the log cannot be matched across runs
    QMutex logLock;
    // Oldest entry first. Touch it only with logLock held.
    std::deque<QJsonObject> recentRequests;
};

void *ContentService::Private::beginRequest(void *, const char *uri, MHD_Connection *)
{
    // Runs before the library has split or decoded the target, so the query string and escapes are
    // kept as sent. The returned pointer becomes the context that onRequest receives, and
    // endRequest frees it.
    return new PendingRequest{QByteArray(uri), 0, false};
}

void ContentService::Private::endRequest(void *, MHD_Connection *connection, void **context, MHD_RequestTerminationCode)
{
    // Runs for refused and broken-off requests too, so this is the one place that frees the
    // context. Deleting null is harmless if no context was ever made.
    delete static_cast<PendingRequest *>(*context);
    *context = nullptr;
    HeadDeadline::answerEnded(watchOf(connection));
}

void *ContentService::Private::watchOf(MHD_Connection *connection)
{
    // The socket context is the slot onConnection passes to headDeadline when a connection starts.
    // The result is null when the library has no information on the connection or the slot is
    // empty.
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? info->socket_context : nullptr;
}

void ContentService::Private::onConnection(void *cls, MHD_Connection *connection, void **socketContext,
                                           MHD_ConnectionNotificationCode code)
{
    auto *self = static_cast<Private *>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        // The descriptor still belongs to the library; it is lent to the deadline watch and must
        // not be closed through this code.
        const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (info)
            self->headDeadline->started(info->connect_fd, socketContext);
    } else {
        self->headDeadline->closed(socketContext);
    }
}

MHD_Result ContentService::Private::onRequest(void *cls, MHD_Connection *connection, const char *url,
                                              const char *method, const char *, const char *,
                                              size_t *uploadDataSize, void **context)
{
    auto *self = static_cast<Private *>(cls);
    auto *request = static_cast<PendingRequest *>(*context);
    // Fallback for a request that comes without a context from beginRequest. The url given here is
    // only the path, already separated from the query.
    if (!request) {
        request = new PendingRequest{QByteArray(url), 0, false};
        *context = request;
    }
    // Returning MHD_YES without queueing an answer makes the library call again, with body data
    // or, at the end, with a size of zero. The flag is set before the check, so the head is
    // examined once per request.
    if (!request->headChecked) {
        request->headChecked = true;
        HeadDeadline::headComplete(watchOf(connection));
        if (std::optional<Answer> refused = self->refusal(connection, *request))
            return self->send(connection, std::move(*refused), true);
        // The answer goes once the whole request is in: answering earlier
        // makes the library close the connection after it.
        return MHD_YES;
    }
    // Setting the size to zero tells the library that the data was consumed; left as it is, the
    // same bytes would be offered again.
    if (*uploadDataSize > 0) {
        // No endpoint reads a body: it is counted and dropped.
        request->bodyBytes += qint64(*uploadDataSize);
        *uploadDataSize = 0;
        // The announced length was checked; more than that ends the connection.
        return request->bodyBytes > kMaxBodyBytes ? MHD_NO : MHD_YES;
    }
    // Reached when no body data is left. The connection stays open for the next request, unlike
    // after a refusal.
    return self->send(connection, self->answer(connection, method, request->target), false);
}

// The limits on a request's head, checked before anything else reads it.
std::optional<Answer> ContentService::Private::refusal(MHD_Connection *connection,
                                                        const PendingRequest &request) const
{
    // The limits are inclusive: a target of exactly kMaxTargetBytes passes. Cheap checks on the
    // head come first, and the first one that fails decides the status.
    if (request.target.size() > kMaxTargetBytes)
        return failure(MHD_HTTP_URI_TOO_LONG, QStringLiteral("request target too long"));
    if (headerBytes(connection) > kMaxHeaderBytes)
        return failure(MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, QStringLiteral("request headers too large"));
    // No endpoint takes a body, so a body must announce its size: one of
    // unknown length could only be refused halfway, without an answer.
    if (headerCount(connection, "transfer-encoding") > 0)
        return failure(MHD_HTTP_LENGTH_REQUIRED, QStringLiteral("a request body needs a Content-Length"));
    const QByteArray length = headerValue(connection, "content-length");
    if (!length.isEmpty()) {
        bool ok = false;
        const qint64 declared = length.toLongLong(&ok);
        // Text that is no number is refused like a size beyond the limit, and so is a repeated
        // Content-Length, since its joined values do not parse.
        if (!ok || declared > kMaxBodyBytes)
            return failure(MHD_HTTP_CONTENT_TOO_LARGE, QStringLiteral("request body too large"));
    }
    return std::nullopt;
}

MHD_Result ContentService::Private::send(MHD_Connection *connection, Answer answer, bool closeAfter)
{
    MHD_Response *response = nullptr;
    // From here on the descriptor has one owner. A created response closes it when it is
    // destroyed; if creation fails, nobody else will, so it is closed here.
    if (answer.fd >= 0) {
        response = MHD_create_response_from_fd_at_offset64(uint64_t(answer.length), answer.fd,
                                                           uint64_t(answer.offset));
        if (!response)
            ::close(answer.fd);
    } else {
        // The body must be copied: answer is destroyed when this function returns, while the
        // library may still be sending.
        response = MHD_create_response_from_buffer(size_t(answer.body.size()), answer.body.data(),
                                                   MHD_RESPMEM_MUST_COPY);
    }
    if (!response)
        return MHD_NO;
    if (!answer.contentType.isEmpty())
        MHD_add_response_header(response, "Content-Type", answer.contentType.constData());
    for (const auto &[name, value] : answer.headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    // Every answer starts a session and a visitor id for a client that has none.
    const QByteArray cookies = headerValue(connection, "cookie");
    // Carries no Max-Age, so a browser drops it with its session, whereas the visitor id below
    // lasts 31536000 seconds, which is 365 days. HttpOnly hides the session from page scripts.
    if (!carriesCookie(cookies, "pelmora_session"))
        MHD_add_response_header(response, "Set-Cookie",
                                ("pelmora_session=" + randomHex() + "; Path=/; HttpOnly").constData());
    if (!carriesCookie(cookies, "pelmora_visitor"))
        MHD_add_response_header(response, "Set-Cookie",
                                ("pelmora_visitor=" + randomHex() + "; Path=/; Max-Age=31536000").constData());
    // A refused request may still have a body on the way; the connection
    // cannot be reused after it.
    if (closeAfter)
        MHD_add_response_header(response, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(connection, answer.status, response);
    // Gives up this function's reference only. A queued response is kept by the library until it
    // has been sent; one that could not be queued is freed here, together with its file.
    MHD_destroy_response(response);
    return queued;
}

// The client's Host header when it names the service itself; the listening
// address otherwise. Echoing any other name would hand a page served under
// that name (resolving to 127.0.0.1) addresses on it.
QString ContentService::Private::baseUrlOf(MHD_Connection *connection) const
{
    const QString own = QStringLiteral(":%1").arg(port);
    const QString host = QString::fromLatin1(headerValue(connection, "host")).trimmed().toLower();
    if (host == QLatin1String("127.0.0.1") + own || host == QLatin1String("localhost") + own)
        return QStringLiteral("http://") + host;
    return QStringLiteral("http://127.0.0.1") + own;
}

// The names of the cookies a request carried, each with a keyed fingerprint
// of its value instead of the value: tests can tell whether the same value
// came back, while the log never holds a session.
QString ContentService::Private::cookieFingerprints(const QByteArray &cookieHeader) const
{
    QStringList pairs;
    for (const QByteArray &pair : cookieHeader.split(';')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = pair.left(equals).trimmed();
        if (name.isEmpty())
            continue;
        // Cuts at the first equals sign, so a value that contains one is kept whole.
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1).trimmed();
        // Twelve hex digits are 48 bits of the HMAC: enough to compare values within a test, and
        // not reversible into the cookie. "a=1; b=1" gives the same mark twice, because the name
        // is not part of the hash.
        const QByteArray mark = QMessageAuthenticationCode::hash(value, cookieKey, QCryptographicHash::Sha256)
                                        .toHex().left(12);
        pairs.append(QString::fromLatin1(name + "=#" + mark));
    }
    return pairs.join(QStringLiteral("; "));
}

Answer ContentService::Private::answer(MHD_Connection *connection, const char *method, const QByteArray &target)
{
    const QUrl url = QUrl::fromEncoded(target, QUrl::StrictMode);
    if (!target.startsWith('/') || !url.isValid())
        return badRequest(QStringLiteral("bad request target"));
    const Call call{url.path(), QUrlQuery(url), baseUrlOf(connection), {}};

    // The log is for tests that check what a client sent; reading it must not change it.
    if (options.debugLog) {
        // Returns before logRequest, so fetching the log adds no entry to it. Other requests are
        // logged before the method check, which means that a refused POST shows up too; requests
        // turned away by refusal() never get this far.
        if (call.path == kDebugLogPath)
            return requestLog(call);
        logRequest(method, call.path, url.query(QUrl::FullyEncoded), headerValue(connection, "cookie"));
    }

    // HEAD runs through the same handlers as GET; the library sends the headers and leaves the
    // body out.
    if (qstrcmp(method, MHD_HTTP_METHOD_GET) != 0 && qstrcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
        const QString shown = QString::fromLatin1(method).left(20);
        Answer refused = failure(MHD_HTTP_METHOD_NOT_ALLOWED, QStringLiteral("method not allowed: %1").arg(shown));
        refused.addHeader("Allow", "GET, HEAD");
        return refused;
    }
    if (const auto route = routes.constFind(call.path); route != routes.constEnd())
        return (this->*route.value())(call);
    // Only files are served in parts, so the routed handlers above get no range and send their
    // whole answer whatever the client asked for. The Call is copied because the original is
    // const.
    const auto withRange = [&] {
        Call ranged = call;
        // Several Range fields make no sense together; the request counts as having none.
        if (headerCount(connection, "range") == 1)
            ranged.range = headerValue(connection, "range");
        return ranged;
    };
    if (call.path.startsWith(QLatin1String("/media/")))
        return file(withRange(), QStringLiteral("media"));
    if (call.path.startsWith(QLatin1String("/covers/")))
        return file(withRange(), QStringLiteral("covers"));
    return notFound(call.path);
}

void ContentService::Private::logRequest(const QByteArray &method, const QString &path, const QString &query,
                                         const QByteArray &cookies)
{
    // Built, with its hashing, before the lock is taken, so the lock covers only the change to the
    // queue.
    const QJsonObject entry{
        {QStringLiteral("method"), QString::fromLatin1(method.left(20))},
        {QStringLiteral("path"), path},
        {QStringLiteral("query"), query},
        {QStringLiteral("cookie"), cookieFingerprints(cookies)},
    };
    QMutexLocker locker(&logLock);
    recentRequests.push_back(entry);
    while (recentRequests.size() > kRequestLogSize)
        recentRequests.pop_front();
}

Answer ContentService::Private::requestLog(const Call &call)
{
    QJsonArray entries;
    QMutexLocker locker(&logLock);
    // Clears before it reads, so a request with clear=1 gets an empty list and not the entries it
    // removed.
    if (call.query.queryItemValue(QStringLiteral("clear")) == QLatin1String("1"))
        recentRequests.clear();
    for (const QJsonObject &entry : recentRequests)
        entries.append(entry);
    locker.unlock();
    return success(entries);
}

Answer ContentService::Private::firstCategories(const Call &call)
{
    Params params(call.query);
    // Only the form is checked: "version=abc" is a bad request, while any 32-bit integer, or none,
    // gets the same list. The version sent back comes from the options.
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
    // A missing or malformed bid has become 0 here, and the lookup runs with it. Its result is not
    // used, because page() sees the recorded problem first and answers 400.
    return page(catalogue.itemsOf(bid), params, call.base);
}

Answer ContentService::Private::search(const Call &call)
{
    Params params(call.query);
    // A missing key is not an error; it reaches the catalogue as an empty string, the same as a
    // key of blanks.
    return page(catalogue.search(params.text(QStringLiteral("key")).trimmed()), params, call.base);
}

Answer ContentService::Private::detail(const Call &call)
{
    Params params(call.query);
    // Without a listId the envelope still arrives (HTTP 200), only without "data".
    if (!params.has(QStringLiteral("listId")))
        return failure(MHD_HTTP_OK, 400, QStringLiteral("missing parameter: listId"));
    // Three kinds of failure look different to the client: no listId gives HTTP 200 with code 400,
    // "listId=abc" gives a real HTTP 400, and an unknown number gives HTTP 200 with code 404.
    const int listId = params.integer(QStringLiteral("listId"), std::nullopt);
    if (!params.ok())
        return badRequest(params.problem());
    const std::optional<QJsonObject> item = catalogue.item(listId);
    if (!item)
        return failure(MHD_HTTP_OK, 404, QStringLiteral("no item with listId %1").arg(listId));
    // Such an item gets a success envelope with no "data" key at all, which success() cannot
    // produce, so the envelope is built by hand.
    if (Catalogue::detailWithoutData(*item)) {
        return jsonAnswer({{QStringLiteral("status"), QStringLiteral("ok")},
                           {QStringLiteral("code"), 200},
                           {QStringLiteral("msg"), QStringLiteral("success")}});
    }
    return success(withAbsoluteAddresses(Catalogue::detailRecord(*item), call.base));
}

Answer ContentService::Private::checkService(const Call &call)
{
    // The type of "data" depends on the notice: the plain number 1 without one, an object with the
    // text and page address otherwise.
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
    // Milliseconds since 1970 in UTC, as a JSON number, not seconds.
    return success(QDateTime::currentMSecsSinceEpoch());
}

Answer ContentService::Private::platformHost(const Call &call)
{
    return success(call.base);
}

Answer ContentService::Private::hostList(const Call &call)
{
    const QString host = options.hostListUrl.isEmpty() ? call.base : options.hostListUrl;
    // Not built with success(), because this envelope has no "status" or "msg". A configured
    // hostListUrl is passed on unchanged in place of the service's own address.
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
    return textAnswer("application/rss+xml; charset=utf-8", pages::appcast(call.base, options.appcastVersion));
}

Answer ContentService::Private::noticePage(const Call &)
{
    // Served even when no notice is set, unlike the address in checkService, which is given out
    // only when there is one.
    return textAnswer(kHtmlType, pages::noticePage(options.notice));
}

Answer ContentService::Private::downloadPage(const Call &call)
{
    return textAnswer(kHtmlType, pages::downloadPage(call.base, options.appcastVersion));
}

// A cover or media file, whole or one byte range of it, streamed from disk
// by the server library as the client reads: nothing of it is held in memory.
Answer ContentService::Private::file(const Call &call, const QString &folder)
{
    // Allows a single plain name: a slash or a leading dot does not match, so "../x" and ".hidden"
    // give 404 and the name cannot lead out of its folder. The path was decoded before, so "%2F"
    // is seen as a slash here.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    // Skips the folder and its two slashes: for "/media/a.wav" that is 5 + 2 = 7 characters, which
    // leaves "a.wav".
    const QString name = call.path.mid(folder.size() + 2);
    if (!plainName.match(name).hasMatch())
        return notFound(call.path);
    const QByteArray localPath = QFile::encodeName(dataDir + QLatin1Char('/') + folder + QLatin1Char('/') + name);
    const int fd = ::open(localPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Running out of descriptors says nothing about the file, so it is reported as a passing
        // 503 and not as 404. errno must be read before another call can change it.
        if (errno == EMFILE || errno == ENFILE)
            return failure(MHD_HTTP_SERVICE_UNAVAILABLE, QStringLiteral("too busy, try again"));
        return notFound(call.path);
    }
    struct stat status{};
    // Asks the open descriptor and not the path, so the size belongs to the very file that will be
    // streamed, even if the name is replaced meanwhile. Directories open without error and are
    // turned away here.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return notFound(call.path);
    }

    const qint64 size = qint64(status.st_size);
    const ByteRange range = ByteRange::parse(call.range, size);
    Answer answer;
    switch (range.kind) {
    case ByteRange::Kind::Unsatisfiable:
        ::close(fd);
        // The header asked for is not repeated: it is the client's text.
        answer = failure(MHD_HTTP_RANGE_NOT_SATISFIABLE, QStringLiteral("range not satisfiable"));
        answer.addHeader("Content-Range", "bytes */" + QByteArray::number(size));
        break;
    case ByteRange::Kind::Partial:
        answer.status = MHD_HTTP_PARTIAL_CONTENT;
        answer.contentType = contentTypeOf(name);
        // The last position is inclusive: "bytes 0-99/1000" announces 100 bytes.
        answer.addHeader("Content-Range", "bytes " + QByteArray::number(range.first) + '-'
                                  + QByteArray::number(range.last) + '/' + QByteArray::number(size));
        answer.fd = fd;
        answer.offset = range.first;
        answer.length = range.length();
        break;
    case ByteRange::Kind::Whole:
        answer.contentType = contentTypeOf(name);
        answer.fd = fd;
        answer.length = size;
        break;
    }
    // Added after the switch because the unsatisfiable case assigns a whole new Answer, which
    // would discard headers set earlier.
    answer.addHeader("Accept-Ranges", "bytes");
    return answer;
}

ContentService::ContentService(const Catalogue &catalogue, const QString &dataDir, const ServiceOptions &options)
    : d(std::make_unique<Private>(catalogue, dataDir, options))
{
}

// Defined here and not in the header because destroying the unique_ptr needs the complete Private
// type.
ContentService::~ContentService() = default;

// Returns the bound port, or 0 when nothing was started, which includes a call while the service
// is already listening. Passing port 0 lets the system choose a free one.
quint16 ContentService::listen(const QHostAddress &address, quint16 port)
{
    if (d->daemon)
        return 0;
    sockaddr_storage storage{};
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *ipv6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        // The IPv6 bytes are already in network order and are copied as they are, whereas
        // toIPv4Address() below returns a host-order number that needs htonl.
        std::memcpy(&ipv6->sin6_addr, &bytes, sizeof bytes);
        flags |= MHD_USE_IPv6;
    } else {
        auto *ipv4 = reinterpret_cast<sockaddr_in *>(&storage);
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        ipv4->sin_addr.s_addr = htonl(address.toIPv4Address());
    }
    const auto handler = &Private::onRequest;
    // Must exist before the server starts: its thread may report a connection, and so use
    // headDeadline, before MHD_start_daemon has returned.
    d->headDeadline = std::make_unique<HeadDeadline>(std::max(1, d->options.headTimeoutSeconds));
    const unsigned connections = connectionLimit();
    // The address in MHD_OPTION_SOCK_ADDR decides where to listen; the port argument is ignored
    // beside it. Options are variadic, so each value must have exactly the type the library
    // expects. The idle timeout is at least 1, since the library takes 0 to mean no timeout.
    d->daemon = MHD_start_daemon(
            flags, port, nullptr, nullptr, handler, d.get(),
            MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr *>(&storage),
            MHD_OPTION_CONNECTION_TIMEOUT, unsigned(std::max(1, d->options.idleTimeoutSeconds)),
            MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
            MHD_OPTION_CONNECTION_LIMIT, connections,
            // One address cannot take every slot: the others keep being answered.
            MHD_OPTION_PER_IP_CONNECTION_LIMIT, perAddressLimit(connections),
            MHD_OPTION_NOTIFY_CONNECTION, &Private::onConnection, d.get(),
            MHD_OPTION_LISTEN_BACKLOG_SIZE, kListenBacklog,
            MHD_OPTION_URI_LOG_CALLBACK, &Private::beginRequest, d.get(),
            MHD_OPTION_NOTIFY_COMPLETED, &Private::endRequest, d.get(),
            MHD_OPTION_END);
    // Drops the unused watch and leaves daemon null, so that listen() can be called again, for
    // example with another port.
    if (!d->daemon) {
        d->headDeadline.reset();
        return 0;
    }
    const MHD_DaemonInfo *info = MHD_get_daemon_info(d->daemon, MHD_DAEMON_INFO_BIND_PORT);
    d->port = info ? info->port : 0;
    // Without a known port no absolute address could be built, so the server is stopped again.
    // Setting daemon to null keeps the destructor from stopping it a second time.
    if (d->port == 0) {
        MHD_stop_daemon(d->daemon);
        d->daemon = nullptr;
    }
    return d->port;
}
