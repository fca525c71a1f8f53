// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/go_to_bar.h"
#include "bible/reader_preferences.h"
#include "bible/verse_selection.h"
#include "utils/detached_task.h"
#include "reader_fixture.h"
#include "test_support.h"

#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The history of places through the real window, offscreen, on the real
// database: Alt+arrows, the mouse's side buttons, the toolbar's buttons and
// back list, and the history kept across a restart.
class TestReaderHistory : public QObject, public ReaderFixture
{
    Q_OBJECT

    void startApp()
    {
        BibleDatabase::setAssetPath(Script::Simplified,
                                    qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        BibleDatabase::setAssetPath(Script::Traditional,
                                    qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible_hant.db"));
        openApp(QSize(900, 700));
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
    }

    int rowOf(qint64 verse) const
    {
        for (int row = 0; row < verses()->verseModel()->rowCount(); ++row) {
            if (VerseSelection::verseNumberOf(verses()->verseModel()->item(row).reference) == verse)
                return row;
        }
        return -1;
    }

    bool verseAtTop(qint64 verse) const
    {
        const QRect rect = verses()->visualRect(verses()->model()->index(rowOf(verse), 0));
        const QScrollBar *bar = verses()->verticalScrollBar();
        return rect.top() == 0 || (rect.top() > 0 && rect.bottom() <= verses()->viewport()->height() && bar->value() == bar->maximum());
    }

    void goTo(const QString &reference, qint64 book, qint64 chapter, qint64 verse)
    {
        reader()->openGoTo();
        reader()->goToBar()->field()->setText(reference);
        QVERIFY(reader()->goToBar()->submit());
        waitForChapter(book, chapter);
        QTRY_VERIFY_WITH_TIMEOUT(verseAtTop(verse), 10000);
    }

private Q_SLOTS:
    void init()
    {
        freshRun();
        startApp();
    }

    void cleanup() { closeApp(); }

    // Alt+← and Alt+→ walk the places with the verse that was at the top;
    // the toolbar's buttons show only when there is somewhere to go.
    void altArrowsWalkThePlaces()
    {
        QVERIFY(!reader()->backButton()->isVisible());
        QVERIFY(!reader()->forwardButton()->isVisible());
        goTo(QStringLiteral("约3:16"), 43, 3, 16);
        QVERIFY(reader()->backButton()->isVisible());
        goTo(QStringLiteral("罗8:18"), 45, 8, 18);
        // A scroll moves the top verse of the current place.
        verses()->showVerseAtTop(20);
        QTRY_VERIFY(verseAtTop(20));

        QTest::keyClick(verses(), Qt::Key_Left, Qt::AltModifier);
        waitForChapter(43, 3);
        QTRY_VERIFY_WITH_TIMEOUT(verseAtTop(16), 10000);
        QVERIFY(reader()->forwardButton()->isVisible());
        QVERIFY(!verses()->isMarked(rowOf(16))); // a step brings the verse up, it marks nothing

        QTest::keyClick(verses(), Qt::Key_Right, Qt::AltModifier);
        waitForChapter(45, 8);
        QTRY_VERIFY_WITH_TIMEOUT(verseAtTop(20), 10000);
        QVERIFY(!reader()->forwardButton()->isVisible());

        reader()->backButton()->click();
        waitForChapter(43, 3);
        reader()->backButton()->click();
        waitForChapter(1, 1);
        QVERIFY(!reader()->backButton()->isVisible());
    }

    // The mouse's back button works over the verses; a step within one
    // chapter only scrolls.
    void theMouseButtonsStepTooAndOneChapterOnlyScrolls()
    {
        goTo(QStringLiteral("诗119:1"), 19, 119, 1);
        goTo(QStringLiteral("诗119:105"), 19, 119, 105);
        QSignalSpy chapters(state(), &BibleHomePageState::chapterChanged);
        const QPoint middle = verses()->viewport()->rect().center();
        QTest::mousePress(verses()->viewport(), Qt::BackButton, {}, middle);
        QTest::mouseRelease(verses()->viewport(), Qt::BackButton, {}, middle);
        QTRY_VERIFY_WITH_TIMEOUT(verseAtTop(1), 10000);
        QCOMPARE(chapters.size(), 0);
        QTest::mousePress(verses()->viewport(), Qt::ForwardButton, {}, middle);
        QTRY_VERIFY_WITH_TIMEOUT(verseAtTop(105), 10000);
        QCOMPARE(chapters.size(), 0);
    }

    // The back list names the last 20 places, nearest first; an entry goes
    // back that far.
    void theBackListNamesThePlaces()
    {
        for (int chapter = 1; chapter <= 23; ++chapter) {
            Async::detach(state()->goToChapter(19, chapter));
            waitForChapter(19, chapter);
        }
        QMenu *list = reader()->backList();
        Q_EMIT list->aboutToShow();
        QCOMPARE(list->actions().size(), 20);
        QCOMPARE(list->actions().first()->text(), QStringLiteral("诗篇 22:1"));
        QCOMPARE(list->actions().last()->text(), QStringLiteral("诗篇 3:1"));
        list->actions().at(2)->trigger();
        waitForChapter(19, 20);
        QCOMPARE(state()->history().backList(30).size(), 20); // 创1 and 诗1–19 behind
    }

    // The history comes back at the next start; one of another kind, from
    // a later version or naming places that do not exist is ignored and
    // logged.
    void theHistoryIsKeptAcrossARestart()
    {
        goTo(QStringLiteral("约3:16"), 43, 3, 16);
        goTo(QStringLiteral("罗8:28"), 45, 8, 28);
        closeApp();
        startApp();
        waitForChapter(45, 8);
        QVERIFY(reader()->backButton()->isVisible());
        QTest::keyClick(verses(), Qt::Key_Left, Qt::AltModifier);
        waitForChapter(43, 3);
        QTRY_VERIFY_WITH_TIMEOUT(verseAtTop(16), 10000);
        closeApp();

        const QStringList stored{QStringLiteral(R"({"format":7,"current":0,"places":[[1,1,1]]})"),
                                 QStringLiteral(R"({"format":1,"current":0,"places":[[67,1,1]]})")};
        const QStringList logged{QStringLiteral("reading history ignored: format 7 of a later version"),
                                 QStringLiteral("reading history ignored: book 67 of 66")};
        for (int i = 0; i < stored.size(); ++i) {
            await(Utils::spWriteData(ReaderPreferences::kReadingHistory, stored[i]));
            PreferenceStore::instance().waitForSaves();
            DebugLines lines;
            startApp();
            QTRY_VERIFY(lines.contains(logged[i]));
            QVERIFY(!reader()->backButton()->isVisible());
            closeApp();
        }
        m_app.reset();
        startApp(); // for cleanup
    }
};

QTEST_MAIN(TestReaderHistory)
#include "tst_reader_history.moc"
