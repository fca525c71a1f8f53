// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/theme.h"
#include "shell/app_bar.h"
#include "app/home_page.h"
#include "app/my_app.h"
#include "shell/toast.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/book_column.h"
#include "bible/chapter_grid.h"
#include "bible/reader_body.h"
#include "bible/reader_settings_dialog.h"
#include "bible/search_drawer.h"
#include "bible/search_results_view.h"
#include "bible/verse_list_view.h"
#include "reader_fixture.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>

// The reader screen driven as a user would, offscreen, on the real database.
class TestReaderScreen : public QObject, public ReaderFixture
{
    Q_OBJECT

    void startApp(const QString &asset)
    {
        BibleDatabase::setAssetPath(asset);
        openApp();
    }

private:
    // The colour a chapter button is drawn in, beside its text.
    static QColor drawnIn(QPushButton *button)
    {
        const QImage image = button->grab().toImage();
        return image.pixelColor(2, image.height() / 2);
    }

private Q_SLOTS:
    void init()
    {
        freshRun();
    }

    void cleanup()
    {
        closeApp();
    }

    void showsAnIndicatorUntilTheBooksArrive()
    {
        BibleDatabase::setAssetPath(m_dir->filePath(QStringLiteral("missing.db")));
        m_app = std::make_unique<MyApp>();
        m_app->resize(800, 700);
        m_app->show();
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        reader()->start();
        QVERIFY(reader()->isLoading());
        // The state's failure reaches the user as the toast.
        QTRY_COMPARE_WITH_TIMEOUT(toasts.size(), 1, 10000);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("数据读取出错，请稍后重试"));
        QTest::qWait(200);
        QVERIFY(reader()->isLoading()); // no books, ever
        QCOMPARE(toasts.size(), 1);
        // The toolbar works meanwhile.
        reader()->searchButton()->click();
        QVERIFY(reader()->searchDrawer()->isOpen());
        reader()->searchDrawer()->close();
        reader()->settingsButton()->click();
        QVERIFY(reader()->settingsDialog());
        reader()->settingsDialog()->closeButton()->click();
        QTRY_VERIFY(!reader()->settingsDialog());
    }

    void bookColumnsSplitAtThirtyNine()
    {
        startApp(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        QListView *oldList = body()->oldTestament()->list();
        QListView *newList = body()->newTestament()->list();
        QCOMPARE(oldList->model()->rowCount(), 39);
        QCOMPARE(newList->model()->rowCount(), 27);
        QCOMPARE(oldList->model()->index(38, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("玛拉基书"));
        QCOMPARE(newList->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("马太福音"));

        // A book click goes to its first chapter.
        QTest::mouseClick(newList->viewport(), Qt::LeftButton, {}, newList->visualRect(newList->model()->index(0, 0)).center());
        waitForChapter(40, 1);
        QCOMPARE(body()->bookName()->text(), QStringLiteral("马太福音"));
        QCOMPARE(body()->chapterGrid()->count(), 28);

        // A chapter click loads that chapter.
        QTest::mouseClick(body()->chapterGrid(), Qt::LeftButton, {}, body()->chapterGrid()->cellRect(4).center());
        waitForChapter(40, 5);
        QCOMPARE(body()->chapterGrid()->selected(), 5);
    }

    // The window wears no style sheet: every widget of the reader's screen is
    // sized and drawn by the plain style (a sheet above it would route them
    // all through the style-sheet style, at a cost at every start), while
    // the overlays over it still take their look from the sheet.
    void theReadersScreenRunsUnderThePlainStyle()
    {
        startApp(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        QVERIFY(m_app->styleSheet().isEmpty());
        const QList<QWidget *> widgets = m_app->findChildren<QWidget *>();
        QVERIFY(widgets.size() > 20);
        for (QWidget *widget : widgets) {
            if (widget->isVisible())
                QVERIFY2(widget->style() == QApplication::style(), widget->metaObject()->className());
        }
        QCOMPARE(body()->bookName()->palette().color(QPalette::WindowText), QColor(0x66, 0x66, 0x66));

        reader()->settingsButton()->click();
        QVERIFY(reader()->settingsDialog());
        QVERIFY(reader()->settingsDialog()->style() != QApplication::style());
        reader()->searchButton()->click();
        QVERIFY(reader()->searchDrawer()->style() != QApplication::style());
    }

    void chapterButtonsStayInTheBook()
    {
        const QColor kGrey(0xAA, 0xAA, 0xAA);
        const QColor kBlue = Theme::colors().accent;
        startApp(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        QPushButton *previous = body()->previousButton();
        QPushButton *next = body()->nextButton();
        QCOMPARE(drawnIn(previous), kGrey);
        previous->click();
        QTest::qWait(100);
        QCOMPARE(state()->chapterSN(), 1);

        // "下一章" scrolls back to the top once its chapter is there.
        verses()->verticalScrollBar()->setValue(verses()->verticalScrollBar()->maximum());
        QVERIFY(verses()->verticalScrollBar()->value() > 0);
        next->click();
        waitForChapter(1, 2);
        QTRY_COMPARE_WITH_TIMEOUT(verses()->verticalScrollBar()->value(), 0, 20000);
        QCOMPARE(drawnIn(previous), kBlue);

        // "上一章" does not scroll.
        QTest::qWait(600); // the end of the 500 ms scroll
        verses()->verticalScrollBar()->setValue(40);
        previous->click();
        waitForChapter(1, 1);
        QTest::qWait(600);
        QCOMPARE(verses()->verticalScrollBar()->value(), 40);

        // A book of one chapter: two grey buttons that do nothing.
        reader()->selectBook(30); // Obadiah
        waitForChapter(31, 1);
        QCOMPARE(body()->chapterGrid()->count(), 1);
        QCOMPARE(drawnIn(next), kGrey);
        QCOMPARE(drawnIn(previous), kGrey);
        next->click();
        previous->click();
        QTest::qWait(100);
        QCOMPARE(state()->volumeSN(), 31);
        QCOMPARE(state()->chapterSN(), 1);
    }

    void clickingVersesSelectsAndCopies()
    {
        startApp(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        DebugLines log;
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));

        clickVerse(0);
        const QString v1 = QStringLiteral("【创1:1】起初，\u3000神创造天地。");
        QCOMPARE(state()->selectedVerses(), QStringList{v1});
        QCOMPARE(clipboard->text(), v1 + QLatin1Char('\n'));
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral(" 已复制到粘贴板 "));
        QVERIFY(log.contains(QStringLiteral("copied")));
        QVERIFY(verses()->verseModel()->item(0).selected);

        // The same verse again: nothing selected, clipboard kept, no toast.
        clickVerse(0);
        QVERIFY(state()->selectedVerses().isEmpty());
        QTest::qWait(50);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(clipboard->text(), v1 + QLatin1Char('\n'));

        // Control held: verses are collected in verse order.
        QTest::keyPress(body(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(state()->multiSelectMode());
        clickVerse(4);
        clickVerse(1);
        QCOMPARE(state()->selectedVerses().size(), 2);
        QVERIFY(state()->selectedVerses()[0].startsWith(QStringLiteral("【创1:2】")));
        QVERIFY(state()->selectedVerses()[1].startsWith(QStringLiteral("【创1:5】")));
        QCOMPARE(clipboard->text(), state()->selectedVerses().join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QTest::keyRelease(body(), Qt::Key_Control);
        QVERIFY(!state()->multiSelectMode());

        // Typing in the search box takes the focus; a verse click gives it back.
        reader()->openSearch();
        QTest::keyClicks(reader()->searchDrawer()->searchBox(), QStringLiteral("x"));
        reader()->searchDrawer()->close();
        QTRY_VERIFY(!reader()->searchDrawer()->isVisible());
        clickVerse(2);
        QVERIFY(body()->hasReaderFocus());
        QCOMPARE(state()->selectedVerses().size(), 1); // not in multi-select any more
    }

    void selectionSurvivesNavigation()
    {
        startApp(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        reader()->selectChapter(3);
        waitForChapter(1, 3);
        clickVerse(2);
        reader()->selectChapter(4);
        waitForChapter(1, 4);
        QVERIFY(!verses()->verseModel()->item(2).selected);
        reader()->selectChapter(3);
        waitForChapter(1, 3);
        QVERIFY(verses()->verseModel()->item(2).selected);
    }

    void sectionTitlesStandAboveTheirVerse()
    {
        startApp(qEnvironmentVariable("PELMORA_TEST_DATA") + QStringLiteral("/bible_titles.db"));
        const VerseListModel *model = verses()->verseModel();
        QCOMPARE(model->item(0).title, QStringLiteral("起初的创造"));
        QCOMPARE(model->item(25).title, QStringLiteral("按着形像造人")); // the later of two titles
        QVERIFY(model->item(1).title.isEmpty());
        const QModelIndex first = model->index(0, 0);
        QVERIFY(verses()->verseDelegate()->verseRect(verses()->visualRect(first), first).top()
                > verses()->visualRect(first).top() + 10);
    }

    void searchDrawerSubmitsAndSplitsClicks()
    {
        startApp(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        DebugLines log;
        SearchDrawer *drawer = reader()->searchDrawer();
        reader()->searchButton()->click();
        QVERIFY(drawer->isOpen());

        // Enter, with blanks around the keyword (an ideographic space among them).
        drawer->searchBox()->setText(QStringLiteral("  以马内利\u3000"));
        QTest::keyClick(drawer->searchBox(), Qt::Key_Return);
        QTRY_COMPARE(drawer->results()->model()->rowCount(), 3);
        QCOMPARE(state()->keyword(), QStringLiteral("以马内利"));
        QCOMPARE(drawer->results()->model()->index(0, 0).data().toString().left(7), QStringLiteral("赛 7:14 "));

        // A blank box changes nothing.
        drawer->searchBox()->setText(QStringLiteral("   "));
        drawer->magnifier()->click();
        QTest::qWait(100);
        QCOMPARE(drawer->results()->model()->rowCount(), 3);
        QCOMPARE(state()->highlightWords().first().first, QStringLiteral("以马内利"));

        // The magnifier submits too.
        drawer->searchBox()->setText(QStringLiteral(" 耶稣基督的家谱 "));
        drawer->magnifier()->click();
        QTRY_COMPARE(drawer->results()->model()->rowCount(), 1);

        auto *results = drawer->results();
        QTRY_VERIFY(results->visualRect(results->model()->index(0, 0)).isValid());
        const QRect row = results->visualRect(results->model()->index(0, 0));
        QPoint onKeyword, onPrefix, onPlain;
        for (int x = row.left() + 1; x < row.right(); ++x) {
            for (int y = row.top() + 7; y < row.bottom(); y += 2) {
                const int tag = results->tagAt(QPoint(x, y));
                if (tag == 0 && onKeyword.isNull())
                    onKeyword = QPoint(x, y);
                else if (tag == SearchRow::kPrefixTag && onPrefix.isNull())
                    onPrefix = QPoint(x, y);
            }
        }
        onPlain = QPoint(row.right() - 4, row.center().y());
        QVERIFY(!onKeyword.isNull());
        QVERIFY(!onPrefix.isNull());
        QCOMPARE(results->tagAt(onPlain), -1);

        // The red keyword and the prefix run their own actions only.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, onKeyword);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, onPrefix);
        QTest::qWait(100);
        QCOMPARE(state()->volumeSN(), 1);
        QVERIFY(log.contains(QStringLiteral("keyword clicked")));

        // Anywhere else moves the reader; the drawer stays open.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, onPlain);
        waitForChapter(40, 1);
        QVERIFY(drawer->isOpen());
        QCOMPARE(verses()->verticalScrollBar()->value(), 0);

        // A click beside the panel closes it.
        QTest::mouseClick(drawer, Qt::LeftButton, {}, QPoint(5, 100));
        QTRY_VERIFY(!drawer->isVisible());
    }

    // A book of many chapters: the grid keeps to its share of the body and
    // scrolls inside it; the last chapter can be reached with the mouse.
    void chapterGridScrollsInItsBox_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("default size") << QSize(600, 500) << true;
        QTest::newRow("large: the whole grid fits") << QSize(1200, 900) << false;
    }

    void chapterGridScrollsInItsBox()
    {
        QFETCH(QSize, window);
        QFETCH(bool, scrolls);
        startApp(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        m_app->resize(window);
        ChapterGridArea *area = body()->chapterGridArea();
        ChapterGrid *grid = body()->chapterGrid();

        // A book of few chapters looks as it always did: the whole grid, no scroll bar.
        reader()->selectBook(7); // Ruth
        waitForChapter(8, 1);
        QTRY_COMPARE(area->height(), grid->heightForWidth(area->width()));
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        QCOMPARE(grid->width(), area->width());

        // Psalms, chosen with the mouse.
        QListView *books = body()->oldTestament()->list();
        const QModelIndex psalms = books->model()->index(18, 0);
        books->scrollTo(psalms);
        QTest::mouseClick(books->viewport(), Qt::LeftButton, {}, books->visualRect(psalms).center());
        waitForChapter(19, 1);
        const auto cellInView = [&](int chapter) {
            const QRect cell = grid->cellRect(chapter - 1);
            return area->viewport()->rect().contains(QRect(grid->mapTo(area->viewport(), cell.topLeft()), cell.size()));
        };
        if (!scrolls) {
            QTRY_COMPARE(area->height(), grid->heightForWidth(area->width()));
            QCOMPARE(area->verticalScrollBar()->maximum(), 0);
            QVERIFY(cellInView(1) && cellInView(150));
            return;
        }
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY2(area->height() <= body()->height() * ReaderBody::kGridHeightShare + 1,
                 qPrintable(QStringLiteral("grid box %1 of a body %2").arg(area->height()).arg(body()->height())));
        QVERIFY(verses()->height() >= area->height()); // the verse list keeps the rest
        QCOMPARE(grid->height(), grid->heightForWidth(grid->width()));

        // The wheel and the keys scroll the box.
        QWheelEvent wheel(QPointF(10, 10), area->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        QVERIFY(area->verticalScrollBar()->value() > 0);
        area->setFocus();
        const int afterWheel = area->verticalScrollBar()->value();
        QTest::keyClick(area, Qt::Key_PageDown);
        QVERIFY(area->verticalScrollBar()->value() > afterWheel);
        QTest::keyClick(area, Qt::Key_Control); // other keys still reach the reader's key listener
        QVERIFY(!state()->multiSelectMode());
        QTest::keyPress(area, Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(state()->multiSelectMode());
        QTest::keyRelease(area, Qt::Key_Control);
        QVERIFY(!state()->multiSelectMode());

        // The scroll bar's end shows chapter 150 whole; a click on it loads it.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QVERIFY(cellInView(150));
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(149).center());
        waitForChapter(19, 150);
        clickVerse(0);
        QVERIFY2(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("【诗150:1】")),
                 qPrintable(QGuiApplication::clipboard()->text().left(20)));

        // Whatever changes the chapter brings its cell into view.
        area->verticalScrollBar()->setValue(0);
        body()->previousButton()->click();
        waitForChapter(19, 149);
        QTRY_VERIFY(cellInView(149));
        area->verticalScrollBar()->setValue(0);
        body()->nextButton()->click();
        waitForChapter(19, 150);
        QTRY_VERIFY(cellInView(150));
        reader()->selectChapter(75);
        waitForChapter(19, 75);
        QTRY_VERIFY(cellInView(75));
        // And so does a change of the box's size.
        m_app->resize(window + QSize(0, 120));
        QTRY_VERIFY(area->height() > 0 && cellInView(75));
    }

    // Each result row is exactly as high as the text it paints, at every font
    // size and width: nothing reaches into the next row, no row has a blank line.
    void searchRowsAreAsHighAsTheirText()
    {
        startApp(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        m_app->resize(600, 500);
        SearchDrawer *drawer = reader()->searchDrawer();
        reader()->searchButton()->click();
        drawer->searchBox()->setText(QStringLiteral("大卫"));
        QTest::keyClick(drawer->searchBox(), Qt::Key_Return);
        SearchResultsView *results = drawer->results();
        QTRY_VERIFY_WITH_TIMEOUT(results->model()->rowCount() > 500, 10000);
        const int rows = results->model()->rowCount();

        const auto checkEveryRow = [&](int fontSize) {
            // Wait for the rows below the first screen to be measured (they
            // have estimated heights until then) and laid out.
            QTRY_VERIFY_WITH_TIMEOUT(results->allRowsMeasured(), 20000);
            QFont font;
            font.setPixelSize(fontSize);
            const int lineHeight = QFontMetrics(font).height();
            const int width = results->viewport()->width();
            QImage image(width, 10, QImage::Format_RGB32);
            for (int row = 0; row < rows; ++row) {
                const QModelIndex index = results->model()->index(row, 0);
                const QRect rect = results->visualRect(index);
                if (image.height() != rect.height() + 2 * lineHeight)
                    image = QImage(width, rect.height() + 2 * lineHeight, QImage::Format_RGB32);
                image.fill(Qt::white);
                QStyleOptionViewItem option;
                option.rect = QRect(0, 0, rect.width(), rect.height());
                {
                    QPainter painter(&image);
                    results->itemDelegate()->paint(&painter, option, index);
                }
                int lowest = -1;
                for (int y = image.height() - 1; y >= 0 && lowest < 0; --y) {
                    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                    for (int x = 0; x < width; ++x) {
                        if (qGray(line[x]) < 160) {
                            lowest = y;
                            break;
                        }
                    }
                }
                const QString where = QStringLiteral("size %1, row %2 (%3 high): ink down to %4")
                                          .arg(fontSize).arg(row).arg(rect.height()).arg(lowest);
                QVERIFY2(lowest >= 0 && lowest < rect.height(), qPrintable(where));
                QVERIFY2(lowest >= rect.height() - lineHeight, qPrintable(where));
            }
        };

        for (int size = 12; size <= 20; ++size) {
            state()->setFontSize(size);
            checkEveryRow(size);
        }
        // The viewport widens when the scroll bar goes: the rows are measured again.
        const int before = results->viewport()->width();
        results->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QTRY_VERIFY(results->viewport()->width() > before);
        checkEveryRow(20);
    }

    void settingsApplyOrDrop()
    {
        startApp(qEnvironmentVariable("PELMORA_TEST_DATA") + QStringLiteral("/bible_titles.db"));
        reader()->settingsButton()->click();
        ReaderSettingsDialog *dialog = reader()->settingsDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->label()->text(), QStringLiteral("字号：16.0"));
        QCOMPARE(dialog->slider()->value(), 16);
        QCOMPARE(dialog->slider()->minimum(), 12);
        QCOMPARE(dialog->slider()->maximum(), 20);
        QCOMPARE(QFontInfo(dialog->sample()->font()).pixelSize(), 16);
        QCOMPARE(dialog->sample()->text(), QStringLiteral("起初，  神创造天地。"));

        // Dragging follows in the dialog only; the close button drops it.
        dialog->slider()->setValue(12);
        QCOMPARE(dialog->label()->text(), QStringLiteral("字号：12.0"));
        QCOMPARE(QFontInfo(dialog->sample()->font()).pixelSize(), 12);
        QCOMPARE(verses()->verseDelegate()->fontSize(), 16.0);
        dialog->closeButton()->click();
        QTRY_VERIFY(!reader()->settingsDialog());
        QCOMPARE(state()->fontSize(), 16.0);

        reader()->settingsButton()->click();
        dialog = reader()->settingsDialog();
        QCOMPARE(dialog->label()->text(), QStringLiteral("字号：16.0"));
        dialog->slider()->setValue(18);
        dialog->confirmButton()->click();
        QTRY_VERIFY(!reader()->settingsDialog());
        QCOMPARE(state()->fontSize(), 18.0);
        QCOMPARE(verses()->verseDelegate()->fontSize(), 18.0);
        const QVariant stored = await(Utils::spReadData(QStringLiteral("fontSize")));
        QCOMPARE(stored.typeId(), QMetaType::Double);
        QCOMPARE(stored.toDouble(), 18.0);

        // The next start reads it back.
        closeApp();
        PreferenceStore::instance().reset();
        PreferenceStore::instance().setFilePath(m_dir->filePath(QStringLiteral("preferences.conf")));
        startApp(qEnvironmentVariable("PELMORA_TEST_DATA") + QStringLiteral("/bible_titles.db"));
        QCOMPARE(state()->fontSize(), 18.0);
    }
};

QTEST_MAIN(TestReaderScreen)
#include "tst_reader_screen.moc"
