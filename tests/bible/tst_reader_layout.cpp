// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's screen as it settles at the window sizes people use: the book
// being read shows in its column, the chapter being read in its grid through
// resizes, and the chapter numbers keep clear of their cells' borders. The
// text size grows the names, numbers and chips with the verses, and the
// screen still shows whole at 600 × 500.

#include "bible/book_column.h"
#include "bible/chapter_grid.h"
#include "bible/reader_settings_dialog.h"
#include "bible/search_scope.h"
#include "bible/search_results_view.h"
#include "shell/theme.h"
#include "layout_check.h"
#include "reader_fixture.h"
#include "test_support.h"
#include "utils/detached_task.h"
#include "utils/text_scale.h"

#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QToolButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

class TestReaderLayout : public QObject, ReaderFixture
{
    Q_OBJECT

    void startApp(QSize size)
    {
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        openApp(size);
    }

    // The entry of a book (0-based place in the book list) shows from top
    // to bottom in its column.
    bool bookInView(BookColumn *column, int entry, int first) const
    {
        QListView *list = column->list();
        const QRect rect = list->visualRect(list->model()->index(entry - first, 0));
        return rect.isValid() && rect.top() >= 0 && rect.bottom() < list->viewport()->height();
    }

    bool chapterInView(int chapter) const
    {
        ChapterGridArea *area = body()->chapterGridArea();
        ChapterGrid *grid = body()->chapterGrid();
        const QRect cell = grid->cellRect(chapter - 1);
        return area->viewport()->rect().contains(QRect(grid->mapTo(area->viewport(), cell.topLeft()), cell.size()));
    }

private Q_SLOTS:
    void init() { freshRun(); }
    void cleanup() { closeApp(); }

    // The column scrolls to the book whenever it changes: a book chosen
    // elsewhere (the search, the state), and the book the reader resumes at.
    void theCurrentBookShowsInItsColumn()
    {
        startApp(QSize(600, 500));
        reader()->selectBook(18); // 诗篇
        waitForChapter(19, 1);
        QTRY_VERIFY(bookInView(body()->oldTestament(), 18, 0));
        reader()->selectBook(65); // 启示录
        waitForChapter(66, 1);
        QTRY_VERIFY(bookInView(body()->newTestament(), 65, 39));
        reader()->selectBook(0);
        waitForChapter(1, 1);
        QTRY_VERIFY(bookInView(body()->oldTestament(), 0, 0));

        // Resuming at Psalms.
        reader()->selectBook(18);
        waitForChapter(19, 1);
        closeApp();
        startApp(QSize(600, 500));
        waitForChapter(19, 1);
        QTRY_VERIFY(bookInView(body()->oldTestament(), 18, 0));
    }

    // Shrinking or growing the window keeps the chapter being read in view.
    void theCurrentChapterStaysInViewThroughResizes()
    {
        startApp(QSize(1280, 800));
        reader()->selectBook(18);
        waitForChapter(19, 1);
        reader()->selectChapter(120);
        waitForChapter(19, 120);
        for (const QSize &size : {QSize(600, 500), QSize(1000, 700), QSize(600, 600), QSize(700, 500), QSize(1600, 1000),
                                  QSize(600, 500)}) {
            m_app->resize(size);
            QTRY_VERIFY2(chapterInView(120), qPrintable(QStringLiteral("at %1×%2").arg(size.width()).arg(size.height())));
        }
    }

    // Psalms' three-digit numbers at the narrow cells of a scrolling grid:
    // 3 pixels beside each number's ink and the border stay clear.
    void chapterNumbersKeepClearOfTheirBorders_data()
    {
        QTest::addColumn<QSize>("window");
        for (const int width : {600, 620, 650, 700, 800})
            QTest::addRow("%d×500", width) << QSize(width, 500);
    }

    void chapterNumbersKeepClearOfTheirBorders()
    {
        QFETCH(QSize, window);
        startApp(window);
        reader()->selectBook(18);
        waitForChapter(19, 1);
        ChapterGrid *grid = body()->chapterGrid();
        QTRY_VERIFY(grid->width() > 0 && grid->height() == grid->heightForWidth(grid->width()));
        const QImage image = grid->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        for (int chapter = 2; chapter <= 150; ++chapter) {
            const QRect cell = grid->cellRect(chapter - 1);
            // Inside the border (1 pixel, blurred over a second one at
            // fractional places), the padding before the number.
            for (int y = cell.top() + 3; y <= cell.bottom() - 3; ++y) {
                for (const int x : {cell.left() + 2, cell.left() + 3, cell.right() - 3, cell.right() - 2}) {
                    const QColor pixel = image.pixelColor(QPoint(x, y) * ratio);
                    // White, or within a faint edge of a glyph's smoothing.
                    QVERIFY2(pixel.red() >= 0xF0, qPrintable(QStringLiteral("chapter %1 at %2,%3 is %4 in a %5 wide cell")
                                                                        .arg(chapter)
                                                                        .arg(x - cell.left())
                                                                        .arg(y - cell.top())
                                                                        .arg(pixel.name())
                                                                        .arg(cell.width())));
                }
            }
        }
    }

