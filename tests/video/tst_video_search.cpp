// The catalogue search offscreen against the local content service.

#include "video_test_support.h"

#include "shell/page_stack.h"
#include "video/load_failure_view.h"
#include "video/paging_row.h"
#include "video/tile_grid.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_search_page.h"
#include "video/video_search_page_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

class TestVideoSearch : public QObject
{
    Q_OBJECT

private:
    VideoTestService m_service;
    DebugLines m_lines;
    std::unique_ptr<PageStack> m_stack;
    QPointer<VideoSearchPage> m_page;

    qsizetype searchRequests() const
    {
        qsizetype n = 0;
        for (const QString &line : m_lines.all())
            n += line.contains(QLatin1String("/home/find/list/search")) ? 1 : 0;
        return n;
    }
    QString pageText() const { return m_page->pagingRow()->pageLabel()->text(); }

    void searchFor(const QString &text)
    {
        m_page->searchField()->setFocus();
        // Typed as an input method would: QTest::keyClicks knows only ASCII.
        m_page->searchField()->setText(text);
        QTest::keyClick(m_page->searchField(), Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        if (!m_service.start(&error))
            QFAIL(qPrintable(error));
    }

    void init()
    {
        m_stack = std::make_unique<PageStack>();
        m_stack->setRoot(new QWidget);
        m_stack->resize(1000, 700);
        m_stack->show();
        m_page = new VideoSearchPage;
        m_stack->push(m_page);
        QTRY_VERIFY(!m_stack->isAnimating());
    }

    void cleanup()
    {
        m_stack.reset();
        m_lines.clear();
    }

    void startsEmpty()
    {
        QCOMPARE(m_page->searchField()->placeholderText(), QStringLiteral("请输入关键词"));
        QVERIFY(m_page->emptyLabel()->isVisible());
        QCOMPARE(m_page->emptyLabel()->text(), QStringLiteral("暂无内容"));
        QCOMPARE(pageText(), QStringLiteral("1"));
    }

    void aBlankKeywordSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
        QTest::newRow("ideographic space") << QStringLiteral("\u3000\u3000");
    }

    void aBlankKeywordSendsNothing()
    {
        QFETCH(QString, text);
        searchFor(QStringLiteral("讲道"));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->grid()->count(), 30, 10000);
        const auto results = m_page->state()->videoList;
        const qsizetype before = searchRequests();
        m_page->searchField()->setText(text);
        m_page->searchIcon()->click();
        QTest::keyClick(m_page->searchField(), Qt::Key_Return);
        QCOMPARE(searchRequests(), before);
        QCOMPARE(m_page->state()->videoList.get(), results.get());
    }

    void findsAndPages()
    {
        // Outer white space, the ideographic space included, is not sent.
        searchFor(QStringLiteral(" 讲道\u3000"));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->grid()->count(), 30, 10000);
        QCOMPARE(m_page->state()->keyword, QStringLiteral("讲道"));
        QVERIFY(m_page->grid()->isVisible());

        m_page->pagingRow()->nextButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(pageText(), QStringLiteral("2"), 10000);
        m_page->pagingRow()->nextButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_page->grid()->count(), 19, 10000);
        QCOMPARE(pageText(), QStringLiteral("3"));
        QVERIFY(!m_page->pagingRow()->nextButton()->property("looksEnabled").toBool());
        const qsizetype before = searchRequests();
        m_page->pagingRow()->nextButton()->click();
        QCOMPARE(searchRequests(), before);

        // A new search starts again at page 1; inner spaces are kept.
        searchFor(QStringLiteral("讲道 "));
        QTRY_COMPARE_WITH_TIMEOUT(pageText(), QStringLiteral("1"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->grid()->count(), 30, 10000);
        searchFor(QStringLiteral("恩典 与"));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->state()->keyword, QStringLiteral("恩典 与"), 10000);
    }

    void aResultOpensTheDetailWithTheSameList()
    {
        searchFor(QStringLiteral("讲道"));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->grid()->count(), 30, 10000);
        QTest::mouseClick(m_page->grid()->tileAt(4), Qt::LeftButton);
        auto *detail = qobject_cast<VideoDetailPage *>(m_stack->top());
        QVERIFY(detail);
        QCOMPARE(&detail->state()->videoList(), m_page->state()->videoList.get());
        QCOMPARE(detail->state()->currentIndex(), 4);
    }

    // Stops the service and starts it again.
    void aFailedSearchShowsItselfAndRetryWorksOnceTheServiceIsBack()
    {
        searchFor(QStringLiteral("讲道"));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->grid()->count(), 30, 10000);
        m_service.stop();
        m_page->pagingRow()->nextButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_page->failureView()->isVisible(), 15000);
        // A failure, not an empty answer, and its error in the debug log.
        QVERIFY(!m_page->emptyLabel()->isVisible());
        QVERIFY(!m_page->grid()->isVisible());
        QCOMPARE(m_page->failureView()->reasonLabel()->text(), QStringLiteral("无法连接服务器"));
        QVERIFY(!m_lines.startingWith(QStringLiteral("general [GET ")).isEmpty());
        QCOMPARE(pageText(), QStringLiteral("2"));
        const qsizetype before = searchRequests();
        m_page->pagingRow()->nextButton()->click();
        QCOMPARE(searchRequests(), before);

        // Retry asks for the keyword and page that failed, even after the
        // box has been edited.
        QVERIFY(m_service.restart());
        m_page->searchField()->setText(QStringLiteral("别的"));
        m_page->failureView()->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_page->grid()->isVisible(), 15000);
        QCOMPARE(m_page->grid()->count(), 30);
        QCOMPARE(m_page->state()->keyword, QStringLiteral("讲道"));
        QCOMPARE(pageText(), QStringLiteral("2"));
    }

    void anEmptyAnswerIsNoFailure()
    {
        searchFor(QStringLiteral("没有这样的节目"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_lines.startingWith(QStringLiteral("getHomePageSearch ")).isEmpty(), 10000);
        QVERIFY(m_page->emptyLabel()->isVisible());
        QVERIFY(!m_page->failureView()->isVisible());
    }
};

QTEST_MAIN(TestVideoSearch)
#include "tst_video_search.moc"
