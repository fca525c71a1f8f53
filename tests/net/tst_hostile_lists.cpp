// SPDX-License-Identifier: GPL-3.0-or-later
// Lists far longer than any screen shows, from a hostile catalogue server on
// 127.0.0.1: the repository keeps a page of items (30) from an items or
// search reply and at most kMaxCategories categories, stores no more than
// that, and logs what it dropped.

#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/repository/my_repository.h"
#include "utils/utils.h"

#include "net_test_support.h"
#include "test_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Has to exceed both caps, so that a list of exactly the cap's length can only be a cut one.
constexpr int kHuge = 100000;

// {"status":"ok","code":200,"msg":"success","data":<data>} with count copies of item.
QByteArray hugeList(const QByteArray &item, int count)
{
    // Builds the bare array; the callers wrap it with Answer::envelope or splice it into a body.
    QByteArray list = "[";
    // Counts each item with its comma plus the two brackets. The indexes put in for @ may outgrow
    // this, and then the array simply reallocates.
    list.reserve(qsizetype(item.size() + 1) * count + 2);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            list += ',';
        // Every @ becomes the index: copy 7 of {"aid":@,"aname":"a@"} is {"aid":7,"aname":"a7"}.
        // The template is copied first because replace() edits in place.
        list += QByteArray(item).replace("@", QByteArray::number(i));
    }
    list += ']';
    return list;
}

} // namespace

// Each test gets a fresh server as primary host and asks through MyRepository, so the limits are
// checked on what a caller receives and, for first categories, on what reaches storage.
class TestHostileLists : public QObject
{
    Q_OBJECT

    NetTest::Environment m_env;
    std::unique_ptr<TestHttpServer> m_server;

    // Runs the asynchronous read to its end. A read without a value gives an invalid QVariant,
    // whose text is empty and parses to an array of size 0.
    static QVariant stored(const QString &key) { return NetTest::run(Utils::spReadData(key)).value.value_or(QVariant()); }

private Q_SLOTS:
    void initTestCase() { m_env.initTestCase(); }

    void init()
    {
        m_env.init();
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->start());
        Hosts::setPrimary(m_server->baseUrl());
        QuillonApi::reset();
        // Drops what set-up logged, so a later search of the log sees this test's lines.
        NetTest::LogCapture::clear();
    }

    void cleanup()
    {
        m_env.cleanup();
        m_server.reset();
    }

    void itemRepliesKeepAPage_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("category items") << false;
        QTest::newRow("search") << true;
    }

    // Both rows ask for page 0 and must get the front of the reply, starting at listId 0, not its
    // tail.
    void itemRepliesKeepAPage()
    {
        QFETCH(bool, search);
        const QByteArray items = hugeList(R"({"listId":@,"title":"item @"})", kHuge);
        m_server->on(search ? "/home/find/list/search" : "/system/home/find/groups/items", Answer::envelope(200, items));
        MyRepository repository;
        const auto result = search ? NetTest::run(repository.getHomePageSearch(QStringLiteral("x"), 0))
                                   : NetTest::run(repository.getCatagoryDataById(1, 1, 0));
        QVERIFY2(result.ok(), qPrintable(result.describe()));
        QCOMPARE(result.value->size(), int(MyRepository::kPageSize));
        QCOMPARE(result.value->first().listId, std::optional<qint64>(0));
        // The log must name the size that arrived, here "of 100000".
        QVERIFY(NetTest::LogCapture::lines().join(QLatin1Char('\n')).contains(QStringLiteral("of %1").arg(kHuge)));
    }

    // The two levels differ in shape: the first-level list sits in "body" beside a version, the
    // second-level list is "data" itself.
    void categoriesAreCapped()
    {
        const QByteArray first = hugeList(R"({"aid":@,"aname":"a@"})", kHuge);
        m_server->on("/system/home/find/agroups",
                     Answer::envelope(200, R"({"size":1,"body":)" + first + R"(,"version":7})"));
        m_server->on("/system/home/find/bgroups", Answer::envelope(200, hugeList(R"({"aid":1,"bid":@,"bname":"b@"})", kHuge)));
        MyRepository repository;
        const auto firsts = NetTest::run(repository.getFirstCategory());
        QVERIFY2(firsts.ok(), qPrintable(firsts.describe()));
        QCOMPARE(firsts.value->size(), int(MyRepository::kMaxCategories));
        const auto seconds = NetTest::run(repository.getSecondCatagory(1));
        QVERIFY2(seconds.ok(), qPrintable(seconds.describe()));
        QCOMPARE(seconds.value->size(), int(MyRepository::kMaxCategories));

        // What is stored is what is kept.
        const QJsonDocument storedList = QJsonDocument::fromJson(stored(QStringLiteral("firstCategoryList")).toString().toUtf8());
        QCOMPARE(storedList.array().size(), int(MyRepository::kMaxCategories));
    }

    // An empty list stored under the service's version counts as none: the
    // reply's list serves (and is stored) instead of an empty catalogue on
    // every start.
    void anEmptyStoredListIsRepaired()
    {
        // The reply below also says version 7, so the versions match and a stored list with
        // entries would be served.
        static_cast<void>(NetTest::run(Utils::spWriteData(QStringLiteral("versionFirstCategoryList"), qint64(7))));
        // This is valid JSON, so it is the emptiness, not a parse error, that must lead to the
        // reply's list.
        static_cast<void>(NetTest::run(Utils::spWriteData(QStringLiteral("firstCategoryList"), QStringLiteral("[]"))));
        m_server->on("/system/home/find/agroups",
                     Answer::envelope(200, R"({"size":1,"body":[{"aid":3,"aname":"讲道"}],"version":7})"));
        MyRepository repository;
        const auto firsts = NetTest::run(repository.getFirstCategory());
        QVERIFY2(firsts.ok(), qPrintable(firsts.describe()));
        QCOMPARE(firsts.value->size(), 1);
        QCOMPARE(QJsonDocument::fromJson(stored(QStringLiteral("firstCategoryList")).toString().toUtf8()).array().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHostileLists)
#include "tst_hostile_lists.moc"
