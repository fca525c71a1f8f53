// SPDX-License-Identifier: GPL-3.0-or-later
// Runs pelmora-content-service on a free loopback port, on a data folder seeded
// once for the whole test, and checks its answers over real HTTP.

#include "content_service_process.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

// One answer, copied out of its reply so that it stays valid once the reply is gone. A
// default-constructed value is what get() hands back on a time-out, and its status of 0 then fails
// a comparison with 200 or 404.
struct Fetched
{
    int status = 0;   // 0: no answer in time
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QList<QNetworkCookie> cookies;

    // Parses the body anew on each call. A body that is not JSON, such as a WAV file, gives an
    // empty object, so a later lookup fails a check instead of crashing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // Undefined when the envelope has no "data", and toArray() or toObject() then turn that into
    // something empty. A test that must tell absent from empty has to ask json().contains("data")
    // instead.
    QJsonValue data() const { return json().value(QStringLiteral("data")); }
    // HTTP header names ignore case, so "content-type" answers to "Content-Type". The first match
    // wins, and a header that was not sent reads as empty.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// The JSON keys of a record with the type each must have: i integer, s text, a array.
using Shape = QList<QPair<QString, char>>;

// Turns "listId:i title:s" into the pairs (listId, i) and (title, s). Each field needs a colon and
// a letter after it, because at(0) reads that letter without checking that there is one.
Shape shapeOf(const QString &fields)
{
    Shape shape;
    for (const QString &field : fields.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        shape.append({field.section(QLatin1Char(':'), 0, 0), field.section(QLatin1Char(':'), 1).at(0).toLatin1()});
    return shape;
}

// JSON knows one kind of number, which Qt reports as a double, so an integer is a double without a
// fraction: 3.0 passes, 3.5 does not. A missing key arrives as an undefined value and matches no
// letter.
bool hasType(const QJsonValue &value, char type)
{
    switch (type) {
    case 'i':
        return value.isDouble() && value.toDouble() == std::floor(value.toDouble());
    case 's':
        return value.isString();
    case 'a':
        return value.isArray();
    }
    return false;
}

// Exactly the keys of the shape, each of its type; the first mismatch, or "".
QString shapeMismatch(const QJsonObject &record, const Shape &shape)
{
    // Comparing the counts first is what rules out extra keys: if the counts agree and each key of
    // the shape is found below, there is no room for another one.
    if (record.size() != shape.size())
        return QStringLiteral("keys %1").arg(record.keys().join(QLatin1Char(',')));
    for (const auto &[key, type] : shape) {
        if (!hasType(record.value(key), type))
            return QStringLiteral("key %1").arg(key);
    }
    return {};
}

// Shared by category items and search results, which must therefore stay alike. Note that cid is
// text while aid and bid are numbers.
const QString kItemShape = QStringLiteral(
        "listId:i aid:i bid:i recommend:i title:s summary:s type:i img:s tags:s star:i count:i "
        "len:s lenss:i cid:s createTime:i");
// Shared by video and audio details. It demands "qas", which is optional in the service's answers,
// so it only fits items that have questions, such as 1102. Item 1101 comes without the key and
// would fail on the count.
const QString kDetailShape = QStringLiteral(
        "listId:i title:s summary:s deputy:s aside:s copyright:s type:i img:s tags:s star:i "
        "count:i len:s lenss:i dataId:s links:s readCount:i suspends:s body:s fragments:s qas:a");

} // namespace

// Qt Test runs the private slots in the order of declaration, initTestCase() first and
// cleanupTestCase() last, and calls a slot once for each row of its "_data" partner. Most tests
// question the one service held in m_service. Those that need other start options run a second
// process on the same data folder, so no test may change that folder.
class TestContentService : public QObject
{
    Q_OBJECT

private:
    // Makes an asynchronous request look like a plain call by spinning a local event loop until
    // the reply finishes or ten seconds pass. An HTTP error is not a failure here: a 404 comes
    // back with its body and headers like any other answer.
    Fetched get(const QString &url, const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request{QUrl(url)};
        // Cookies are the subject of one test; the manager must not handle them itself.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        // The manager leaves deleting the reply to its caller. Holding it here covers the early
        // return too, where destroying the unfinished reply also drops the request.
        std::unique_ptr<QNetworkReply> reply(m_network.get(request));
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The loop is the timer's context object, so after a quick answer the pending shot dies
        // with the loop and cannot disturb a later request.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        // A reply that had finished before the connection was made would never emit the signal
        // again, and the loop would then sit out the full ten seconds.
        if (!reply->isFinished())
            loop.exec();
        Fetched fetched;
        // The loop ends the same way for an answer and for a time-out, so only the reply can tell
        // which of them it was.
        if (!reply->isFinished())
            return fetched;
        fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fetched.body = reply->readAll();
        fetched.headers = reply->rawHeaderPairs();
        // Without a Set-Cookie header the variant is invalid and converts to an empty list, which
        // sessionCookies() relies on for a client that is already known.
        fetched.cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
        return fetched;
    }

    // Addresses the shared service, so it works only after initTestCase(). The path must start
    // with a slash, and special characters in the query should already be percent-encoded.
    QString url(const QString &pathAndQuery) const { return m_service->base() + pathAndQuery; }

