// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/dio_util.h"
#include "net/protocol/json_writer.h"
#include "net/repository/my_repository.h"
#include "utils/debug_log.h"
#include "utils/utils.h"

#include "net_test_support.h"
#include "seeded_content.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcoronetworkreply.h>

using NetTest::LogCapture;

namespace {

// The tests read and write the repository's storage directly under these two keys, so they must
// stay equal to the ones MyRepository uses. The version is stored as a 64-bit integer, the list as
// the text of a JSON array.
const QString kVersionKey = QStringLiteral("versionFirstCategoryList");
const QString kListKey = QStringLiteral("firstCategoryList");

} // namespace

// Every repository operation against the local content service, checking
// the query it received through the service's request log.
class TestRepository : public QObject
{
    Q_OBJECT

    NetTest::Environment m_env;
    // Declared before m_service so that it is destroyed after it: members go in reverse order, and
    // the service must not lose its folder first. Each start gets the same folder, so a change of
    // options leaves the content as it was.
    QTemporaryDir m_serviceData; // seeded once, shared by the tests
    NetTest::ContentService m_service;
    QNetworkAccessManager m_plain; // for the service's request log, outside the client

    // A key with nothing stored gives an invalid QVariant, which fails a comparison with any
    // number.
    static QVariant stored(const QString &key) { return NetTest::run(Utils::spReadData(key)).value.value_or(QVariant()); }
    // The outcome is dropped; a failed write shows in the checks that follow.
    static void store(const QString &key, const QVariant &value) { static_cast<void>(NetTest::run(Utils::spWriteData(key, value))); }

    // Also called in the middle of a test to run the service with other options. Such a test has
    // to call it once more without options, since the tests after it use the same service.
    bool startService(const QStringList &options = {})
    {
        // The request log is how these tests see what the client sent.
        if (!m_service.start(m_serviceData.path(), options + QStringList{QStringLiteral("--debug-log")}))
            return false;
        // The address is read after the start, so the client follows the run that has just begun.
        Hosts::setPrimary(m_service.baseUrl());
        QuillonApi::reset();
        return true;
    }

