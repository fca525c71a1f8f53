// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/theme.h"
#include "app/home_page.h"
#include "app/my_app.h"
#include "shell/toast.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/book_column.h"
#include "bible/chapter_grid.h"
#include "bible/reader_body.h"
#include "bible/reader_keys.h"
#include "utils/detached_task.h"
#include "bible/reader_preferences.h"
#include "bible/search_drawer.h"
#include "bible/verse_list_view.h"
#include "reader_fixture.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using ReaderKeys::Action;
// Action is a column type of the key table: keyTable_data() adds it with addColumn and keyTable()
// takes it back with QFETCH. Both must name the same type, or the fetch fails at run time.
Q_DECLARE_METATYPE(ReaderKeys::Action)

// Reading the Bible with the keyboard: the key table, then every key on the
// reader, offscreen, on the real database.
class TestReaderKeys : public QObject, public ReaderFixture
{
    Q_OBJECT


    QScrollBar *verseBar() const { return verses()->verticalScrollBar(); }

    // Brings the window up to the point where keys can be typed: shown, started, active, with
    // verses loaded and the grid laid out. The checks in here leave just this helper when they
    // fail; the calling test runs on, so the first failure logged is the one to read.
    void startApp(QSize size = QSize(800, 700))
    {
        // Set before MyApp is built, so that the path is in place before the reader has a chance
        // to open the database.
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        m_app = std::make_unique<MyApp>();
        m_app->resize(size);
        m_app->show();
        reader()->start();
        m_app->activateWindow();
        // Without an active window QApplication::focusWidget() is null, and type() would have no
        // target.
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        // The body appears some time after start(), so it is waited for before verses() and the
        // grid are used below.
        QTRY_VERIFY_WITH_TIMEOUT(body() != nullptr, 10000);
        QTRY_VERIFY(verses()->model()->rowCount() > 0);
        QTRY_VERIFY(body()->chapterGridArea()->height() > 0); // laid out
    }

    // goToChapter() is asynchronous: it is started detached, and the wait below makes the call
    // behave as if it were synchronous for the tests.
    void goTo(qint64 book, qint64 chapter)
    {
        Async::detach(state()->goToChapter(book, chapter));
        waitForChapter(book, chapter);
    }

    // Hides the fixture's function of the same name and adds a wait for the scroll range. Calls
    // from this class get this version.
    void waitForChapter(qint64 book, qint64 chapter)
    {
        ReaderFixture::waitForChapter(book, chapter);
        // Tests take "middle" and "bottom" from the bar's maximum; while that is still 0, both
        // would be the top. A chapter with fewer than 5 rows is let through, since it may fit on
        // the screen and have no range at all.
        QTRY_VERIFY(verseBar()->maximum() > 0 || verses()->model()->rowCount() < 5);
    }

    // The key as a user types it: to the widget that has the focus.
    static void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Looked up afresh on each call, so a key that moves the focus decides where the next one
        // goes: after Ctrl+F, the next letter lands in the search box.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }

    // Pixels of a colour (or within a few steps of it, for smoothed edges)
    // in a widget's picture.
    static int pixelsOf(QWidget *widget, const QColor &color)
    {
        // The picture is in device pixels, so counts grow with the screen's scale. Callers
        // therefore compare with 0 or a lower bound, not with an exact number of ring pixels.
        const QImage image = widget->grab().toImage();
        int found = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The three channel differences are added up and must stay below 24. For (10, 20,
                // 30), the pixel (17, 27, 37) differs by 21 and counts, while (18, 28, 38) differs
                // by 24 and does not. The comparison adds 0 or 1 to the count.
                found += qAbs(pixel.red() - color.red()) + qAbs(pixel.green() - color.green())
                        + qAbs(pixel.blue() - color.blue()) < 24;
            }
        }
        return found;
    }