    // A keyword that matches every verse gives the longest counts: each
    // chip shows its whole text inside the panel, the row wrapping.
    void scopeChipsShowTheirWholeText_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("%") << QStringLiteral("%");
        QTest::newRow("_") << QStringLiteral("_");
    }

    void scopeChipsShowTheirWholeText()
    {
        QFETCH(QString, keyword);
        startApp(QSize(600, 500));
        drawer()->open();
        await(state()->search(keyword));
        QPushButton *all = drawer()->scopeChip(SearchScope::All);
        QTRY_VERIFY(all->isVisible() && all->text().size() > 5);
        QWidget *panel = drawer()->panel();
        for (const SearchScope scope : SearchScopes::kAll) {
            QPushButton *chip = drawer()->scopeChip(scope);
            QTRY_VERIFY2(chip->width() >= chip->sizeHint().width(), qPrintable(chip->text()));
            const QRect inPanel(chip->mapTo(panel, QPoint(0, 0)), chip->size());
            QVERIFY2(panel->rect().adjusted(10, 0, -10, 0).contains(inPanel), qPrintable(chip->text()));
            QVERIFY(chip->isVisible());
        }
        // The results start below the chips.
        const QPushButton *last = drawer()->scopeChip(SearchScopes::kAll.back());
        QWidget *results = drawer()->findChild<QWidget *>(QStringLiteral("searchResults"));
        QVERIFY(results);
        QVERIFY(last->mapTo(panel, QPoint(0, last->height())).y() <= results->mapTo(panel, QPoint(0, 0)).y());
    }

    // The hover shade follows the row under a still pointer as the wheel
    // scrolls the verses, into gaps between rows too.
    void theHoverShadeFollowsTheRowUnderThePointerAfterAScroll()
    {
        startApp(QSize(600, 500));
        reader()->selectBook(18);
        waitForChapter(19, 1);
        reader()->selectChapter(119);
        waitForChapter(19, 119);
        VerseListView *list = verses();
        QWidget *viewport = list->viewport();
        const auto rowUnder = [list](const QPoint &pos) {
            const QModelIndex index = list->indexAt(pos);
            if (!index.isValid())
                return -1;
            return list->verseDelegate()->verseRect(list->visualRect(index), index).contains(pos) ? index.row() : -1;
        };
        const QPoint pointer(viewport->width() / 2, viewport->height() / 3);
        // Straight to the viewport: the window system's enter and leave
        // events for a synthetic pointer are no part of this.
        QMouseEvent move(QEvent::MouseMove, QPointF(pointer), viewport->mapToGlobal(QPointF(pointer)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QCOMPARE(list->hoveredRow(), rowUnder(pointer));
        QVERIFY(list->hoveredRow() >= 0);
        for (int step = 0; step < 12; ++step) {
            const int before = list->verticalScrollBar()->value();
            QWheelEvent wheel(pointer, viewport->mapToGlobal(QPointF(pointer)), QPoint(), QPoint(0, -40), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QVERIFY(list->verticalScrollBar()->value() > before);
            QCOMPARE(list->hoveredRow(), rowUnder(pointer));
        }
    }

    // The focus frame marks keyboard use only: focus from a mouse press, a
    // held Ctrl for picking verses and a copy shortcut draw none; the keys
    // that move about and Tab do.
    void theFocusFrameShowsOnlyForKeyboardUse()
    {
        startApp(QSize(600, 500));
        VerseListView *list = verses();
        clickVerse(0);
        QTRY_VERIFY(list->hasFocus());
        QVERIFY(!list->focusFrameShown());
        QTest::keyPress(list, Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(!list->focusFrameShown());
        QTest::keyRelease(list, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!list->focusFrameShown());
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(list->focusFrameShown());
        clickVerse(1);
        QVERIFY(!list->focusFrameShown());
        body()->oldTestament()->list()->setFocus(Qt::TabFocusReason);
        list->setFocus(Qt::TabFocusReason);
        QVERIFY(list->focusFrameShown());
        body()->oldTestament()->list()->setFocus(Qt::TabFocusReason);
        list->setFocus(Qt::MouseFocusReason);
        QVERIFY(!list->focusFrameShown());
    }

    // The text size grows the book names, the chapter numbers and the chips
    // by the reader's size over its default, held to 1 … 1.25: the columns'
    // width, the entries' height and the cells' width limit grow with them;
    // the spacings and the cells' shape stay, and at the default size all is
    // as it always was (columns 60 wide, entries 40 high, cells at most 30
    // wide). At the
    // largest size nothing is cut off or laid over at 600 × 500: the body,
    // the search drawer with its results and chips, the settings card.
    void theTextSizeGrowsTheNamesAndTheScreenStillFits_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("factor");
        QTest::newRow("12: the default look") << 12.0 << 1.0;
        QTest::newRow("16: default") << 16.0 << 1.0;
        QTest::newRow("18") << 18.0 << 1.125;
        QTest::newRow("20: largest") << 20.0 << 1.25;
    }

    void theTextSizeGrowsTheNamesAndTheScreenStillFits()
    {
        QFETCH(double, size);
        QFETCH(double, factor);
        startApp(QSize(600, 500));
        Async::detach(state()->goToChapter(52, 1)); // 帖撒罗尼迦前书, in the longer column
        waitForChapter(52, 1);
        QListView *oldBooks = body()->oldTestament()->list();
        oldBooks->setFocus(Qt::TabFocusReason);
        oldBooks->setCurrentIndex(oldBooks->model()->index(17, 0));
        state()->setFontSize(size);
        QCOMPARE(TextScale::factor(), factor);
        QCoreApplication::processEvents();
        QCOMPARE(oldBooks->currentIndex().row(), 17); // the keyboard's ring stays on its book

        for (BookColumn *column : {body()->oldTestament(), body()->newTestament()}) {
            QCOMPARE(column->width(), qRound(BookColumn::kWidth * factor));
            QCOMPARE(column->entryHeight(), qRound(40 * factor));
            const QListView *list = column->list();
            const QRect first = list->visualRect(list->model()->index(0, 0));
            const QRect second = list->visualRect(list->model()->index(1, 0));
            QCOMPARE(second.top() - first.top(), column->entryHeight() + 4);
        }
        QCOMPARE(body()->bookName()->font().pixelSize(), qRound(15 * factor));

        ChapterGrid *grid = body()->chapterGrid();
        const ChapterGridLayout cells = grid->layoutForWidth(grid->width());
        const double width = grid->width();
        QCOMPARE(cells.columns, std::max(1, int(std::ceil(width / (30 * factor + 6)))));
        QCOMPARE(cells.cellWidth, (width - 6 * (cells.columns - 1)) / cells.columns);
        QVERIFY(cells.cellWidth <= 30 * factor);
        QCOMPARE(cells.cellHeight, cells.cellWidth / 1.25);

        reader()->searchButton()->click();
        drawer()->searchBox()->setText(QStringLiteral("耶稣"));
        QTest::keyClick(drawer()->searchBox(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(drawer()->results()->model()->rowCount() > 100, 10000);
        QPushButton *chip = drawer()->scopeChip(SearchScope::All);
        QTRY_VERIFY(chip->isVisible());
        QCOMPARE(QFontInfo(chip->font()).pixelSize(), qRound(12 * factor));
        QVERIFY(chip->width() >= chip->sizeHint().width());
        // (Once the drawer has slid in: on its way it stands part-way out.)
        QStringList faults;
        QTRY_VERIFY2((faults = LayoutCheck::faults(m_app.get())).isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Another scheme's sheet sizes the chips the same.
        Theme::setScheme(Theme::Scheme::Dark);
        const auto standard = qScopeGuard([] { Theme::setScheme(Theme::Scheme::Standard); });
        QCOMPARE(QFontInfo(chip->font()).pixelSize(), qRound(12 * factor));
        drawer()->close();

        reader()->settingsButton()->click();
        QVERIFY(reader()->settingsDialog());
        QTRY_VERIFY2((faults = LayoutCheck::faults(m_app.get())).isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Enter presses 确定 wherever the focus is on the settings card; the rows
    // under the sample verse stay where they are while the slider moves.
    void theSettingsCardTakesEnterAndHoldsStill()
    {
        startApp(QSize(600, 500));
        reader()->settingsButton()->click();
        ReaderSettingsDialog *dialog = reader()->settingsDialog();
        QVERIFY(dialog);
        const auto rowsBelow = [dialog] {
            QList<int> tops;
            for (QWidget *row : std::initializer_list<QWidget *>{dialog->scriptButton(Script::Simplified),
                                                                 dialog->themeButton(Theme::Scheme::Standard),
                                                                 dialog->resumeBox()})
                tops.append(row->mapTo(dialog->card(), QPoint(0, 0)).y());
            return tops;
        };
        QCoreApplication::processEvents();
        const QList<int> start = rowsBelow();
        for (int size = 12; size <= 20; ++size) {
            dialog->slider()->setValue(size);
            QCoreApplication::processEvents(); // the layouts' requests
            QCoreApplication::processEvents();
            QCOMPARE(rowsBelow(), start);
        }
        dialog->slider()->setValue(18);
        QTRY_VERIFY(dialog->slider()->hasFocus());
        QTest::keyClick(dialog->slider(), Qt::Key_Return);
        QTRY_VERIFY(!reader()->settingsDialog());
        QCOMPARE(state()->fontSize(), 18.0);

        // From the check box, with the keypad's Enter.
        reader()->settingsButton()->click();
        dialog = reader()->settingsDialog();
        dialog->slider()->setValue(14);
        dialog->resumeBox()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog->resumeBox(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(!reader()->settingsDialog());
        QCOMPARE(state()->fontSize(), 14.0);
    }
};

QTEST_MAIN(TestReaderLayout)
#include "tst_reader_layout.moc"