    // The query is appended as it stands and brings its own question mark: empty for the log,
    // "?clear=1" to empty it. It is taken by value so that the coroutine owns it while suspended.
    // A failed request or unreadable reply gives an empty array.
    QCoro::Task<QJsonArray> requestLog(QString query)
    {
        QNetworkReply *reply = m_plain.get(QNetworkRequest(QUrl(m_service.baseUrl() + QStringLiteral("/debug/requests") + query)));
        co_await reply;
        // Deletion waits for the event loop, so the reply can still be read in the next statement.
        reply->deleteLater();
        co_return QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("data")).toArray();
    }

    // The queries the service received on path, oldest first.
    QStringList queriesTo(const QString &path)
    {
        // If the log cannot be read the list stays empty, and the comparison with the expected
        // queries fails.
        QStringList queries;
        const auto log = NetTest::run(requestLog(QString()));
        for (const QJsonValue entry : log.value.value_or(QJsonArray())) {
            if (entry[QLatin1String("path")].toString() == path)
                queries << entry[QLatin1String("query")].toString();
        }
        return queries;
    }

    // Gives one entry for each request, an empty string where no cookie was sent, so an entry's
    // position tells which request it belongs to.
    QStringList cookiesSentTo(const QString &path)
    {
        QStringList cookies;
        const auto log = NetTest::run(requestLog(QString()));
        for (const QJsonValue entry : log.value.value_or(QJsonArray())) {
            if (entry[QLatin1String("path")].toString() == path)
                cookies << entry[QLatin1String("cookie")].toString();
        }
        return cookies;
    }

    // The repository's own debug lines: without the request lines and the
    // cookie-folder lines of the client.
    static QStringList repositoryLines()
    {
        QStringList lines = LogCapture::lines();
        // The marker and the line after it go together: {a, cookieDir, folder, b} becomes {a, b}.
        // Without the marker, indexOf gives -1 and nothing is removed.
        const qsizetype cookieLine = lines.indexOf(QStringLiteral("cookieDir"));
        if (cookieLine >= 0)
            lines.remove(cookieLine, 2);
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("---api-request")); });
        return lines;
    }

    // QVERIFY cannot be used here, as it returns without a value. A failure is printed as a
    // warning and becomes an empty T, so the reason stands in the output before the caller's own
    // check.
    template<typename T>
    static T valueOf(Outcome<T> outcome)
    {
        if (!outcome.ok())
            qWarning("%s", qPrintable(outcome.describe()));
        return outcome.value.value_or(T());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env.initTestCase();
        QVERIFY(m_serviceData.isValid());
        // Checked before the start, so a missing program is reported with its path and not just as
        // a failed start.
        QVERIFY2(QFileInfo(NetTest::ContentService::program()).isExecutable(), qPrintable(NetTest::ContentService::program()));
        static_cast<void>(copySeededContent(m_serviceData.path())); // or the service seeds it
        QVERIFY(startService());
    }

    void init()
    {
        m_env.init();
        Hosts::setPrimary(m_service.baseUrl());
        QuillonApi::reset();
        // The service outlives the single test. Without this, the exact lists of queries compared
        // below would also hold those of earlier tests.
        QVERIFY(NetTest::run(requestLog(QStringLiteral("?clear=1"))).ok());
    }

    void cleanup() { m_env.cleanup(); }

    // First start: the reply's list is yielded and stored with its version;
    // a later start with the same version yields the stored list; a new
    // version replaces it.
    void firstCategoriesAreCachedByVersion()
    {
        const auto first = valueOf(NetTest::run(MyRepository().getFirstCategory()));
        QVERIFY(first.size() >= 3);
        QCOMPARE(first.at(0).aname, QStringLiteral("讲道"));
        // With nothing stored, the version sent is 0.
        QCOMPARE(queriesTo(QStringLiteral("/system/home/find/agroups")), QStringList{QStringLiteral("version=0")});
        const QStringList lines = repositoryLines();
        // The number and order of the debug lines are part of the expectation, so adding or moving
        // one in getFirstCategory breaks this test.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.mid(0, 3), (QStringList{"versionFirstCategoryList==0", "{version: 0}", "getFirstCategory。。。"}));
        // The line with the reply's data is long and depends on the content, so just its start and
        // its end are compared.
        QVERIFY2(lines.at(3).startsWith(QLatin1String("{body: [{abanner: ")) && lines.at(3).endsWith(QLatin1String("version: 1}")), qPrintable(lines.at(3)));
        QCOMPARE(lines.mid(4), (QStringList{"null", "code=200"}));
        QCOMPARE(stored(kVersionKey), QVariant(qint64(1)));
        const QString list = stored(kListKey).toString();
        QVERIFY2(list.startsWith(QStringLiteral(R"([{"aid":1,"aname":"讲道","asummary":)")), qPrintable(list.left(80)));
        QCOMPARE(QJsonDocument::fromJson(list.toUtf8()).array().size(), first.size());

        // A later start, same version: the stored list, even where it differs.
        m_env.restartProgram();
        // Differs from the service's list in both length and name, so if it comes back it can only
        // have come from storage.
        FirstCategoryModel local;
        local.aid = 1;
        local.aname = QStringLiteral("本地");
        // Written in the form the repository reads back: a string with the text of a JSON array.
        store(kListKey, QString::fromUtf8(JsonWriter::write(QVariantList{QVariant::fromValue(local.toJson())})));
        // The lines of the first run go, so the "load local data" found below belongs to the
        // second.
        LogCapture::clear();
        const auto cached = valueOf(NetTest::run(MyRepository().getFirstCategory()));
        QCOMPARE(cached, QList<FirstCategoryModel>{local});
        QVERIFY(LogCapture::contains(QStringLiteral("load local data")));
        QVERIFY(LogCapture::contains(QStringLiteral("{aid: 1, aname: 本地, asummary: null, abanner: null, asbanner: null, asorts: null, rmcount: null}")));

        // The service moves to version 2: its list replaces the stored one.
        QVERIFY(startService({QStringLiteral("--category-version"), QStringLiteral("2")}));
        // Storage still says version 1 and holds the one local entry; the service now answers 2,
        // so the full list must return and overwrite both keys.
        const auto renewed = valueOf(NetTest::run(MyRepository().getFirstCategory()));
        QCOMPARE(renewed.size(), first.size());
        QCOMPARE(stored(kVersionKey), QVariant(qint64(2)));
        QCOMPARE(QJsonDocument::fromJson(stored(kListKey).toString().toUtf8()).array().size(), first.size());
        // Back to the default options, under which the service reports version 1, as the next test
        // needs.
        QVERIFY(startService());
    }

    void firstCategoriesWithNothingStored_data()
    {
        QTest::addColumn<QVariant>("storedList");
        QTest::newRow("no list") << QVariant();
        // Wrong in two ways: the closing bracket is missing and aid is text. Such a list must
        // count as none and not fail the call.
        QTest::newRow("unreadable list") << QVariant(QStringLiteral("[{\"aid\":\"x\"}"));
    }

    // Same version but no usable stored list: the reply's list serves and is stored.
    void firstCategoriesWithNothingStored()
    {
        QFETCH(QVariant, storedList);
        // Equal to the service's version, so a usable stored list would be preferred; its absence
        // is what leads to the reply.
        store(kVersionKey, qint64(1));
        // An invalid value marks the row where the key is to stay unset, so nothing is written for
        // it.
        if (storedList.isValid())
            store(kListKey, storedList);
        const auto list = valueOf(NetTest::run(MyRepository().getFirstCategory()));
        QVERIFY(list.size() >= 3);
        QCOMPARE(QJsonDocument::fromJson(stored(kListKey).toString().toUtf8()).array().size(), list.size());
    }

    // Reading the version also writes: if none is stored, getVersion yields 0 and stores it. The
    // log must hold that one line and nothing else, so no request may go out either.
    void getVersionStoresZero()
    {
        QCOMPARE(valueOf(NetTest::run(MyRepository().getVersion())), qint64(0));
        QCOMPARE(stored(kVersionKey), QVariant(qint64(0)));
        QCOMPARE(LogCapture::lines(), QStringList{QStringLiteral("versionFirstCategoryList==0")});
    }

    // The unknown category 999 is still asked of the service and comes out as an empty list.
    void secondCategories()
    {
        const auto list = valueOf(NetTest::run(MyRepository().getSecondCatagory(1)));
        QVERIFY(list.size() >= 2);
        for (const SecondCategoryModel &category : list)
            QCOMPARE(category.aid, 1);
        QVERIFY(valueOf(NetTest::run(MyRepository().getSecondCatagory(999))).isEmpty());
        QCOMPARE(queriesTo(QStringLiteral("/system/home/find/bgroups")), (QStringList{"aid=1", "aid=999"}));
    }

    // Pages of 30 chosen by "bid" alone; "aid" is not sent.
    void categoryItemsByPage()
    {
        // Pages count from 0 and startRow is the page times 30, so page 2 starts at row 60. The
        // first arguments differ, 1 and 5, while bid stays 11, which shows that the first has no
        // part in the query.
        const auto firstPage = valueOf(NetTest::run(MyRepository().getCatagoryDataById(1, 11, 0)));
        const auto thirdPage = valueOf(NetTest::run(MyRepository().getCatagoryDataById(5, 11, 2)));
        QCOMPARE(firstPage.size(), 30);
        // Short but not empty: the category must hold between 61 and 89 items for this to pass,
        // which the seeded content has to provide.
        QVERIFY(!thirdPage.isEmpty() && thirdPage.size() < 30);
        QVERIFY(thirdPage.first().listId != firstPage.first().listId);
        for (const NewVideoListModel &item : thirdPage) {
            QCOMPARE(item.bid, 11);
            QCOMPARE(item.state, -1);
        }
        QCOMPARE(queriesTo(QStringLiteral("/system/home/find/groups/items")),
                 (QStringList{"bid=11&target=1&order=0&startRow=0&rowSize=30", "bid=11&target=1&order=0&startRow=60&rowSize=30"}));
    }

    void search()
    {
        const auto results = valueOf(NetTest::run(MyRepository().getHomePageSearch(QStringLiteral("恩典"), 0)));
        QVERIFY(!results.isEmpty());
        QVERIFY(valueOf(NetTest::run(MyRepository().getHomePageSearch(QStringLiteral("恩典"), 1))).isEmpty());
        // The keyword is sent as percent-encoded UTF-8, three bytes for each of its two
        // characters. Page 1 starts at row 30 and is empty, so the content may hold at most 30
        // matches.
        QCOMPARE(queriesTo(QStringLiteral("/home/find/list/search")),
                 (QStringList{"key=%E6%81%A9%E5%85%B8&startRow=0&rowSize=30", "key=%E6%81%A9%E5%85%B8&startRow=30&rowSize=30"}));
        // The pattern asks for a list that opens with an object, so a logged reply with empty data
        // would not match.
        QVERIFY(!LogCapture::lines().filter(QRegularExpression(QStringLiteral("^getHomePageSearch BaseResp\\{code: 200, data: \\[\\{"))).isEmpty());
    }

    void details_data()
    {
        QTest::addColumn<bool>("audio");
        QTest::addColumn<qint64>("listId"); // -1: absent
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("query");
        QTest::newRow("video") << false << qint64(1102) << true << "listId=1102";
        QTest::newRow("audio") << true << qint64(2101) << true << "listId=2101";
        // An item the service does not know is no error: the call succeeds and holds no record.
        QTest::newRow("unknown item: no data") << false << qint64(1) << false << "listId=1";
        // The parameter must be left out altogether, not sent as an empty or negative id, so the
        // logged query is empty.
        QTest::newRow("absent listId: no parameter") << true << qint64(-1) << false << "";
    }

    void details()
    {
        QFETCH(bool, audio);
        QFETCH(qint64, listId);
        QFETCH(bool, found);
        QFETCH(QString, query);
        // QTest columns hold plain numbers here, so -1 stands for the absent id and is turned into
        // nullopt.
        const std::optional<qint64> id = listId >= 0 ? std::optional<qint64>(listId) : std::nullopt;
        const auto outcome = NetTest::run(audio ? MyRepository().getSingleAudioDetailNew(id) : MyRepository().getSingleVideoDetailNew(id));
        QVERIFY2(outcome.ok(), qPrintable(outcome.describe()));
        // Two optionals are nested: the outer one is set when the call succeeds, the inner one
        // when there is a record. ok() has been checked, so the outer one can be dereferenced.
        const std::optional<SingleVideoDetailModel> detail = *outcome.value;
        QCOMPARE(detail.has_value(), found);
        QCOMPARE(queriesTo(audio ? QStringLiteral("/home/list/get/audio") : QStringLiteral("/home/list/get/video")), QStringList{query});
        if (!found)
            return;
        QCOMPARE(detail->listId, listId);
        QVERIFY(detail->body && detail->body->contains(QLatin1String("<p>")));
        QVERIFY(detail->links && detail->links->startsWith(m_service.baseUrl()));
        if (audio)
            QCOMPARE(detail->type, 3);
        else
            QVERIFY(detail->qas && !detail->qas->isEmpty());
    }

    // "data" 1: the service is normal; "blockTime" is cleared, nothing is yielded.
    void serviceCheckWhenNormal()
    {
        // Starts from a value other than 0, so the 0 read afterwards must have been written by the
        // check.
        store(QStringLiteral("blockTime"), qint64(123));
        const auto outcome = NetTest::run(MyRepository().checkApiAvaliable());
        QVERIFY2(outcome.ok(), qPrintable(outcome.describe()));
        QVERIFY(!outcome.value->has_value());
        QCOMPARE(stored(QStringLiteral("blockTime")), QVariant(qint64(0)));
        QVERIFY(LogCapture::contains(QStringLiteral("服务器正常")));
        QVERIFY(LogCapture::contains(QStringLiteral("{uuid: , os: mac100, versions: }")));
        // uuid and versions have no value in this test but are still sent, as empty parameters.
        QCOMPARE(queriesTo(QStringLiteral("/system/get/checkService")), QStringList{QStringLiteral("uuid=&os=mac100&versions=")});
    }

    // A notice object is yielded as a record; "blockTime" stays.
    void serviceCheckWithANotice()
    {
        QVERIFY(startService({QStringLiteral("--notice"), QStringLiteral("系统维护中")}));
        store(QStringLiteral("blockTime"), qint64(123));
        const auto outcome = NetTest::run(MyRepository().checkApiAvaliable());
        // The normal service returns before the outcome is checked. A failing QVERIFY leaves the
        // function at once, and the notice would then stay on for the tests that follow.
        QVERIFY(startService());
        QVERIFY2(outcome.ok(), qPrintable(outcome.describe()));
        QVERIFY(outcome.value->has_value());
        // The first star opens the outcome, the second the optional record; both were checked just
        // above.
        const CheckServiceModel notice = **outcome.value;
        QCOMPARE(notice.type, 1);
        QCOMPARE(notice.intro, QStringLiteral("系统维护中"));
        QCOMPARE(stored(QStringLiteral("blockTime")), QVariant(qint64(123)));
        QVERIFY(!LogCapture::contains(QStringLiteral("服务器正常")));
    }

    // The session cookies the service sets come back, also after a restart.
    void serviceCookiesSurviveARestart()
    {
        // The first request carries no cookies and receives them, the second sends them back, and
        // the third, after the restart, must send the same ones from storage.
        QVERIFY(NetTest::run(MyRepository().getSecondCatagory(1)).ok());
        QVERIFY(NetTest::run(MyRepository().getSecondCatagory(2)).ok());
        m_env.restartProgram();
        Hosts::setPrimary(m_service.baseUrl());
        QuillonApi::reset();
        QVERIFY(NetTest::run(MyRepository().getSecondCatagory(3)).ok());

        const QStringList cookies = cookiesSentTo(QStringLiteral("/system/home/find/bgroups"));
        QCOMPARE(cookies.size(), 3);
        QCOMPARE(cookies.at(0), QString());
        QVERIFY2(cookies.at(1).contains(QLatin1String("pelmora_session=")) && cookies.at(1).contains(QLatin1String("pelmora_visitor=")),
                 qPrintable(cookies.at(1)));
        // Compares the whole header, so the names, the values and their order must all survive the
        // restart.
        QCOMPARE(cookies.at(2), cookies.at(1));
    }
};

QTEST_GUILESS_MAIN(TestRepository)
#include "tst_repository.moc"
