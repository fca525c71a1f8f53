// SPDX-License-Identifier: GPL-3.0-or-later
// Overlapping loads of the catalogue and of the search through the real
// repository, against a loopback server that holds a reply until the test
// lets it go: the answer of the load started last is the one kept.

#include "net_test_support.h"
#include "test_http_server.h"

#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "video/catalogue_item_model.h"
#include "video/catalogue_source.h"
#include "video/video_home_state.h"
#include "video/video_search_page_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

namespace {

// The repository, counting the answers it has handed on (failures too), so
// a test knows when a late answer has reached the state.
class CountingSource : public CatalogueSource
{
public:
    // Grows for the four list requests only; the detail calls pass straight through and leave it
    // unchanged.
    int answered = 0;

    QCoro::Task<QList<FirstCategoryModel>> firstCategories() override { return counted(m_real.firstCategories()); }
    QCoro::Task<QList<SecondCategoryModel>> secondCategories(qint64 aid) override
    {
        return counted(m_real.secondCategories(aid));
    }
    QCoro::Task<QList<NewVideoListModel>> categoryItems(qint64 aid, qint64 bid, qint64 page) override
    {
        return counted(m_real.categoryItems(aid, bid, page));
    }
    QCoro::Task<QList<NewVideoListModel>> search(QString keyword, qint64 page) override
    {
        return counted(m_real.search(std::move(keyword), page));
    }
    QCoro::Task<std::optional<SingleVideoDetailModel>> videoDetail(std::optional<qint64> listId) override
    {
        return m_real.videoDetail(listId);
    }
    QCoro::Task<std::optional<SingleVideoDetailModel>> audioDetail(std::optional<qint64> listId) override
    {
        return m_real.audioDetail(listId);
    }

private:
    // Takes the task by value, so the coroutine's frame keeps it alive until the reply comes. The
    // count rises just before the value or the exception goes on to the caller, which still sees
    // the original failure.
    template<typename T>
    QCoro::Task<T> counted(QCoro::Task<T> task)
    {
        try {
            T value = co_await std::move(task);
            ++answered;
            co_return value;
        } catch (...) {
            ++answered;
            throw;
        }
    }

    RepositoryCatalogueSource m_real;
};

// Answers at once with a wired connection, so the home state's result does not depend on the
// network of the machine running the test.
class Wired : public Connectivity
{
public:
    QCoro::Task<ConnectivityResult> checkConnectivity() override { co_return ConnectivityResult::ethernet; }
};

// Decodes fully, so that a key sent as %E6%85%A2 compares equal to "慢". A key that the query lacks
// gives an empty string, which matches none of the hold rules below.
QString queryValue(const RecordedRequest &request, const QString &key)
{
    return QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(key, QUrl::FullyDecoded);
}

QByteArray arrayOf(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// 30 items titled "name/startRow/place".
QByteArray itemsNamed(const QString &name, const QString &startRow)
{
    QJsonArray items;
    // The title tells which request an answer belongs to: for name "11" and startRow "30" the
    // titles run from "11/30/0" to "11/30/29".
    for (int i = 0; i < 30; ++i)
        items.append(QJsonObject{{QStringLiteral("listId"), i},
                                 {QStringLiteral("title"), QStringLiteral("%1/%2/%3").arg(name, startRow).arg(i)}});
    return arrayOf(items);
}

// An invalid index gives an empty string, so the tests can poll this before the first items
// arrive.
QString firstTitle(CatalogueItemModel *model)
{
    return model->index(0).data().toString();
}

} // namespace

// Each test holds one request, starts a later load that overtakes it, and notes the answered
// count. It then releases the held reply, waits for the count to grow by one and checks that the
// state still shows the later load.
class TestCatalogueLateAnswers : public QObject
{
    Q_OBJECT

private:
    NetTest::Environment m_env;
    std::unique_ptr<TestHttpServer> m_server;
    std::shared_ptr<CountingSource> m_source;
    // What each route holds: the requests for which it returns true wait
    // for releaseHeld().
    std::function<bool(const RecordedRequest &)> m_hold = [](const RecordedRequest &) { return false; };

    Answer answer(const RecordedRequest &request, QByteArray data)
    {
        Answer a = Answer::envelope(200, std::move(data));
        // Decided once, as the request is answered: changing m_hold afterwards affects later
        // requests but does not let go of one already held.
        a.held = m_hold(request);
        return a;
    }

private Q_SLOTS:
    void initTestCase() { m_env.initTestCase(); }

    // The server must be started before its address becomes the primary host, and both come before
    // the source is made. A new source for each test starts its answered count at 0.
    void init()
    {
        m_env.init();
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->start());
        Hosts::setPrimary(m_server->baseUrl());
        QuillonApi::reset();
        m_source = std::make_shared<CountingSource>();
        // Drops the rule left by the previous test, which could otherwise hold this test's first
        // loads.
        m_hold = [](const RecordedRequest &) { return false; };

