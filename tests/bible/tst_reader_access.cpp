// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/book_column.h"
#include "bible/chapter_grid.h"
#include "bible/reader_accessibility.h"
#include "bible/step_button.h"
#include "reader_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The reader for a screen reader and the keyboard alone: what the
// accessibility interfaces report, and the current verse that ↑/↓ move and
// Space, Enter and Ctrl+Space pick.
class TestReaderAccess : public QObject, public ReaderFixture
{
    Q_OBJECT

    void startApp()
    {
        freshRun();
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_TEST_DATA") + QStringLiteral("/bible_titles.db"));
        openApp(QSize(800, 700));
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        QTRY_VERIFY(body()->chapterGridArea()->height() > 0);
    }

    static void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }

private Q_SLOTS:
    void cleanup() { closeApp(); }

    void gridIsATableOfButtons()
    {
        startApp();
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(body()->chapterGridArea());
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->childCount(), 50);
        QAccessibleInterface *first = table->child(0);
        QCOMPARE(first->role(), QAccessible::Button);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("第 1 章"));
        QVERIFY(first->state().selected);
        QVERIFY(!table->child(1)->state().selected);
        QCOMPARE(table->tableInterface()->columnCount() * (table->tableInterface()->rowCount() - 1) < 50, true);

        // The cursor's cell takes the focus as it moves (the accessibility
        // test hears the events over AT-SPI); one activation opens it.
        body()->chapterGridArea()->setFocus(Qt::TabFocusReason);
        type(Qt::Key_End);
        QVERIFY(table->child(49)->state().focused);
        QVERIFY(!table->child(0)->state().focused);
        table->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        waitForChapter(1, 3);
        QVERIFY(table->child(2)->state().selected);
        QCOMPARE(m_app->accessibleDescription(), QStringLiteral("创世记 第 3 章"));
    }

    void stepButtonsReportDisabledAtTheEnds()
    {
        startApp();
        QAccessibleInterface *previous = QAccessible::queryAccessibleInterface(body()->previousButton());
        QAccessibleInterface *next = QAccessible::queryAccessibleInterface(body()->nextButton());
        QCOMPARE(previous->text(QAccessible::Name), QStringLiteral("上一章"));
        QVERIFY(previous->state().disabled);
        QVERIFY(!next->state().disabled);
        next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        waitForChapter(1, 2);
        QVERIFY(!previous->state().disabled);
    }

    void versesAndBooksAreNamed()
    {
        startApp();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(verses());
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("经文"));
        QAccessibleInterface *first = nullptr;
        for (int i = 0; i < list->childCount() && !first; ++i) {
            if (list->child(i)->role() == QAccessible::ListItem)
                first = list->child(i);
        }
        QVERIFY(first);
        QVERIFY2(first->text(QAccessible::Name).contains(QStringLiteral("第 1 节，「起初，")), qPrintable(first->text(QAccessible::Name)));
        QCOMPARE(ReaderAccessibility::verseName(QStringLiteral("第一日"), QStringLiteral("3 神说"), {QStringLiteral("神")}, {}),
                 QStringLiteral("标题：第一日。第 3 节，「神说」人名：神。"));
        QAccessibleInterface *books = QAccessible::queryAccessibleInterface(body()->oldTestament()->list());
        QCOMPARE(books->text(QAccessible::Name), QStringLiteral("旧约"));
        QStringList names;
        for (int i = 0; i < books->childCount(); ++i)
            names.append(books->child(i)->text(QAccessible::Name));
        QVERIFY2(names.contains(QStringLiteral("出埃及记")), qPrintable(names.join(u',')));
    }

    // ↓ walks the verses, Space picks one, Ctrl+Space adds the next ones.
    void currentVerseByKeys()
    {
        startApp();
        verses()->setFocus(Qt::TabFocusReason);
        QCOMPARE(verses()->currentVerse(), -1);
        type(Qt::Key_Down);
        QCOMPARE(verses()->currentVerse(), 0);
        type(Qt::Key_Down);
        type(Qt::Key_Down);
        QCOMPARE(verses()->currentVerse(), 2);
        // The view's current item, which the toolkit reports to a screen
        // reader as focused (the accessibility test hears it over AT-SPI).
        QCOMPARE(verses()->currentIndex().row(), 2);
        type(Qt::Key_Space);
        QTRY_COMPARE(state()->selectedVerses().size(), 1);
        type(Qt::Key_Down);
        type(Qt::Key_Space, Qt::ControlModifier);
        type(Qt::Key_Down);
        type(Qt::Key_Space, Qt::ControlModifier);
        QTRY_COMPARE(state()->selectedVerses().size(), 3);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(QStringLiteral("【创1:3】")) && copied.contains(QStringLiteral("【创1:5】")), qPrintable(copied));
        // The selected verses report selected.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(verses());
        int selected = 0;
        for (int i = 0; i < list->childCount(); ++i)
            selected += list->child(i)->state().selected ? 1 : 0;
        QCOMPARE(selected, 3);
        // ↑ walks back; Enter is a plain click: on one of several selected
        // verses it clears them, on an unselected one it picks it alone.
        type(Qt::Key_Up);
        QCOMPARE(verses()->currentVerse(), 3);
        type(Qt::Key_Return);
        QTRY_COMPARE(state()->selectedVerses().size(), 0);
        type(Qt::Key_Return);
        QTRY_COMPARE(state()->selectedVerses(), QStringList{verses()->verseModel()->item(3).reference});
    }

    // The bar's buttons (where the focus comes back to from 视频中心) leave
    // ←/→ to the chapter; Tab still walks the bar.
    void arrowsOnTheBarTurnTheChapter()
    {
        startApp();
        reader()->videoButton()->setFocus(Qt::TabFocusReason);
        type(Qt::Key_Right);
        waitForChapter(1, 2);
        QCOMPARE(QApplication::focusWidget(), reader()->videoButton());
        reader()->searchButton()->setFocus(Qt::TabFocusReason);
        type(Qt::Key_Left);
        waitForChapter(1, 1);
        QCOMPARE(QApplication::focusWidget(), reader()->searchButton());
        type(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != reader()->searchButton());
    }
};

QTEST_MAIN(TestReaderAccess)
#include "tst_reader_access.moc"
