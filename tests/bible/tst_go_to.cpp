// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/go_to_bar.h"
#include "bible/search_results_view.h"
#include "bible/verse_selection.h"
#include "reader_fixture.h"
#include "test_support.h"

#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Going to a typed reference through the real window, offscreen, on the
// real database: the field with its preview, the chips of a list, the
// search drawer's "转到" row and "转到此节".
class TestGoTo : public QObject, public ReaderFixture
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

    // Types each character as a key press carrying its text (QTest's own
    // key clicks know only ASCII).
    static void typeText(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    GoToBar *bar() const { return reader()->goToBar(); }

    // The verse's row at the top of the list, or wholly in view with the
    // list at its end (the last verses of a chapter cannot reach the top).
    bool verseAtTop(qint64 verse) const
    {
        const QRect rect = verses()->visualRect(verses()->model()->index(rowOf(verse), 0));
        const QScrollBar *bar = verses()->verticalScrollBar();
        return rect.top() == 0 || (rect.top() > 0 && rect.bottom() <= verses()->viewport()->height() && bar->value() == bar->maximum());
    }

    void waitForTopVerse(qint64 verse)
    {
        QTRY_VERIFY_WITH_TIMEOUT(verseAtTop(verse), 10000);
    }

    int rowOf(qint64 verse) const
    {
        for (int row = 0; row < verses()->verseModel()->rowCount(); ++row) {
            if (VerseSelection::verseNumberOf(verses()->verseModel()->item(row).reference) == verse)
                return row;
        }
        return -1;
    }

private Q_SLOTS:
    void init()
    {
        freshRun();
        startApp();
    }

    void cleanup() { closeApp(); }

    // Ctrl+L opens the field; the line under it says where Enter goes; Enter
    // shows the chapter with the verse at the top, the range marked.
    void enterGoesToTheVerse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");

        QTest::newRow("约3:16") << "约3:16" << "→ 约翰福音 3:16" << 43 << 3 << 16 << 16;
        QTest::newRow("a range") << "罗8:28-39" << "→ 罗马书 8:28–39" << 45 << 8 << 28 << 39;
        QTest::newRow("traditional") << "約翰一書 4:8" << "→ 约翰一书 4:8" << 62 << 4 << 8 << 8;
        QTest::newRow("Psalm 119:176") << "Ps 119:176" << "→ 诗篇 119:176" << 19 << 119 << 176 << 176;
    }

    void enterGoesToTheVerse()
    {
        QFETCH(QString, typed);
        QFETCH(QString, preview);
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(int, first);
        QFETCH(int, last);
        QTest::keyClick(verses(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(reader()->goToBar()->isVisible());
        QTRY_VERIFY(bar()->field()->hasFocus());
        typeText(bar()->field(), typed);
        // The other script's names are read when the field opens.
        QTRY_COMPARE_WITH_TIMEOUT(bar()->previewLine()->text(), preview, 10000);
        QTest::keyClick(bar()->field(), Qt::Key_Return);
        waitForChapter(book, chapter);
        QVERIFY(!bar()->isVisible());
        waitForTopVerse(first);
        QTRY_VERIFY(verses()->isMarked(rowOf(first)));
        QVERIFY(verses()->isMarked(rowOf(last)));
        QVERIFY(first == 1 || !verses()->isMarked(rowOf(first - 1)));
        QVERIFY(rowOf(last + 1) < 0 || !verses()->isMarked(rowOf(last + 1)));
        // A few seconds later the marks are gone (waited for once).
        if (first == 16)
            QTRY_VERIFY_WITH_TIMEOUT(!verses()->isMarked(rowOf(first)), VerseListView::kMarkDurationMs + 3000);
    }

    // What names nothing says why in one line and goes nowhere; Escape
    // closes the field.
    void aBadReferenceGoesNowhere()
    {
        QTest::keyClick(verses(), Qt::Key_G, Qt::ControlModifier);
        QTRY_VERIFY(bar()->field()->hasFocus());
        typeText(bar()->field(), QStringLiteral("犹2"));
        QCOMPARE(bar()->previewLine()->text(), QStringLiteral("没有这一章：犹大书只有 1 章"));
        QTest::keyClick(bar()->field(), Qt::Key_Return);
        QTest::qWait(100);
        QVERIFY(bar()->isVisible());
        QCOMPARE(state()->chapterSN(), 1);
        QCOMPARE(state()->volumeSN(), 1);
        QTest::keyClick(bar()->field(), Qt::Key_Escape);
        QVERIFY(!bar()->isVisible());
        QTRY_VERIFY(body()->hasReaderFocus());
    }

    // A list opens at its first passage; the chips step through the others.
    void aListStepsThroughChips()
    {
        reader()->goToButton()->click();
        QTRY_VERIFY(bar()->field()->hasFocus());
        typeText(bar()->field(), QStringLiteral("约3:16; 罗5:8, 诗23"));
        QTest::keyClick(bar()->field(), Qt::Key_Return);
        waitForChapter(43, 3);
        QVERIFY(bar()->isVisible());
        QCOMPARE(bar()->chips().size(), 3);
        QVERIFY(bar()->chips().at(0)->isChecked());
        QCOMPARE(bar()->chips().at(1)->text(), QStringLiteral("罗马书 5:8"));
        bar()->chips().at(1)->click();
        waitForChapter(45, 5);
        QTRY_VERIFY(verses()->isMarked(rowOf(8)));
        QVERIFY(bar()->chips().at(1)->isChecked());
        bar()->chips().at(2)->click();
        waitForChapter(19, 23);
    }

    // The search box offers to go to a keyword that is a reference; Enter
    // on a focused result goes to its verse and marks it.
    void theSearchDrawerGoesToVerses()
    {
        reader()->openSearch();
        QTRY_VERIFY(drawer()->isOpen());
        typeText(drawer()->searchBox(), QStringLiteral("约3:16"));
        QTRY_VERIFY(drawer()->goToRow()->isVisible());
        QCOMPARE(drawer()->goToRow()->text(), QStringLiteral("转到 约翰福音 3:16"));
        drawer()->goToRow()->click();
        waitForChapter(43, 3);
        waitForTopVerse(16);
        QTRY_VERIFY(!drawer()->isOpen());

        reader()->openSearch();
        QTRY_VERIFY(drawer()->isOpen());
        drawer()->searchBox()->setText(QStringLiteral("耶稣哭了"));
        QVERIFY(!drawer()->goToRow()->isVisible());
        drawer()->submit();
        QTRY_VERIFY_WITH_TIMEOUT(drawer()->results()->model()->rowCount() == 1, 20000);
        SearchResultsView *results = drawer()->results();
        results->setCurrentIndex(results->model()->index(0, 0));
        QTest::keyClick(results, Qt::Key_Return);
        waitForChapter(43, 11);
        waitForTopVerse(35);
        QTRY_VERIFY(verses()->isMarked(rowOf(35)));
        QVERIFY(!verses()->isMarked(rowOf(34)));
    }
};

QTEST_MAIN(TestGoTo)
#include "tst_go_to.moc"