private Q_SLOTS:
    // Does not start the app: the table tests need no window, and fontKeys() has to store a size
    // before the start.
    void init()
    {
        freshRun();
    }

    // Runs after each data row, including those of tests that did not call startApp().
    void cleanup()
    {
        closeApp();
    }

    void keyTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Action>("action");
        // The cells must have exactly the type of their column, so a lone modifier such as
        // Qt::ShiftModifier is wrapped in Qt::KeyboardModifiers and each key is cast to int.
        const auto none = Qt::KeyboardModifiers();
        QTest::newRow("left") << int(Qt::Key_Left) << none << Action::PreviousChapter;
        QTest::newRow("right") << int(Qt::Key_Right) << none << Action::NextChapter;
        QTest::newRow("up") << int(Qt::Key_Up) << none << Action::LineUp;
        QTest::newRow("down") << int(Qt::Key_Down) << none << Action::LineDown;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << none << Action::PageUp;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << none << Action::PageDown;
        QTest::newRow("space") << int(Qt::Key_Space) << none << Action::ScreenDown;
        QTest::newRow("shift space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ShiftModifier) << Action::ScreenUp;
        QTest::newRow("home") << int(Qt::Key_Home) << none << Action::Top;
        QTest::newRow("end") << int(Qt::Key_End) << none << Action::Bottom;
        // The keypad flag says where a key sits, not that something is held down with it, so it
        // must not turn a reading key into a modified one.
        QTest::newRow("keypad right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::KeypadModifier) << Action::NextChapter;
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("ctrl f") << int(Qt::Key_F) << ctrl << Action::Find;
        QTest::newRow("ctrl c") << int(Qt::Key_C) << ctrl << Action::Copy;
        QTest::newRow("ctrl a") << int(Qt::Key_A) << ctrl << Action::SelectAll;
        QTest::newRow("ctrl =") << int(Qt::Key_Equal) << ctrl << Action::FontLarger;
        // On many layouts plus is the shifted equals key, so Ctrl with either of the two makes the
        // text larger.
        QTest::newRow("ctrl +") << int(Qt::Key_Plus) << ctrl << Action::FontLarger;
        QTest::newRow("ctrl -") << int(Qt::Key_Minus) << ctrl << Action::FontSmaller;
        QTest::newRow("ctrl 0") << int(Qt::Key_0) << ctrl << Action::FontDefault;
        // Modified reading keys and plain letters are not the reader's.
        QTest::newRow("ctrl right") << int(Qt::Key_Right) << ctrl << Action::None;
        // Alt+Left steps back through the history of places. If the table took it as
        // PreviousChapter, one press would have two meanings.
        QTest::newRow("alt left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::AltModifier) << Action::None;
        QTest::newRow("c") << int(Qt::Key_C) << none << Action::None;
        QTest::newRow("ctrl 1") << int(Qt::Key_1) << ctrl << Action::None;
    }

    void keyTable()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Action, action);
        // The event is built by hand and passed straight to the table, without being sent to a
        // widget; this is why no window is needed.
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCOMPARE(ReaderKeys::actionFor(&event), action);
    }

    void pageKeysAndFontSteps()
    {
        // The two flags say whether the list is at its top and at its bottom. PageUp looks at the
        // first and PageDown at the second; at the other end, the key keeps its own action.
        QCOMPARE(ReaderKeys::pageKeyAt(Action::PageUp, true, false), Action::PreviousChapter);
        QCOMPARE(ReaderKeys::pageKeyAt(Action::PageUp, false, true), Action::PageUp);
        QCOMPARE(ReaderKeys::pageKeyAt(Action::PageDown, false, true), Action::NextChapter);
        QCOMPARE(ReaderKeys::pageKeyAt(Action::PageDown, true, false), Action::PageDown);
        // A chapter that fits on one screen is at both ends.
        QCOMPARE(ReaderKeys::pageKeyAt(Action::PageDown, true, true), Action::NextChapter);
        // Space scrolls by a screen and does not turn the chapter, even when both flags are set;
        // that is where it differs from PageDown.
        QCOMPARE(ReaderKeys::pageKeyAt(Action::ScreenDown, true, true), Action::ScreenDown);

        // A step is 1, held within 12 to 20: 16 becomes 17, while 20 stays 20 and 12 stays 12. The
        // default is 16, whatever the size was before.
        QCOMPARE(ReaderKeys::fontSizeAfter(Action::FontLarger, 16), 17.0);
        QCOMPARE(ReaderKeys::fontSizeAfter(Action::FontLarger, 20), 20.0);
        QCOMPARE(ReaderKeys::fontSizeAfter(Action::FontSmaller, 12), 12.0);
        QCOMPARE(ReaderKeys::fontSizeAfter(Action::FontSmaller, 13), 12.0);
        QCOMPARE(ReaderKeys::fontSizeAfter(Action::FontDefault, 19), 16.0);
    }

    // Each reading key on the verse list, from a chapter and a place in it.
    void readingKeys_data()
    {
        // "from" sets the scroll position before the key, and "to" is what is expected after it.
        // For "up", "down" and "same" the new position is measured against the old one, not
        // against a fixed number.
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("from"); // top, middle, bottom
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toChapter");
        QTest::addColumn<QString>("to"); // top, bottom, up, down, same

        QTest::newRow("right: next chapter, at its top") << 1 << 1 << "middle" << int(Qt::Key_Right) << 2 << "top";
        // "same" allows for a shorter chapter: the expected position is the old one, cut to the
        // new maximum.
        QTest::newRow("left: previous chapter, place kept") << 1 << 2 << "middle" << int(Qt::Key_Left) << 1 << "same";
        QTest::newRow("left at the first chapter") << 1 << 1 << "middle" << int(Qt::Key_Left) << 1 << "same";
        // Chapter 50 is the last of book 1. The key stays there and does not run on into book 2.
        QTest::newRow("right at the last chapter") << 1 << 50 << "top" << int(Qt::Key_Right) << 50 << "same";
        QTest::newRow("page down pages") << 1 << 1 << "top" << int(Qt::Key_PageDown) << 1 << "down";
        QTest::newRow("page down at the bottom") << 1 << 1 << "bottom" << int(Qt::Key_PageDown) << 2 << "top";
        QTest::newRow("page down at the last chapter's bottom") << 1 << 50 << "bottom" << int(Qt::Key_PageDown) << 50 << "bottom";
        QTest::newRow("page up pages") << 1 << 2 << "bottom" << int(Qt::Key_PageUp) << 2 << "up";
        // Starting from 0, PageUp opens the previous chapter at its top, not at its end where the
        // text would continue backwards.
        QTest::newRow("page up at the top") << 1 << 2 << "top" << int(Qt::Key_PageUp) << 1 << "top";
        QTest::newRow("page up at the first chapter's top") << 1 << 1 << "top" << int(Qt::Key_PageUp) << 1 << "top";
        QTest::newRow("down") << 1 << 1 << "middle" << int(Qt::Key_Down) << 1 << "down";
        QTest::newRow("up") << 1 << 1 << "middle" << int(Qt::Key_Up) << 1 << "up";
        QTest::newRow("space pages") << 1 << 1 << "top" << int(Qt::Key_Space) << 1 << "down";
        QTest::newRow("space at the bottom stays") << 1 << 1 << "bottom" << int(Qt::Key_Space) << 1 << "bottom";
        QTest::newRow("home") << 1 << 1 << "middle" << int(Qt::Key_Home) << 1 << "top";
        QTest::newRow("end") << 1 << 1 << "middle" << int(Qt::Key_End) << 1 << "bottom";
    }

    void readingKeys()
    {
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, toChapter);
        QFETCH(QString, to);
        startApp();
        // The app comes up at chapter 1 of book 1 after a fresh run, so those rows need no move.
        if (book != 1 || chapter != 1)
            goTo(book, chapter);
        QVERIFY(verses()->hasFocus()); // the reader's focus is on the verses
        // Read after the chapter has loaded, because the maximum belongs to the chapter shown. The
        // middle is a whole-number half: a maximum of 1001 gives 500.
        const int start = from == QLatin1String("top") ? 0
            : from == QLatin1String("bottom")          ? verseBar()->maximum()
                                                        : verseBar()->maximum() / 2;
        verseBar()->setValue(start);

        // Created before the key is typed, so that the line logged for the key is caught.
        DebugLines log;
        type(key);
        // The key listener still logs every key.
        QVERIFY(log.contains(QKeySequence(key).toString(QKeySequence::PortableText)));
        if (toChapter != chapter)
            waitForChapter(book, toChapter);
        else
            QTest::qWait(100); // nothing may load
        // Both numbers are checked, so a chapter that was asked for but is not yet the one shown
        // would fail here.
        QCOMPARE(state()->chapterSN(), toChapter);
        QCOMPARE(state()->shownChapterSN(), toChapter);

        // Taken once for the rows that compare with it. The "top" case reads the bar again until
        // it reaches 0, since the scroll to the top may come after the load.
        const int value = verseBar()->value();
        if (to == QLatin1String("top"))
            QTRY_COMPARE_WITH_TIMEOUT(verseBar()->value(), 0, 20000);
        else if (to == QLatin1String("bottom"))
            QCOMPARE(value, verseBar()->maximum());
        else if (to == QLatin1String("down"))
            QVERIFY2(value > start, qPrintable(QStringLiteral("%1 -> %2").arg(start).arg(value)));
        else if (to == QLatin1String("up"))
            QVERIFY2(value < start, qPrintable(QStringLiteral("%1 -> %2").arg(start).arg(value)));
        else
            QCOMPARE(value, qMin(start, verseBar()->maximum()));
        // Exactly one page step, which holds because this row starts at the top with more than a
        // page below. Near the end, the bar would stop at its maximum and the difference would be
        // smaller.
        if (key == Qt::Key_PageDown && to == QLatin1String("down"))
            QCOMPARE(value - start, verseBar()->pageStep());
    }

    void selectAllAndCopy()
    {
        startApp();
        QClipboard *clipboard = QGuiApplication::clipboard();
        // A known text that shows whether anything was copied: as long as it can be read back, the
        // clipboard was not written.
        clipboard->setText(QStringLiteral("before"));
        QSignalSpy toasts(Toast::center(), &Toast::requested);

        // Nothing selected: Ctrl+C leaves the clipboard alone.
        type(Qt::Key_C, Qt::ControlModifier);
        // Gives a late copy or toast time to show up; checking at once could pass too early.
        QTest::qWait(50);
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        QCOMPARE(toasts.size(), 0);

        // Ctrl+A selects every verse of the chapter, in order, and copies nothing yet.
        DebugLines log;
        // Pressed without a release, since multi-select lasts while Ctrl is held. The release
        // comes after the A, so the test can see that the A itself ended the mode.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(state()->multiSelectMode());
        type(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!state()->multiSelectMode()); // another key ends multi-select, as always
        QVERIFY(log.contains(QStringLiteral("A")));
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
        const int rows = verses()->model()->rowCount();
        // The count, the first and the last reference together show that no verse is missing. With
        // 31 rows, the last must begin with 【创1:31】.
        QCOMPARE(state()->selectedVerses().size(), rows);
        QVERIFY(state()->selectedVerses().first().startsWith(QStringLiteral("【创1:1】")));
        QVERIFY(state()->selectedVerses().last().startsWith(QStringLiteral("【创1:%1】").arg(rows)));
        for (int row = 0; row < rows; ++row)
            QVERIFY(verses()->verseModel()->item(row).selected);
        QCOMPARE(clipboard->text(), QStringLiteral("before"));

        // Ctrl+C copies it as a click does: the strings, each with a line
        // feed, then the line and the toast.
        type(Qt::Key_C, Qt::ControlModifier);
        // The join puts line feeds between verses only, so one more is added for the last: verses
        // a and b give "a", line feed, "b", line feed.
        QCOMPARE(clipboard->text(), state()->selectedVerses().join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // The clipboard is filled by the time the key returns, but the toast may come later and is
        // waited for.
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral(" 已复制到粘贴板 "));
        QVERIFY(log.contains(QStringLiteral("copied")));

        // Clicks after it follow the click rules: a selected verse clears
        // the selection, the next click selects that verse alone.
        const QModelIndex third = verses()->model()->index(2, 0);
        // Ctrl+A may leave the third row out of view, and a click needs a point inside the
        // viewport.
        verses()->scrollTo(third);
        // The middle of the verse's own rectangle within the row, so the click lands on the verse
        // and not on space round it.
        const QPoint onThird = verses()->verseDelegate()->verseRect(verses()->visualRect(third), third).center();
        QTest::mouseClick(verses()->viewport(), Qt::LeftButton, {}, onThird);
        QVERIFY(state()->selectedVerses().isEmpty());
        QTest::mouseClick(verses()->viewport(), Qt::LeftButton, {}, onThird);
        QCOMPARE(state()->selectedVerses().size(), 1);
        // A new marker text, so the check below cannot pass on what the earlier copy left behind.
        clipboard->setText(QStringLiteral("between"));
        type(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), state()->selectedVerses().first() + QLatin1Char('\n'));
    }

    void fontKeys_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("to");
        // 16.0, not 16: the column is of type double, and an int cell would not match it.
        QTest::newRow("ctrl = up") << 16.0 << int(Qt::Key_Equal) << 17.0;
        QTest::newRow("ctrl = at the top") << 20.0 << int(Qt::Key_Equal) << 20.0;
        QTest::newRow("ctrl - down") << 16.0 << int(Qt::Key_Minus) << 15.0;
        QTest::newRow("ctrl - at the bottom") << 12.0 << int(Qt::Key_Minus) << 12.0;
        QTest::newRow("ctrl 0 back to 16") << 19.0 << int(Qt::Key_0) << 16.0;
    }

    void fontKeys()
    {
        QFETCH(double, from);
        QFETCH(int, key);
        QFETCH(double, to);
        // Written before the app starts, so the reader comes up with this size; the first check
        // after the start confirms it.
        await(Utils::spWriteData(ReaderPreferences::kFontSize, from));
        startApp();
        QCOMPARE(state()->fontSize(), from);
        type(key, Qt::ControlModifier);
        QCOMPARE(state()->fontSize(), to);
        // The delegate draws the text, so its size is checked as well as the state's.
        QCOMPARE(verses()->verseDelegate()->fontSize(), to);
        // Stored the way the settings card stores it.
        const QVariant stored = await(Utils::spReadData(ReaderPreferences::kFontSize));
        // The type matters as well as the value: a size stored as a string could still convert to
        // the right number in the next check.
        QCOMPARE(stored.typeId(), QMetaType::Double);
        QCOMPARE(stored.toDouble(), to);
        // Also from the toolbar's buttons, wherever the focus is in the reader.
        reader()->searchButton()->setFocus(Qt::TabFocusReason);
        // A second way to the same action, with the focus on a toolbar button. In the last row the
        // size is already 16, so the change shows in the other four.
        type(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(state()->fontSize(), 16.0);
    }

    void findAndEscape()
    {
        startApp();
        SearchDrawer *drawer = reader()->searchDrawer();
        // Stands for an earlier search: with text in the box, opening the drawer has something to
        // select.
        drawer->searchBox()->setText(QStringLiteral("以马内利"));
        type(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(drawer->isOpen());
        QVERIFY(drawer->searchBox()->hasFocus());
        // Typing replaces the last keyword.
        QVERIFY(drawer->searchBox()->hasSelectedText());
        // The selected keyword is replaced, giving "x"; without the selection the letter would be
        // added to the old text.
        type(Qt::Key_X);
        QCOMPARE(drawer->searchBox()->text(), QStringLiteral("x"));
        // Keys typed in the box stay there.
        type(Qt::Key_Right);
        QTest::qWait(50);
        // Right moved the cursor in the box; had it reached the reader, this would be chapter 2.
        QCOMPARE(state()->chapterSN(), 1);

        type(Qt::Key_Escape);
        QVERIFY(!drawer->isOpen());
        // The drawer counts as closed at once but may stay on screen a little longer, so its
        // visibility is waited for.
        QTRY_VERIFY(!drawer->isVisible());
        // The reader has the keys again.
        QVERIFY(verses()->hasFocus());
        type(Qt::Key_Right);
        waitForChapter(1, 2);
    }

    // Tab goes through the book columns, the chapter grid and the verses, and
    // each stop shows that it has the focus.
    void tabOrderAndVisibleFocus_data()
    {
        // The two sizes lay the reader out differently, and both the Tab order and the rings must
        // hold in each.
        QTest::addColumn<QSize>("window");
        QTest::newRow("default size") << QSize(600, 500);
        QTest::newRow("large") << QSize(1280, 800);
    }

    void tabOrderAndVisibleFocus()
    {
        QFETCH(QSize, window);
        startApp(window);
        const QColor main = Theme::colors().focusRing;
        QListView *oldBooks = body()->oldTestament()->list();
        QListView *newBooks = body()->newTestament()->list();
        ChapterGridArea *grid = body()->chapterGridArea();

        // Before the keyboard is used the verses have the focus, without a frame.
        QVERIFY(verses()->hasFocus());
        QVERIFY(!verses()->focusFrameShown());
        // The baseline for the counts further down: if the ring's colour were already in the
        // column, finding it later would prove nothing.
        QCOMPARE(pixelsOf(oldBooks->viewport(), main), 0);

        const QList<QWidget *> stops{oldBooks, newBooks, grid, verses()};
        oldBooks->setFocus(Qt::TabFocusReason);
        // Starts at 1, because the first stop was given the focus directly; each Tab must then
        // reach the next stop in the list.
        for (int i = 1; i < stops.size(); ++i) {
            type(Qt::Key_Tab);
            QVERIFY2(stops[i]->hasFocus(), qPrintable(QString::number(i)));
        }
        // Round the window (the toolbar's buttons) and back to the columns.
        for (int i = 0; i < 10 && !oldBooks->hasFocus(); ++i)
            type(Qt::Key_Tab);
        // At most ten Tabs are allowed for the toolbar, so a broken focus chain fails here and
        // does not loop forever.
        QVERIFY(oldBooks->hasFocus());
        // And back.
        verses()->setFocus(Qt::TabFocusReason);
        // Qt reports Shift+Tab as Key_Backtab with Shift, not as Key_Tab.
        type(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(grid->hasFocus());

        // Book column: a ring over the book being read.
        oldBooks->setFocus(Qt::TabFocusReason);
        QCOMPARE(oldBooks->currentIndex().row(), 0);
        QVERIFY(pixelsOf(oldBooks->viewport(), main) > 40);
        QCOMPARE(pixelsOf(newBooks->viewport(), main), 0);
        newBooks->setFocus(Qt::TabFocusReason);
        QCOMPARE(pixelsOf(oldBooks->viewport(), main), 0);
        QVERIFY(pixelsOf(newBooks->viewport(), main) > 40);

        // Chapter grid: a ring on the chapter being read.
        grid->setFocus(Qt::TabFocusReason);
        // Cells count from 0, so cell 0 is chapter 1.
        QVERIFY(body()->chapterGrid()->cursorCell() == 0);
        // The chapter being read has a ring colour of its own, so the count here uses this one and
        // not the colour looked for in the book columns.
        const QColor ring = Theme::colors().focusRingOnAccent;
        QVERIFY(pixelsOf(body()->chapterGrid(), ring) > 20);
        verses()->setFocus(Qt::TabFocusReason);
        QCOMPARE(pixelsOf(body()->chapterGrid(), ring), 0);

        // Verses: a frame in the main colour round the list.
        QVERIFY(verses()->focusFrameShown());
        // A single upright line one pixel wide would give just the height; more than that needs
        // further sides of the frame.
        QVERIFY(pixelsOf(verses()->viewport(), main) > verses()->viewport()->height());
        // A click is not the keyboard: the frame goes.
        const QModelIndex first = verses()->model()->index(0, 0);
        QTest::mouseClick(verses()->viewport(), Qt::LeftButton, {},
                          verses()->verseDelegate()->verseRect(verses()->visualRect(first), first).center());
        QVERIFY(!verses()->focusFrameShown());
    }

    void booksAndChaptersByKeyboard()
    {
        startApp();
        QListView *newBooks = body()->newTestament()->list();
        newBooks->setFocus(Qt::TabFocusReason);
        QCOMPARE(newBooks->currentIndex().row(), 0);
        type(Qt::Key_Down);
        type(Qt::Key_Down);
        QCOMPARE(newBooks->currentIndex().row(), 2);
        type(Qt::Key_Up);
        type(Qt::Key_Up);
        type(Qt::Key_Up); // at the first book the key stays with the list
        QCOMPARE(newBooks->currentIndex().row(), 0);
        // Up at the first book must not pass through to the reader, where it would scroll the
        // verses.
        QCOMPARE(verseBar()->value(), 0);
        type(Qt::Key_Down);
        type(Qt::Key_Return);
        // Rows count from 0 and the New Testament begins with book 40, so row 1 is book 41.
        waitForChapter(41, 1); // Mark
        QVERIFY(newBooks->hasFocus());
        type(Qt::Key_End);
        type(Qt::Key_Space);
        // End goes to the last row and Space opens it, as Return did before: in a book column,
        // Space does not page the verses.
        waitForChapter(66, 1);

        // ← and → are the reader's in a book column.
        type(Qt::Key_Right);
        waitForChapter(66, 2);

        // In the grid the arrows move over the chapters; Enter opens one.
        ChapterGridArea *area = body()->chapterGridArea();
        area->setFocus(Qt::TabFocusReason);
        ChapterGrid *grid = body()->chapterGrid();
        // The cursor has followed the reader to chapter 2, which is cell 1. Two steps right make
        // it 3, without opening a chapter on the way.
        QCOMPARE(grid->cursorCell(), 1);
        type(Qt::Key_Right);
        type(Qt::Key_Right);
        QCOMPARE(grid->cursorCell(), 3);
        type(Qt::Key_Home);
        QCOMPARE(grid->cursorCell(), 0);
        type(Qt::Key_Left); // nowhere to go: stays, and the chapter stays
        QCOMPARE(grid->cursorCell(), 0);
        // Needed for the next step: with all 22 chapters in one row, there would be nothing below
        // cell 0. With 10 columns, Down goes from cell 0 to cell 10.
        QVERIFY(grid->columns() < 22);
        type(Qt::Key_Down);
        QCOMPARE(grid->cursorCell(), grid->columns());
        type(Qt::Key_Up);
        QCOMPARE(grid->cursorCell(), 0);
        type(Qt::Key_End);
        // The last of 22 cells is 21, and Enter on it opens chapter 22.
        QCOMPARE(grid->cursorCell(), 21);
        type(Qt::Key_Enter);
        waitForChapter(66, 22);
        QCOMPARE(state()->chapterSN(), 22);
    }
};

// Creates a full QApplication, which the windows and the focus handling here need; a main without
// a GUI would not do.
QTEST_MAIN(TestReaderKeys)
#include "tst_reader_keys.moc"