        const QJsonArray firsts{QJsonObject{{"aid", 1}, {"aname", "一"}}, QJsonObject{{"aid", 2}, {"aname", "二"}},
                                QJsonObject{{"aid", 3}, {"aname", "三"}}};
        // The handler runs after init() has returned, so it captures firsts by value.
        m_server->on("/system/home/find/agroups", [this, firsts](const RecordedRequest &request) {
            return answer(request, QJsonDocument(QJsonObject{{"version", 1}, {"body", firsts}}).toJson(QJsonDocument::Compact));
        });
        m_server->on("/system/home/find/bgroups", [this](const RecordedRequest &request) {
            const int aid = queryValue(request, QStringLiteral("aid")).toInt();
            // The bid carries its category: aid 1 gives 11 and 12, aid 2 gives 21 and 22. An item
            // title therefore shows which category it was loaded for.
            return answer(request, arrayOf({QJsonObject{{"bid", aid * 10 + 1}, {"bname", "甲"}},
                                            QJsonObject{{"bid", aid * 10 + 2}, {"bname", "乙"}}}));
        });
        m_server->on("/system/home/find/groups/items", [this](const RecordedRequest &request) {
            return answer(request, itemsNamed(queryValue(request, QStringLiteral("bid")),
                                              queryValue(request, QStringLiteral("startRow"))));
        });
        m_server->on("/home/find/list/search", [this](const RecordedRequest &request) {
            return answer(request, itemsNamed(queryValue(request, QStringLiteral("key")),
                                              queryValue(request, QStringLiteral("startRow"))));
        });
    }

    void cleanup()
    {
        // A test that fails halfway returns before its own release, so whatever is still held is
        // let go here while the server exists.
        m_server->releaseHeld();
        m_server.reset();
        m_env.cleanup();
    }

    void twoQuickPageChanges()
    {
        VideoHomeState state(m_source, std::make_unique<Wired>());
        state.start();
        QTRY_COMPARE_WITH_TIMEOUT(firstTitle(state.items()), QStringLiteral("11/0/0"), 10000);
        // Set only once the first page is in. Pages have 30 items, so startRow 30 is the page
        // after it and startRow 60, the next, is not held.
        m_hold = [](const RecordedRequest &r) { return queryValue(r, QStringLiteral("startRow")) == QLatin1String("30"); };
        state.nextPage();
        // The held request must have reached the server before the second change, or there would
        // be no earlier load to overtake.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, 10000);
        state.nextPage();
        QTRY_COMPARE_WITH_TIMEOUT(firstTitle(state.items()), QStringLiteral("11/60/0"), 10000);
        // The first page change is still unanswered here; a load that has been overtaken must not
        // keep the state busy.
        QVERIFY(!state.isBusy());
        // Read before the release, so the wait below cannot miss the late answer.
        const int answered = m_source->answered;
        m_server->releaseHeld();
        // Needed because the title is already the expected one: without this wait the checks below
        // would pass before the late answer had arrived.
        QTRY_COMPARE_WITH_TIMEOUT(m_source->answered, answered + 1, 10000);
        QCOMPARE(firstTitle(state.items()), QStringLiteral("11/60/0"));
        // Pages count from 0, so page 2 is the one whose items start at row 60.
        QCOMPARE(state.page(), 2);
        QVERIFY(!state.failure());
        QVERIFY(!state.isBusy());
    }

    void twoQuickCategoryChanges()
    {
        VideoHomeState state(m_source, std::make_unique<Wired>());
        state.start();
        QTRY_COMPARE_WITH_TIMEOUT(firstTitle(state.items()), QStringLiteral("11/0/0"), 10000);
        // Holds the subcategory request of category 2, so its bids 21 and 22 stay unknown while
        // category 3 loads.
        m_hold = [](const RecordedRequest &r) { return queryValue(r, QStringLiteral("aid")) == QLatin1String("2"); };
        state.selectCategory(2);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, 10000);
        state.selectCategory(3);
        // Category 3 has the bids 31 and 32, and the first of them is selected, hence items titled
        // from "31/0/0".
        QTRY_COMPARE_WITH_TIMEOUT(firstTitle(state.items()), QStringLiteral("31/0/0"), 10000);
        const int answered = m_source->answered;
        m_server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(m_source->answered, answered + 1, 10000);
        QCOMPARE(state.aid(), 3);
        QCOMPARE(state.bid(), 31);
        // The list is checked as well as the selection, since a late reply could replace the
        // subcategories and leave aid and bid alone.
        QCOMPARE(state.secondCategoryList().first().bid, 31);
        QCOMPARE(firstTitle(state.items()), QStringLiteral("31/0/0"));
        // The category left behind asked for no items.
        for (const RecordedRequest &request : m_server->requestsTo("/system/home/find/groups/items"))
            QVERIFY(queryValue(request, QStringLiteral("bid")) != QLatin1String("21"));
        QVERIFY(!state.isBusy());
    }

    void aSlowSearchIsReplacedByALaterOne()
    {
        VideoSearchPageState state(m_source);
        // Only the first keyword is held; the later search for "快" is answered straight away.
        m_hold = [](const RecordedRequest &r) { return queryValue(r, QStringLiteral("key")) == QStringLiteral("慢"); };
        state.search(QStringLiteral("慢"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, 10000);
        state.search(QStringLiteral("快"));
        QTRY_COMPARE_WITH_TIMEOUT(firstTitle(state.items()), QStringLiteral("快/0/0"), 10000);
        const int answered = m_source->answered;
        m_server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(m_source->answered, answered + 1, 10000);
        // Keyword and items are checked together, so that the page cannot show one search's word
        // above another's results.
        QCOMPARE(state.keyword(), QStringLiteral("快"));
        QCOMPARE(firstTitle(state.items()), QStringLiteral("快/0/0"));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file, not in
// a header.
QTEST_MAIN(TestCatalogueLateAnswers)
#include "tst_catalogue_late_answers.moc"
