// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue search offscreen with a fake catalogue source: the keyword
// rules, paging, failures, and which search wins when two overlap.

#include "catalogue_fixture.h"
#include "fake_player.h"
#include "test_support.h"

#include "shell/page_stack.h"
#include "video/catalogue_item_model.h"
#include "video/catalogue_tile.h"
#include "video/load_failure_view.h"
#include "video/paging_row.h"
#include "video/tile_grid.h"
#include "video/video_search_page.h"
#include "video/video_search_page_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// 49 results for every keyword, titled "keyword/page/place".
QList<NewVideoListModel> resultsFor(const QString &keyword, qint64 page)
{
    // Pages are numbered from 0 here, with 30 rows to a page. Page 0 gives rows 0 to 29, page 1
    // gives rows 30 to 48, which is 19 items, and page 2 would start at row 60, past the end, so
    // its list is empty.
    QList<NewVideoListModel> list;
    for (qint64 row = page * 30; row < std::min<qint64>(49, page * 30 + 30); ++row) {
        NewVideoListModel item;
        // The place restarts on each page: row 30 is titled "keyword/1/0".
        item.title = QStringLiteral("%1/%2/%3").arg(keyword).arg(page).arg(row - page * 30);
        list.append(item);
    }
    return list;
}

} // namespace