    // The video path is used for audio items too: byteRanges() looks up 2101 this way. An answer
    // without "data" gives an empty object.
    QJsonObject detailOf(int listId)
    {
        return get(url(QStringLiteral("/home/list/get/video?listId=%1").arg(listId))).data().toObject();
    }

    // Declared before m_service because members are destroyed in reverse order: the folder is
    // deleted from disk only after the service object that uses it is gone.
    QTemporaryDir m_dataDir;
    std::unique_ptr<ContentServiceProcess> m_service;
    QNetworkAccessManager m_network;

private Q_SLOTS:
    // If a check fails in here, Qt Test skips the test functions altogether, so they may take the
    // seeded folder and the running service for granted.
    void initTestCase()
    {
        QVERIFY(m_dataDir.isValid());
        QVERIFY2(QFileInfo(ContentServiceProcess::program()).isExecutable(), qPrintable(ContentServiceProcess::program()));
        QProcess seed;
        seed.start(ContentServiceProcess::program(), {QStringLiteral("--data-dir"), m_dataDir.path(), QStringLiteral("--seed-only")});
        // False if the program could not be started or is still busy after a minute. This has to
        // come first, because the exit code means something only for a process that has finished.
        QVERIFY(seed.waitForFinished(60000));
        QCOMPARE(seed.exitCode(), 0);
        QVERIFY(QFile::exists(m_dataDir.filePath(QStringLiteral("catalogue.json"))));

        m_service = std::make_unique<ContentServiceProcess>();
        QVERIFY(m_service->start(m_dataDir.path(), {}));
    }

    void cleanupTestCase() { m_service.reset(); }

    void seededFolderIsReused()
    {
        const QFileInfo before(m_dataDir.filePath(QStringLiteral("catalogue.json")));
        QProcess again;
        again.start(ContentServiceProcess::program(), {QStringLiteral("--data-dir"), m_dataDir.path(), QStringLiteral("--seed-only")});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 0);
        const QFileInfo after(m_dataDir.filePath(QStringLiteral("catalogue.json")));
        QCOMPARE(after.lastModified(), before.lastModified());
        QCOMPARE(after.size(), before.size());
    }

    void recordShapes_data()
    {
        // The path is asked for as it stands, so its query is written percent-encoded.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("selector");   // where the records are, below the envelope
        QTest::addColumn<QString>("shape");

        const QString agroups = QStringLiteral("/system/home/find/agroups?version=0");
        // The same answer is checked at two depths: "data" is the wrapper with its size and
        // version, "data/body" the categories inside it.
        QTest::newRow("first-level wrapper") << agroups << "data" << "size:i body:a version:i";
        QTest::newRow("first-level categories") << agroups << "data/body"
                << "aid:i aname:s asummary:s abanner:s asbanner:i asorts:i rmcount:i";
        QTest::newRow("second-level categories") << "/system/home/find/bgroups?aid=1" << "data"
                << "aid:i bid:i bname:s bsummary:s bsorts:i";
        QTest::newRow("category items")
                << "/system/home/find/groups/items?bid=11&target=1&order=0&startRow=0&rowSize=30"
                << "data" << kItemShape;
        // The key is the UTF-8 encoding of 讲道, the common word that search_data() looks for as
        // well.
        QTest::newRow("search results") << "/home/find/list/search?key=%E8%AE%B2%E9%81%93&startRow=0&rowSize=30"
                << "data" << kItemShape;
        // Items 1102 and 2102 are chosen because they carry "qas", which the detail shape
        // requires.
        QTest::newRow("video detail") << "/home/list/get/video?listId=1102" << "data" << kDetailShape;
        QTest::newRow("audio detail") << "/home/list/get/audio?listId=2102" << "data" << kDetailShape;
        QTest::newRow("questions") << "/home/list/get/video?listId=1102" << "data/qas"
                << "id:i vid:s title:s body:s answered:s createTime:i";
    }

    void recordShapes()
    {
        QFETCH(QString, path);
        QFETCH(QString, selector);
        QFETCH(QString, shape);

        const Fetched fetched = get(url(path));
        QCOMPARE(fetched.status, 200);
        // A prefix test, since a character set may follow the type.
        QVERIFY(fetched.header("Content-Type").startsWith("application/json"));
        const QJsonObject envelope = fetched.json();
        QCOMPARE(envelope.value(QStringLiteral("status")), QJsonValue(QStringLiteral("ok")));
        // Comparing QJsonValue objects checks the type along with the value: the text "200" would
        // not equal the number 200.
        QCOMPARE(envelope.value(QStringLiteral("code")), QJsonValue(200));
        QCOMPARE(envelope.value(QStringLiteral("msg")), QJsonValue(QStringLiteral("success")));

        // Walks down one key at a time, for "data/body" from the envelope to "data" and on to
        // "body". A step that is missing gives an undefined value, which ends up in the list below
        // and fails the isObject() check.
        QJsonValue records = envelope;
        for (const QString &key : selector.split(QLatin1Char('/')))
            records = records.toObject().value(key);
        // A single record, such as a detail, is wrapped in a list of one so that the same loop
        // handles both cases.
        const QJsonArray list = records.isArray() ? records.toArray() : QJsonArray{records};
        // With an empty list the loop would check nothing and the test would pass.
        QVERIFY(!list.isEmpty());
        for (const QJsonValue &record : list) {
            QVERIFY(record.isObject());
            const QString mismatch = shapeMismatch(record.toObject(), shapeOf(shape));
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }

    void paging_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstListId");

        const QString items = QStringLiteral("/system/home/find/groups/items?bid=11&target=1&order=0&rowSize=30&startRow=");
        // Category 11 holds 75 items numbered without gaps, 1101 to 1175. Pages of 30 therefore
        // start at 1101, 1131 and 1161, and the third has 75 - 60 = 15 rows.
        QTest::newRow("page 1") << items + "0" << 30 << 1101;
        QTest::newRow("page 2") << items + "30" << 30 << 1131;
        QTest::newRow("page 3") << items + "60" << 15 << 1161;
        // Row 90 lies beyond the 75 items. That is an empty page, not an error.
        QTest::newRow("past the end") << items + "90" << 0 << 0;
        // This query also leaves out target and order, which shows that the service can do without
        // them.
        QTest::newRow("small category") << "/system/home/find/groups/items?bid=21&startRow=0&rowSize=30" << 6 << 2101;
        // An unknown number is a valid question with no rows for an answer, so HTTP 200 is
        // expected. A malformed number is refused, see badRequests_data().
        QTest::newRow("unknown category") << "/system/home/find/groups/items?bid=999&startRow=0&rowSize=30" << 0 << 0;
        QTest::newRow("unknown first level") << "/system/home/find/bgroups?aid=999" << 0 << 0;
    }