// Each test drives the page through its own widgets, then compares three things: what the widgets
// show, what the page state holds and which calls reached the fake source. QTest runs init() and
// cleanup() around every test function and every data row, so no test depends on another.
class TestVideoSearch : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, across all tests, so cleanup() has to empty it.
    DebugLines m_lines;
    std::unique_ptr<PageStack> m_stack;
    // Shared with the page, so the test can still answer or fail calls once the page is gone.
    std::shared_ptr<FakeCatalogueSource> m_source;
    QPointer<VideoSearchPage> m_page;

    VideoSearchPageState *state() const { return m_page->state(); }
    QString pageText() const { return m_page->pagingRow()->pageLabel()->text(); }
    // An empty grid gives an empty string, so a comparison fails cleanly instead of asking for a
    // tile that is not there.
    QString firstTitle() const { return m_page->grid()->count() ? m_page->grid()->tileAt(0)->title() : QString(); }

    void searchFor(const QString &text)
    {
        m_page->searchField()->setFocus();
        // Typed as an input method would: QTest::keyClicks knows only ASCII.
        m_page->searchField()->setText(text);
        // Return starts the search. Unless the source is holding, the answer is already in when
        // this returns, which is why the tests check without waiting.
        QTest::keyClick(m_page->searchField(), Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        m_source = std::make_shared<FakeCatalogueSource>();
        // Set afresh for every test, because some tests put their own function here.
        m_source->results = resultsFor;
        m_stack = std::make_unique<PageStack>();
        m_stack->setRoot(new QWidget);
        m_stack->resize(1000, 700);
        // isVisible() is true only when every ancestor is shown too, so the visibility checks need
        // the stack on show.
        m_stack->show();
        m_page = new VideoSearchPage(m_source, FakePlayer::maker());
        m_stack->push(m_page);
    }

    void cleanup()
    {
        // The stack goes first, so that the held calls fail with no screen left to receive them.
        m_stack.reset();
        m_source->failHeld(); // answers after the screen has gone
        m_source.reset();
        m_lines.clear();
    }

    void startsEmpty()
    {
        QCOMPARE(m_page->searchField()->placeholderText(), QStringLiteral("请输入关键词"));
        QVERIFY(m_page->emptyLabel()->isVisible());
        QCOMPARE(m_page->emptyLabel()->text(), QStringLiteral("暂无内容"));
        QCOMPARE(pageText(), QStringLiteral("1"));
        QVERIFY(m_source->calls.isEmpty());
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
        // Moves to page 2 first, so that going back would be a legal step and only the blank
        // keyword can stop it.
        m_page->pagingRow()->nextButton()->click();
        QCOMPARE(pageText(), QStringLiteral("2"));
        const auto results = state()->videoList();
        m_page->searchField()->setText(text);
        m_page->searchIcon()->click();
        QTest::keyClick(m_page->searchField(), Qt::Key_Return);
        m_page->pagingRow()->previousButton()->click();
        // The two calls are the first search and the step to page 2. The icon, Return and the
        // previous button added none.
        QCOMPARE(m_source->count(QStringLiteral("search")), 2);
        // Compares pointers: the very same list must still be in place, not an equal one fetched
        // again.
        QCOMPARE(state()->videoList().get(), results.get());
        QCOMPARE(state()->keyword(), QStringLiteral("讲道"));
        QCOMPARE(pageText(), QStringLiteral("2"));
    }

    void findsAndPages()
    {
        // Outer white space, the ideographic space included, is not sent.
        searchFor(QStringLiteral(" 讲道\u3000"));
        QCOMPARE(m_source->calls.last().keyword, QStringLiteral("讲道"));
        QCOMPARE(state()->keyword(), QStringLiteral("讲道"));
        QCOMPARE(m_page->grid()->count(), 30);
        QVERIFY(m_page->grid()->isVisible());
        QVERIFY(m_page->pagingRow()->nextButton()->property("looksEnabled").toBool());
        QVERIFY(!m_page->pagingRow()->previousButton()->property("looksEnabled").toBool());

        m_page->pagingRow()->nextButton()->click();
        QCOMPARE(pageText(), QStringLiteral("2"));
        // The label counts from 1 and the call from 0, so label "2" goes with page 1.
        QCOMPARE(m_source->calls.last().page, 1);
        QCOMPARE(m_page->grid()->count(), 19);
        QVERIFY(!m_page->pagingRow()->nextButton()->property("looksEnabled").toBool());
        // Page 2 holds 19 items, fewer than 30, so there is nothing after it and the click must
        // send no call.
        m_page->pagingRow()->nextButton()->click();
        QCOMPARE(m_source->count(QStringLiteral("search")), 2);

        // Paging reads the box afresh.
        m_page->searchField()->setText(QStringLiteral("恩典"));
        m_page->pagingRow()->previousButton()->click();
        QCOMPARE(m_source->calls.last().keyword, QStringLiteral("恩典"));
        QCOMPARE(firstTitle(), QStringLiteral("恩典/0/0"));

        // A new search starts again at page 1; inner spaces are kept.
        m_page->pagingRow()->nextButton()->click();
        // Leaves page 1 first, so that the return to "1" below is a visible change.
        QCOMPARE(pageText(), QStringLiteral("2"));
        searchFor(QStringLiteral("恩典 与 "));
        QCOMPARE(pageText(), QStringLiteral("1"));
        QCOMPARE(m_source->calls.last().keyword, QStringLiteral("恩典 与"));
        QCOMPARE(m_source->calls.last().page, 0);
        QCOMPARE(state()->keyword(), QStringLiteral("恩典 与"));
    }

    void aFailedSearchShowsItselfAndRetries()
    {
        searchFor(QStringLiteral("讲道"));
        // Attached after the first search, so it counts only errors from the page change.
        QSignalSpy errors(state(), &VideoSearchPageState::errorOccurred);
        m_source->failing = true;
        m_page->pagingRow()->nextButton()->click();
        // A failure, not an empty answer, and its error in the debug log.
        QVERIFY(m_page->failureView()->isVisible());
        QVERIFY(!m_page->emptyLabel()->isVisible());
        QVERIFY(!m_page->grid()->isVisible());
        // Must come before errors.first(): QCOMPARE leaves the test on a mismatch, so first() is
        // never called on an empty list.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(m_page->failureView()->reasonLabel()->text(), errors.first().first().toString());
        QVERIFY(m_lines.contains(QStringLiteral("the fake catalogue source failed this call")));
        QCOMPARE(pageText(), QStringLiteral("2"));
        // After a failure there is no full page to move on from, so this click sends nothing and
        // the count stays at 2.
        m_page->pagingRow()->nextButton()->click();
        QCOMPARE(m_source->count(QStringLiteral("search")), 2);

        // Retry asks for the keyword and page that failed, even after the
        // box has been edited.
        m_source->failing = false;
        m_page->searchField()->setText(QStringLiteral("别的"));
        m_page->failureView()->retryButton()->click();
        QVERIFY(m_page->grid()->isVisible());
        QCOMPARE(m_source->calls.last().keyword, QStringLiteral("讲道"));
        QCOMPARE(m_source->calls.last().page, 1);
        QCOMPARE(firstTitle(), QStringLiteral("讲道/1/0"));
        QCOMPARE(pageText(), QStringLiteral("2"));
    }

    void anEmptyAnswerIsNoFailure()
    {
        m_source->results = [](const QString &, qint64) { return QList<NewVideoListModel>(); };
        searchFor(QStringLiteral("没有这样的节目"));
        QVERIFY(m_page->emptyLabel()->isVisible());
        QVERIFY(!m_page->failureView()->isVisible());
    }

    // Overlapping searches: the search started last is shown, with its
    // keyword, whatever order the answers arrive in.
    void aSlowSearchIsReplacedByALaterOne_data()
    {
        QTest::addColumn<bool>("laterAnswersFirst");
        QTest::addColumn<bool>("earlierFails");
        QTest::newRow("answers in order") << false << false;
        QTest::newRow("the later answers first") << true << false;
        // earlierFails is read only when the later search answers first.
        QTest::newRow("the earlier fails late") << true << true;
    }

    void aSlowSearchIsReplacedByALaterOne()
    {
        QFETCH(bool, laterAnswersFirst);
        QFETCH(bool, earlierFails);
        // Held calls wait for answer() or fail(), which take the call's position among all calls
        // made, counted from 0.
        m_source->holding = true;
        searchFor(QStringLiteral("慢"));
        searchFor(QStringLiteral("快"));
        const int slow = 0;
        const int fast = 1;
        // The keyword changes when a search starts, before any answer.
        QCOMPARE(state()->keyword(), QStringLiteral("快"));
        if (laterAnswersFirst) {
            m_source->answer(fast);
            earlierFails ? m_source->fail(slow) : m_source->answer(slow);
        } else {
            m_source->answer(slow);
            m_source->answer(fast);
        }
        QCOMPARE(state()->keyword(), QStringLiteral("快"));
        QCOMPARE(firstTitle(), QStringLiteral("快/0/0"));
        // The tile on screen and the model behind it must agree.
        QCOMPARE(m_page->grid()->tileAt(0)->title(), state()->items()->index(0).data().toString());
        QVERIFY(!m_page->failureView()->isVisible());
    }

    // Two quick taps on "下一页" before the first answer have no second page
    // to move from: the second tap still sees page 1's full list and asks
    // for page 3; page 3's answer is the one kept.
    void twoQuickPageChangesKeepTheLater()
    {
        // Every page is full here, unlike resultsFor(), and the title names only keyword and page,
        // so it tells which answer was kept.
        m_source->results = [](const QString &keyword, qint64 page) {
            QList<NewVideoListModel> list = resultsFor(keyword, 0);
            for (auto &item : list)
                item.title = QStringLiteral("%1/%2").arg(keyword).arg(page);
            return list;
        };
        searchFor(QStringLiteral("讲道"));
        m_source->holding = true;
        m_page->pagingRow()->nextButton()->click();
        m_page->pagingRow()->nextButton()->click();
        QCOMPARE(m_source->calls.last().page, 2);
        // Call 0 was the search, already answered. Call 2, for page 3, is answered first, so the
        // late answer for page 2 must not replace it.
        m_source->answer(2);
        m_source->answer(1);
        QCOMPARE(pageText(), QStringLiteral("3"));
        QCOMPARE(firstTitle(), QStringLiteral("讲道/2"));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for the
// Q_OBJECT code to link.
QTEST_MAIN(TestVideoSearch)
#include "tst_video_search.moc"