    void paging()
    {
        QFETCH(QString, path);
        QFETCH(int, count);
        QFETCH(int, firstListId);

        const Fetched fetched = get(url(path));
        QCOMPARE(fetched.status, 200);
        const QJsonArray rows = fetched.data().toArray();
        QCOMPARE(rows.size(), count);
        // An empty page has no first or last row to look at. Otherwise both ends are compared, the
        // last being firstListId + count - 1: for page 2 that is 1131 + 30 - 1 = 1160.
        if (count > 0) {
            QCOMPARE(rows.first().toObject().value(QStringLiteral("listId")).toInt(), firstListId);
            QCOMPARE(rows.last().toObject().value(QStringLiteral("listId")).toInt(), firstListId + count - 1);
        }
    }

    void search_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("count");

        QTest::newRow("common word, page 1") << QStringLiteral("讲道") << 0 << 30;
        // A second full page means that the word has at least 60 matches and that startRow works
        // for searches as it does for categories.
        QTest::newRow("common word, page 2") << QStringLiteral("讲道") << 30 << 30;
        QTest::newRow("ignores case") << QStringLiteral("AMAZING grace") << 0 << 1;
        // These words stand in the summary and not in the title, so the row fails if the service
        // searches titles alone.
        QTest::newRow("in the summary only") << QStringLiteral("会众齐唱") << 0 << 6;
        QTest::newRow("no match") << QStringLiteral("不存在的词") << 0 << 0;
        // An empty key finds nothing, although every text contains the empty string.
        QTest::newRow("empty key") << QString() << 0 << 0;
    }

    void search()
    {
        QFETCH(QString, key);
        QFETCH(int, startRow);
        QFETCH(int, count);

        // Built with QUrlQuery because the keys are plain text with Chinese letters and a space,
        // which must be percent-encoded on the way to the service.
        QUrl address(url(QStringLiteral("/home/find/list/search")));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("key"), key);
        query.addQueryItem(QStringLiteral("startRow"), QString::number(startRow));
        query.addQueryItem(QStringLiteral("rowSize"), QStringLiteral("30"));
        address.setQuery(query);
        const Fetched fetched = get(address.toString());
        QCOMPARE(fetched.status, 200);
        const QJsonArray rows = fetched.data().toArray();
        QCOMPARE(rows.size(), count);
        // The count alone could be right with the wrong rows, so each row must contain the key in
        // its title or summary, ignoring case as the service does.
        for (const QJsonValue &row : rows) {
            const QString text = row[QStringLiteral("title")].toString() + row[QStringLiteral("summary")].toString();
            QVERIFY2(text.contains(key, Qt::CaseInsensitive), qPrintable(text));
        }
    }

    void detailEnvelope_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("hasData");

        QTest::newRow("video") << "/home/list/get/video?listId=1101" << 200 << true;
        QTest::newRow("audio") << "/home/list/get/audio?listId=2101" << 200 << true;
        // A missing or unknown listId is reported only in the envelope's code, under HTTP 200. A
        // listId that is not a number is different: badRequests_data() expects HTTP 400 for it.
        QTest::newRow("no listId") << "/home/list/get/video" << 400 << false;
        QTest::newRow("unknown listId") << "/home/list/get/audio?listId=999999" << 404 << false;
        // Item 4206 reports success and still has no "data", so a client cannot infer one from the
        // other.
        QTest::newRow("item answering without data") << "/home/list/get/audio?listId=4206" << 200 << false;
    }

    void detailEnvelope()
    {
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(bool, hasData);

        // Always HTTP 200: the client is meant to see the envelope itself.
        const Fetched fetched = get(url(path));
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.json().value(QStringLiteral("code")).toInt(), code);
        // Asks for the key itself, because a "data" that is present but null would look much like
        // an absent one through data().
        QCOMPARE(fetched.json().contains(QStringLiteral("data")), hasData);
    }

    void awkwardAndOptionalFields()
    {
        // Category 42 holds the irregular items. Indexing its rows by listId lets the checks name
        // an item whatever its position in the list.
        QHash<int, QJsonObject> awkward;
        const Fetched list = get(url(QStringLiteral("/system/home/find/groups/items?bid=42&startRow=0&rowSize=30")));
        for (const QJsonValue &row : list.data().toArray())
            awkward.insert(row[QStringLiteral("listId")].toInt(), row.toObject());
        // What is tested is that the key is absent, not that its value is empty: 4201 has no
        // "img", 4202 no "title", and the detail of 4203 no "links".
        QVERIFY(!awkward.value(4201).contains(QStringLiteral("img")));
        QVERIFY(!awkward.value(4202).contains(QStringLiteral("title")));
        QVERIFY(!detailOf(4203).contains(QStringLiteral("links")));

        // Item 4204 has an address, but there is no file behind it. The 404 still carries a JSON
        // envelope, even on a media path.
        const Fetched missing = get(detailOf(4204).value(QStringLiteral("links")).toString());
        QCOMPARE(missing.status, 404);
        QCOMPARE(missing.json().value(QStringLiteral("code")).toInt(), 404);

        // The header of the cut-off WAV announces more samples than arrive.
        const Fetched cut = get(detailOf(4205).value(QStringLiteral("links")).toString());
        QCOMPARE(cut.status, 200);
        QCOMPARE(cut.body.mid(36, 4), QByteArray("data"));
        // In a plain WAV header of 44 bytes, the name "data" stands at offset 36 and the length of
        // the samples at 40, as a little-endian 32-bit number. With 1000 bytes after the header,
        // the declared length must be above 1000.
        const quint32 declared = qFromLittleEndian<quint32>(cut.body.constData() + 40);
        QVERIFY(declared > quint32(cut.body.size() - 44));

        // "qas" comes as a list with questions, as an empty list, or not at all.
        QVERIFY(!detailOf(1102).value(QStringLiteral("qas")).toArray().isEmpty());
        // isArray() is needed besides the next check, because toArray() on an absent key gives an
        // empty list as well.
        QVERIFY(detailOf(1103).value(QStringLiteral("qas")).isArray());
        QVERIFY(detailOf(1103).value(QStringLiteral("qas")).toArray().isEmpty());
        QVERIFY(!detailOf(1101).contains(QStringLiteral("qas")));

        // The intro names remote resources that a client must not fetch.
        const QString body = detailOf(1101).value(QStringLiteral("body")).toString();
        QVERIFY(body.contains(QLatin1String("<a href=\"https://")));
        QVERIFY(body.contains(QLatin1String("<img src=\"http://")));
    }

    void addressesFollowTheHostAsked_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("address") << QStringLiteral("127.0.0.1");
        QTest::newRow("name") << QStringLiteral("localhost");
    }

    void addressesFollowTheHostAsked()
    {
        QFETCH(QString, host);
        const QString base = m_service->base(host);

        const QJsonObject detail = get(base + QStringLiteral("/home/list/get/video?listId=1101")).data().toObject();
        QVERIFY(detail.value(QStringLiteral("img")).toString().startsWith(base + QStringLiteral("/covers/")));
        QVERIFY(detail.value(QStringLiteral("links")).toString().startsWith(base + QStringLiteral("/media/")));
        const QJsonObject first = get(base + QStringLiteral("/system/home/find/agroups?version=0"))
                                          .data()[QStringLiteral("body")][0].toObject();
        QVERIFY(first.value(QStringLiteral("abanner")).toString().startsWith(base + QStringLiteral("/covers/")));
        // Here "data" is a bare text, the base address itself, and not an object.
        QCOMPARE(get(base + QStringLiteral("/system/get/tovrahallUrl")).data().toString(), base);
        const QJsonObject hosts = get(base + QStringLiteral("/host.json")).json();
        QCOMPARE(hosts.value(QStringLiteral("code")).toInt(), 200);
        QCOMPARE(hosts[QStringLiteral("data")][QStringLiteral("iosurl")].toString(), base);
        QCOMPARE(hosts[QStringLiteral("data")][QStringLiteral("andurl")].toString(), base);
    }

    void mediaAndCovers_data()
    {
        QTest::addColumn<int>("listId");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("contentType");

        // The expected type of a video depends on the machine: MP4 where ffmpeg is on the path, a
        // WAV file where it is not. The path is searched in the test's own environment, so the
        // service should be seeded in the same one.
        const bool videos = !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
        QTest::newRow("video") << 1101 << "links" << QByteArray(videos ? "video/mp4" : "audio/wav");
        QTest::newRow("audio") << 2101 << "links" << QByteArray("audio/wav");
        QTest::newRow("cover") << 1101 << "img" << QByteArray("image/png");
    }

    void mediaAndCovers()
    {
        QFETCH(int, listId);
        QFETCH(QString, field);
        QFETCH(QByteArray, contentType);

        // Takes the address from the detail instead of composing it, so the test also shows that
        // the addresses handed out lead somewhere.
        const Fetched fetched = get(detailOf(listId).value(field).toString());
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.header("Content-Type"), contentType);
        QCOMPARE(fetched.header("Accept-Ranges"), QByteArray("bytes"));
        // Looks at the content as well as at the declared type. An MP4 file starts with a
        // four-byte box length followed by "ftyp", a WAV file with "RIFF".
        if (contentType == "video/mp4") {
            QCOMPARE(fetched.body.mid(4, 4), QByteArray("ftyp"));
        } else if (contentType == "audio/wav") {
            QCOMPARE(fetched.body.left(4), QByteArray("RIFF"));
        } else {
            // Data that cannot be decoded gives a null image, whose size is not 400 by 260.
            const QImage cover = QImage::fromData(fetched.body, "PNG");
            QCOMPARE(cover.size(), QSize(400, 260));
        }
    }

    void byteRanges_data()
    {
        QTest::addColumn<QByteArray>("range");   // SIZE stands for the file size
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first");       // negative: counted back from the end
        QTest::addColumn<qint64>("last");        // -1: the last byte

        QTest::newRow("no range") << QByteArray() << 200 << qint64(0) << qint64(-1);
        QTest::newRow("from-to") << QByteArray("bytes=0-99") << 206 << qint64(0) << qint64(99);
        QTest::newRow("middle") << QByteArray("bytes=1000-1999") << 206 << qint64(1000) << qint64(1999);
        QTest::newRow("open end") << QByteArray("bytes=100-") << 206 << qint64(100) << qint64(-1);
        QTest::newRow("suffix") << QByteArray("bytes=-100") << 206 << qint64(-100) << qint64(-1);
        QTest::newRow("end past the size") << QByteArray("bytes=5-999999999") << 206 << qint64(5) << qint64(-1);
        // Offsets count from 0, so in a file of 1000 bytes the last one is 999 and a range
        // starting at 1000 has nothing to deliver: 416, not an empty 206.
        QTest::newRow("start at the size") << QByteArray("bytes=SIZE-") << 416 << qint64(0) << qint64(0);
        // The last zero bytes are no bytes at all, so this range cannot be satisfied either.
        QTest::newRow("empty suffix") << QByteArray("bytes=-0") << 416 << qint64(0) << qint64(0);
        // Several ranges at once are answered with the whole file and a 200. The same goes for
        // headers the service cannot make sense of, which are ignored instead of refused.
        QTest::newRow("several ranges") << QByteArray("bytes=0-1,4-5") << 200 << qint64(0) << qint64(-1);
        QTest::newRow("malformed") << QByteArray("bytes=x-y") << 200 << qint64(0) << qint64(-1);
        QTest::newRow("backwards") << QByteArray("bytes=9-3") << 200 << qint64(0) << qint64(-1);
        QTest::newRow("other unit") << QByteArray("items=0-9") << 200 << qint64(0) << qint64(-1);
        QTest::newRow("unit in capitals") << QByteArray("BYTES=0-99") << 206 << qint64(0) << qint64(99);
        QTest::newRow("unit in mixed case") << QByteArray("Bytes=10-19") << 206 << qint64(10) << qint64(19);
        QTest::newRow("from 0 to the end") << QByteArray("bytes=0-") << 206 << qint64(0) << qint64(-1);
        // Numbers too large for 64 bits must act as very large ones and neither wrap around nor
        // count as malformed: a huge end is cut to the last byte, a huge start gives 416, and a
        // huge suffix means the whole file.
        QTest::newRow("end past 64 bits") << QByteArray("bytes=7-99999999999999999999999") << 206 << qint64(7) << qint64(-1);
        QTest::newRow("start past 64 bits") << QByteArray("bytes=99999999999999999999999-") << 416 << qint64(0) << qint64(0);
        QTest::newRow("both past 64 bits") << QByteArray("bytes=99999999999999999999998-99999999999999999999999")
                                           << 416 << qint64(0) << qint64(0);
        QTest::newRow("suffix past 64 bits") << QByteArray("bytes=-99999999999999999999999") << 206 << qint64(0) << qint64(-1);
        QTest::newRow("suffix longer than the file") << QByteArray("bytes=-99999999") << 206 << qint64(0) << qint64(-1);
        // The start alone would be past the end and give 416, but text after the digits makes the
        // header malformed, and so it is ignored.
        QTest::newRow("end with markup") << QByteArray("bytes=99999999-<b>x</b>") << 200 << qint64(0) << qint64(-1);
    }

    void byteRanges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, last);

        // An audio item, because it is a WAV file whether or not ffmpeg is installed.
        const QString address = detailOf(2101).value(QStringLiteral("links")).toString();
        // The path of the address mirrors the data folder: without its leading slash, "/media/..."
        // is the file's place below that folder. The bytes served can thus be compared with those
        // on disk.
        QFile file(m_dataDir.filePath(QUrl(address).path().mid(1)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        const qint64 size = whole.size();
        range.replace("SIZE", QByteArray::number(size));
        // Negative positions are resolved now that the size is known. For the suffix row and 1000
        // bytes, -100 becomes 900 and -1 becomes 999, which makes 100 bytes.
        if (first < 0)
            first += size;
        if (last < 0)
            last += size;

        // The row without a range must send no header at all, which is not the same as sending an
        // empty one.
        const Fetched fetched = range.isEmpty() ? get(address) : get(address, {{"Range", range}});
        QCOMPARE(fetched.status, status);
        QCOMPARE(fetched.header("Accept-Ranges"), QByteArray("bytes"));
        if (status == 416) {
            QCOMPARE(fetched.header("Content-Range"), "bytes */" + QByteArray::number(size));
            QCOMPARE(fetched.json().value(QStringLiteral("code")).toInt(), 416);
            // The client's header is not repeated back.
            QVERIFY2(!fetched.body.contains(range.mid(6)), fetched.body.constData());
            // The body is an error envelope here, so the comparison with the file must not be
            // reached.
            return;
        }
        if (status == 206) {
            // Both positions are inclusive: the last 100 of 1000 bytes are announced as "bytes
            // 900-999/1000".
            QCOMPARE(fetched.header("Content-Range"),
                     QByteArray("bytes %1-%2/%3").replace("%1", QByteArray::number(first))
                             .replace("%2", QByteArray::number(last)).replace("%3", QByteArray::number(size)));
        }
        // The + 1 is there because last is inclusive: 0 to 99 is 100 bytes. In the 200 rows first
        // is 0 and last is size - 1, so the whole file is compared.
        QCOMPARE(fetched.body, whole.mid(first, last - first + 1));
    }

    void sessionCookies()
    {
        const QString address = url(QStringLiteral("/system/get/serverTime?uuid=&os=i100&versions="));
        // get() keeps the manager from storing cookies, so this counts as a first visit however
        // many requests ran before.
        const Fetched fresh = get(address);
        QCOMPARE(fresh.cookies.size(), 2);
        for (const QNetworkCookie &cookie : fresh.cookies) {
            QCOMPARE(cookie.path(), QStringLiteral("/"));
            // The session cookie has no expiry date, is hidden from scripts and holds at least 16
            // bytes written in hexadecimal, that is 32 digits.
            if (cookie.name() == "pelmora_session") {
                QVERIFY(cookie.isSessionCookie());
                QVERIFY(cookie.isHttpOnly());
                QVERIFY(QByteArray::fromHex(cookie.value()).size() >= 16);
            } else {
                QCOMPARE(cookie.name(), QByteArray("pelmora_visitor"));
                const qint64 days = QDateTime::currentDateTimeUtc().daysTo(cookie.expirationDate());
                // The visitor cookie lasts about a year. daysTo() counts changes of date, so a day
                // either way is allowed in case midnight falls between the answer and the check. A
                // cookie without an expiry date would give 0 and fail.
                QVERIFY2(days >= 364 && days <= 366, qPrintable(QString::number(days)));
            }
        }

        // Having the cookies is enough to get no new ones: values as short as abc and def are
        // accepted. With only one of them sent, just the other is issued.
        const Fetched known = get(address, {{"Cookie", "pelmora_session=abc; pelmora_visitor=def"}});
        QCOMPARE(known.status, 200);
        QVERIFY(known.cookies.isEmpty());
        const Fetched visitorOnly = get(address, {{"Cookie", "pelmora_visitor=def"}});
        QCOMPARE(visitorOnly.cookies.size(), 1);
        QCOMPARE(visitorOnly.cookies.first().name(), QByteArray("pelmora_session"));
    }

    void badRequests_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("named");   // what the message must name

        const QString items = QStringLiteral("/system/home/find/groups/items?");
        QTest::newRow("version not a number") << "/system/home/find/agroups?version=x" << 400 << "version";
        QTest::newRow("aid missing") << "/system/home/find/bgroups" << 400 << "aid";
        // A fraction is refused, not cut down to 1.
        QTest::newRow("aid fractional") << "/system/home/find/bgroups?aid=1.5" << 400 << "aid";
        QTest::newRow("bid missing") << items + "startRow=0&rowSize=30" << 400 << "bid";
        QTest::newRow("bid not a number") << items + "bid=abc" << 400 << "bid";
        QTest::newRow("startRow negative") << items + "bid=11&startRow=-1&rowSize=30" << 400 << "startRow";
        // A parameter that is present but empty counts as an error and does not fall back to a
        // default.
        QTest::newRow("startRow empty") << items + "bid=11&startRow=&rowSize=30" << 400 << "startRow";
        QTest::newRow("rowSize negative") << items + "bid=11&startRow=0&rowSize=-5" << 400 << "rowSize";
        // One above a round hundred: pages of 30 are served throughout this test, while 101 must
        // be refused.
        QTest::newRow("rowSize absurd") << items + "bid=11&startRow=0&rowSize=101" << 400 << "rowSize";
        // Too large for 32 bits, so it must be reported and not wrap around to some acceptable
        // size.
        QTest::newRow("rowSize overflowing") << items + "bid=11&startRow=0&rowSize=99999999999" << 400 << "rowSize";
        QTest::newRow("search startRow") << "/home/find/list/search?key=a&startRow=x&rowSize=30" << 400 << "startRow";
        QTest::newRow("listId not a number") << "/home/list/get/video?listId=12abc" << 400 << "listId";
        QTest::newRow("unknown path") << "/no/such/path" << 404 << "/no/such/path";
        QTest::newRow("missing cover") << "/covers/none.png" << 404 << "/covers/none.png";
        // %2E%2E is an encoded "..". The catalogue does exist in the data folder, one level above
        // the media, so a 404 shows that the path does not climb out and not that the file is
        // missing.
        QTest::newRow("outside the media folder") << "/media/%2E%2E/catalogue.json" << 404 << "catalogue.json";
    }

    void badRequests()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, named);

        const Fetched fetched = get(url(path));
        QCOMPARE(fetched.status, status);
        const QJsonObject envelope = fetched.json();
        QCOMPARE(envelope.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        // In these cases the HTTP status and the envelope's code agree, unlike in
        // detailEnvelope().
        QCOMPARE(envelope.value(QStringLiteral("code")).toInt(), status);
        QVERIFY2(envelope.value(QStringLiteral("msg")).toString().contains(named),
                 qPrintable(envelope.value(QStringLiteral("msg")).toString()));
        QVERIFY(!envelope.contains(QStringLiteral("data")));
    }

    void startOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("notice");          // empty: the service reports itself normal
        QTest::addColumn<QString>("appcastVersion");
        QTest::addColumn<int>("categoryVersion");
        QTest::addColumn<QString>("hostListUrl");     // empty: the service's own address

        QTest::newRow("defaults") << QStringList() << QString() << "1.1.0" << 1 << QString();
        // The host list address is only compared as text. Names under .invalid never resolve, so
        // nothing could be fetched from it by accident.
        QTest::newRow("all set")
                << QStringList{"--notice", "服务维护中，请稍后再试", "--appcast-version", "2.3.4",
                               "--category-version", "7", "--host-list-url", "http://hosts.example.invalid:9"}
                << "服务维护中，请稍后再试" << "2.3.4" << 7 << "http://hosts.example.invalid:9";
    }

    void startOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, notice);
        QFETCH(QString, appcastVersion);
        QFETCH(int, categoryVersion);
        QFETCH(QString, hostListUrl);

        // The options are fixed when the process starts, so each row runs a service of its own
        // beside the shared one, on the same folder.
        ContentServiceProcess service;
        QVERIFY(service.start(m_dataDir.path(), arguments));
        const QString base = service.base();

        const QJsonValue check = get(base + QStringLiteral("/system/get/checkService?uuid=&os=win100&versions=")).data();
        if (notice.isEmpty()) {
            // "data" changes its type with the state of the service: the bare number 1 when all is
            // normal, an object with the text and addresses of the notice otherwise.
            QCOMPARE(check, QJsonValue(1));
        } else {
            QCOMPARE(check[QStringLiteral("type")], QJsonValue(1));
            QCOMPARE(check[QStringLiteral("intro")].toString(), notice);
            QCOMPARE(check[QStringLiteral("iosurl")].toString(), base + QStringLiteral("/notice.html"));
            QCOMPARE(check[QStringLiteral("andurl")].toString(), base + QStringLiteral("/notice.html"));
            const Fetched page = get(base + QStringLiteral("/notice.html"));
            QVERIFY(page.header("Content-Type").startsWith("text/html"));
            QVERIFY(QString::fromUtf8(page.body).contains(notice));
        }

        const QJsonValue categories = get(base + QStringLiteral("/system/home/find/agroups?version=0")).data();
        QCOMPARE(categories[QStringLiteral("version")], QJsonValue(categoryVersion));
        const QJsonValue hosts = get(base + QStringLiteral("/host.json")).data();
        // Without the option the service names itself as the host.
        QCOMPARE(hosts[QStringLiteral("iosurl")].toString(), hostListUrl.isEmpty() ? base : hostListUrl);

        // The feed: one item per platform, each offering the version to download.
        const Fetched feed = get(base + QStringLiteral("/appcast.xml"));
        QCOMPARE(feed.status, 200);
        QXmlStreamReader xml(feed.body);
        const QString sparkle = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");
        QStringList systems;
        int versions = 0;
        while (!xml.atEnd()) {
            // End tags, text and the like are skipped: only the start of an element is of
            // interest.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // The namespace is part of the test, because "version" in another namespace is a
            // different element.
            if (xml.namespaceUri() == sparkle && xml.name() == QLatin1String("version")) {
                QCOMPARE(xml.readElementText(), appcastVersion);
                ++versions;
            } else if (xml.name() == QLatin1String("enclosure")) {
                // The platform is an attribute in the Sparkle namespace, while the url below is a
                // plain one. Collecting the names lets the end of the test check their number and
                // order.
                systems.append(xml.attributes().value(sparkle, QStringLiteral("os")).toString());
                QVERIFY(xml.attributes().value(QStringLiteral("url")).toString()
                                .startsWith(base + QStringLiteral("/downloads/pelmora-") + appcastVersion));
            }
        }
        // atEnd() is also true after a parse error, so a broken feed would leave the loop quietly,
        // perhaps after the items had been read.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(systems, (QStringList{"windows", "macos", "linux"}));
        // The version is compared inside the loop, which an item lacking the element would simply
        // pass by. The count catches that.
        QCOMPARE(versions, 3);
    }

    void requestLogOnlyWhenAsked()
    {
        // The shared service runs without the log: it neither answers nor records.
        get(url(QStringLiteral("/system/get/serverTime")), {{"Cookie", "pelmora_session=never-kept"}});
        // The marker sent just before must not turn up in this answer, and the path has to look
        // like any unknown one.
        const Fetched log = get(url(QStringLiteral("/debug/requests")));
        QCOMPARE(log.status, 404);
        QVERIFY(!log.body.contains("never-kept"));
    }

    void requestLogKeepsRawQueries()
    {
        ContentServiceProcess service;
        QVERIFY(service.start(m_dataDir.path(), {QStringLiteral("--debug-log")}));
        const QString base = service.base();
        // Starts from an empty log so that the positions below are known. The count of three
        // further down also means that requests to /debug/requests are not logged themselves.
        QVERIFY(get(base + QStringLiteral("/debug/requests?clear=1")).data().toArray().isEmpty());

        const QString items = QStringLiteral("bid=11&target=1&order=0&startRow=30&rowSize=30");
        // Written percent-encoded on purpose: the log must give back these very characters, not
        // the decoded 诗歌.
        const QString search = QStringLiteral("key=%E8%AF%97%E6%AD%8C&startRow=0&rowSize=30");
        get(base + QStringLiteral("/system/home/find/groups/items?") + items);
        get(base + QStringLiteral("/home/find/list/search?") + search, {{"Cookie", "pelmora_session=s1-secret"}});
        get(base + QStringLiteral("/home/list/get/video"));

        const QJsonArray log = get(base + QStringLiteral("/debug/requests")).data().toArray();
        // Entries come oldest first, so the index is the order in which the requests were made.
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[0][QStringLiteral("method")].toString(), QStringLiteral("GET"));
        QCOMPARE(log[0][QStringLiteral("path")].toString(), QStringLiteral("/system/home/find/groups/items"));
        QCOMPARE(log[0][QStringLiteral("query")].toString(), items);
        QCOMPARE(log[0][QStringLiteral("cookie")].toString(), QString());
        QCOMPARE(log[1][QStringLiteral("query")].toString(), search);
        // The name of the cookie is kept, and a "#" mark takes the place of its value.
        QVERIFY(log[1][QStringLiteral("cookie")].toString().startsWith(QLatin1String("pelmora_session=#")));
        QCOMPARE(log[2][QStringLiteral("path")].toString(), QStringLiteral("/home/list/get/video"));
        QCOMPARE(log[2][QStringLiteral("query")].toString(), QString());
    }

    // The log names the cookies a request carried and tells equal values
    // apart from different ones, without ever holding a value.
    void requestLogHoldsNoCookieValues()
    {
        ContentServiceProcess service;
        QVERIFY(service.start(m_dataDir.path(), {QStringLiteral("--debug-log")}));
        const QString address = service.base() + QStringLiteral("/system/get/serverTime");
        // The first two requests carry the same cookies, the third a different session and no
        // visitor. Each value contains the word "secret", so a single search of the raw answer
        // covers them all.
        const QByteArrayList sent = {
            "pelmora_session=first-secret-value; pelmora_visitor=visitor-secret-value",
            "pelmora_session=first-secret-value; pelmora_visitor=visitor-secret-value",
            "pelmora_session=second-secret-value",
        };
        for (const QByteArray &cookies : sent)
            get(address, {{"Cookie", cookies}});

        const Fetched fetched = get(service.base() + QStringLiteral("/debug/requests"));
        QVERIFY(!fetched.body.contains("secret"));
        const QJsonArray log = fetched.data().toArray();
        // The log was not cleared beforehand, so this count rests on start() leaving no entries of
        // its own.
        QCOMPARE(log.size(), 3);
        const QString first = log[0][QStringLiteral("cookie")].toString();
        QVERIFY2(first.contains(QLatin1String("pelmora_session=#")) && first.contains(QLatin1String("pelmora_visitor=#")),
                 qPrintable(first));
        // Equal values must give equal marks, or the log could not show that two requests belong
        // to the same session.
        QCOMPARE(log[1][QStringLiteral("cookie")].toString(), first);
        const QString other = log[2][QStringLiteral("cookie")].toString();
        QVERIFY(other.startsWith(QLatin1String("pelmora_session=#")));
        // The first entry begins with its session mark and the third consists of one. If both
        // sessions had the same mark, the first entry would start with the third, so this tells
        // them apart despite the extra visitor cookie.
        QVERIFY(!first.startsWith(other));
    }

    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");

        // Apart from the two rows that are about the data folder itself, each row supplies one, so
        // that only the other argument can be at fault.
        QTest::newRow("unknown option") << QStringList{"--data-dir", "x", "--bogus"};
        QTest::newRow("port out of range") << QStringList{"--data-dir", "x", "--port", "70000"};
        QTest::newRow("port not a number") << QStringList{"--data-dir", "x", "--port", "eighty"};
        QTest::newRow("option without value") << QStringList{"--data-dir"};
        QTest::newRow("no data folder") << QStringList{"--port", "0"};
        QTest::newRow("stray argument") << QStringList{"--data-dir", "x", "extra"};
        QTest::newRow("bad category version") << QStringList{"--data-dir", "x", "--category-version", "v2"};
        QTest::newRow("bad idle time-out") << QStringList{"--data-dir", "x", "--idle-timeout", "0"};
    }

    void badCommandLines()
    {
        QFETCH(QStringList, arguments);

        QProcess process;
        // Run directly and not through ContentServiceProcess, because the program is expected to
        // give up at once. One that accepts the arguments and goes on serving fails the wait
        // below.
        process.start(ContentServiceProcess::program(), arguments);
        QVERIFY(process.waitForFinished(20000));
        // After a crash the exit code means nothing, so a normal exit has to be established before
        // the 2 is compared.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        // The complaint belongs on standard error alone, which leaves standard output clean for
        // whoever reads it.
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QVERIFY(process.readAllStandardError().contains("Usage:"));
    }
};

// The tests need an event loop for the network but no display: QImage works without a GUI
// application. Since the class with Q_OBJECT is defined in a source file, the generated moc code
// has to be included after it.
QTEST_GUILESS_MAIN(TestContentService)
#include "tst_content_service.moc"
