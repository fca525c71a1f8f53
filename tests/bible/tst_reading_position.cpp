// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/home_page.h"
#include "app/my_app.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/reader_body.h"
#include "bible/reader_preferences.h"
#include "bible/reader_settings_dialog.h"
#include "bible/reading_position.h"
#include "bible/verse_list_view.h"
#include "reader_fixture.h"
#include "test_support.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <limits>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<ReadingPosition>)

namespace {

QString positionText(qint64 book, qint64 chapter, qint64 verse, int format = ReadingPosition::kFormat)
{
    return QStringLiteral(R"({"format":%1,"volumeSN":%2,"chapterSN":%3,"verseSN":%4})")
        .arg(format).arg(book).arg(chapter).arg(verse);
}

// At the first paint of the verse list that shows rows: which rows were
// measured, and the rows at the top and the bottom of the viewport.
class FirstVersePaint : public QObject
{
public:
    FirstVersePaint() { qApp->installEventFilter(this); }

    int measuredFrom = -1;
    int measuredRows = -1;
    int topRow = -1;
    int bottomRow = -1;
    qint64 topVerse = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *view = watched->parent() ? qobject_cast<VerseListView *>(watched->parent()) : nullptr;
        if (event->type() != QEvent::Paint || !view || watched != view->viewport() || view->verseModel()->rowCount() == 0)
            return false;
        qApp->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event); // the paint, then what it showed
        measuredFrom = view->verseDelegate()->measuredFrom();
        measuredRows = view->verseDelegate()->measuredRows();
        topRow = view->indexAt(QPoint(VerseDelegate::kSidePadding, 0)).row();
        topVerse = view->topVerse();
        const QModelIndex bottom = view->indexAt(QPoint(VerseDelegate::kSidePadding, view->viewport()->height() - 1));
        bottomRow = bottom.isValid() ? bottom.row() : view->verseModel()->rowCount() - 1;
        return true;
    }
};

} // namespace

// Where the reader opens: the stored place, read and checked, and the start
// that opens there or at Genesis 1; and when the place is kept.
class TestReadingPosition : public QObject, public ReaderFixture
{
    Q_OBJECT



    void startApp()
    {
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        openApp(QSize(600, 500));
    }

    // A new run: what was saved is read back from the file.
    void restartPreferences()
    {
        closeApp();
        PreferenceStore::instance().reset();
        PreferenceStore::instance().setFilePath(m_dir->filePath(QStringLiteral("preferences.conf")));
    }

    std::optional<ReadingPosition> storedPosition()
    {
        return ReadingPosition::fromStored(await(Utils::spReadData(ReaderPreferences::kReadingPosition))).position;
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

    void storedValues_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<std::optional<ReadingPosition>>("position");
        QTest::addColumn<bool>("logged");
        const std::optional<ReadingPosition> none;
        QTest::newRow("never stored") << QVariant() << none << false;
        QTest::newRow("good") << QVariant(positionText(43, 3, 16)) << std::optional(ReadingPosition{43, 3, 16}) << false;
        QTest::newRow("whole numbers written as decimals")
            << QVariant(QStringLiteral(R"({"format":1.0,"volumeSN":2.0,"chapterSN":1,"verseSN":3e0})"))
            << std::optional(ReadingPosition{2, 1, 3}) << false;
        QTest::newRow("keys in another order, unknown keys")
            << QVariant(QStringLiteral(R"({"verseSN":1,"chapterSN":2,"x":[],"volumeSN":3,"format":1})"))
            << std::optional(ReadingPosition{3, 2, 1}) << false;
        QTest::newRow("integer") << QVariant(qint64(43)) << none << true;
        QTest::newRow("floating-point") << QVariant(43.3) << none << true;
        QTest::newRow("boolean") << QVariant(true) << none << true;
        QTest::newRow("list of texts") << QVariant(QStringList{QStringLiteral("43"), QStringLiteral("3")}) << none << true;
        QTest::newRow("not JSON") << QVariant(QStringLiteral("43:3:16")) << none << true;
        QTest::newRow("empty text") << QVariant(QString()) << none << true;
        QTest::newRow("JSON array") << QVariant(QStringLiteral("[1,43,3,16]")) << none << true;
        QTest::newRow("later format") << QVariant(positionText(43, 3, 16, 2)) << none << true;
        QTest::newRow("format 0") << QVariant(positionText(43, 3, 16, 0)) << none << true;
        QTest::newRow("no format")
            << QVariant(QStringLiteral(R"({"volumeSN":43,"chapterSN":3,"verseSN":16})")) << none << true;
        QTest::newRow("format as text")
            << QVariant(QStringLiteral(R"({"format":"1","volumeSN":43,"chapterSN":3,"verseSN":16})")) << none << true;
        QTest::newRow("book 0") << QVariant(positionText(0, 3, 16)) << none << true;
        QTest::newRow("negative chapter") << QVariant(positionText(43, -3, 16)) << none << true;
        QTest::newRow("verse 0") << QVariant(positionText(43, 3, 0)) << none << true;
        QTest::newRow("fraction")
            << QVariant(QStringLiteral(R"({"format":1,"volumeSN":43.5,"chapterSN":3,"verseSN":16})")) << none << true;
        QTest::newRow("huge") << QVariant(QStringLiteral(R"({"format":1,"volumeSN":1e300,"chapterSN":3,"verseSN":16})"))
                              << none << true;
        QTest::newRow("no verse") << QVariant(QStringLiteral(R"({"format":1,"volumeSN":43,"chapterSN":3})")) << none << true;
        QTest::newRow("book as text")
            << QVariant(QStringLiteral(R"({"format":1,"volumeSN":"43","chapterSN":3,"verseSN":16})")) << none << true;
    }

    void storedValues()
    {
        QFETCH(QVariant, stored);
        QFETCH(std::optional<ReadingPosition>, position);
        QFETCH(bool, logged);
        const ReadingPositionRead read = ReadingPosition::fromStored(stored);
        QCOMPARE(read.position, position);
        QCOMPARE(!read.problem.isEmpty(), logged);
        if (position) // what is written reads back the same
            QCOMPARE(ReadingPosition::fromStored(position->toStored()).position, position);
    }

    void placesInTheBooks_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<bool>("exists");
        QTest::newRow("first") << 1 << 1 << true;
        QTest::newRow("last chapter of a book") << 2 << 40 << true;
        QTest::newRow("last book") << 3 << 1 << true;
        QTest::newRow("chapter beyond the book") << 2 << 41 << false;
        QTest::newRow("book beyond the Bible") << 4 << 1 << false;
    }

    void placesInTheBooks()
    {
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(bool, exists);
        const QList<Book> books{{QStringLiteral("甲"), {}, 50}, {QStringLiteral("乙"), {}, 40}, {QStringLiteral("丙"), {}, 1}};
        const ReadingPosition position{book, chapter, 1};
        QCOMPARE(position.problemIn(books).isEmpty(), exists);
    }

    // The start opens the stored place: its chapter, with the stored verse at
    // the top of the list; the start's lines name the chapter loaded.
    void opensWhereTheReaderLeftOff()
    {
        await(Utils::spWriteData(ReaderPreferences::kReadingPosition, positionText(43, 3, 16)));
        DebugLines log;
        startApp();
        QCOMPARE(state()->shownVolumeSN(), 43);
        QCOMPARE(state()->shownChapterSN(), 3);
        QCOMPARE(state()->volumeSN(), 43);
        QCOMPARE(state()->chapterSN(), 3);
        QVERIFY(state()->verseList().first().lection.startsWith(QStringLiteral("有一个法利赛人")));
        QTRY_COMPARE(verses()->topVerse(), 16);
        QVERIFY(verses()->verticalScrollBar()->value() > 0);
        QVERIFY(log.contains(QStringLiteral("reading position {volumeSN: 43, chapterSN: 3, verseSN: 16}")));
        QCOMPARE(log.startingWith(QStringLiteral("titleList= ")).size(), 1);
        QCOMPARE(log.startingWith(QStringLiteral("databasesPath: ")).size(), 1);
        QCOMPARE(log.startingWith(QStringLiteral("list [")).size(), 1);
        // Opening is not moving: nothing is written back.
        QCOMPARE(storedPosition(), (std::optional(ReadingPosition{43, 3, 16})));
    }

    // The start's load can end before the window shows (it is begun at
    // program start): the body is then built hidden, and the stored verse
    // is still at the top once the window shows, at either size.
    void opensWhereTheReaderLeftOffWhenReadBeforeTheWindowShows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("verse");
        QTest::newRow("600 x 500") << QSize(600, 500) << qint64(100);
        QTest::newRow("1280 x 800") << QSize(1280, 800) << qint64(100);
    }

    void opensWhereTheReaderLeftOffWhenReadBeforeTheWindowShows()
    {
        QFETCH(QSize, size);
        QFETCH(qint64, verse);
        await(Utils::spWriteData(ReaderPreferences::kReadingPosition, positionText(19, 119, verse)));
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        m_app = std::make_unique<MyApp>();
        m_app->resize(size); // as the window set-up sizes it, at once
        reader()->start();
        QTRY_VERIFY_WITH_TIMEOUT(body() != nullptr && state()->verseList().size() == 176, 30000);
        QVERIFY(!m_app->isVisible());
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        QTRY_COMPARE(verses()->topVerse(), verse);
        QTest::qWait(200); // nothing moves it afterwards
        QCOMPARE(verses()->topVerse(), verse);
    }

    // A long chapter's first layout measures only the rows of the first
    // screen: every row it shows, none above the top one and no more than
    // one past the bottom, whichever width they were first laid out at. The
    // rest are measured right after the first paint, without moving the top
    // verse, and the scroll range then spans the measured rows. A stored
    // verse near the chapter's end cannot reach the top: the rows that fill
    // the screen above it are the ones measured.
    void rowsBelowTheFirstScreenAreMeasuredAfterIt_data()
    {
        QTest::addColumn<qint64>("verse");
        QTest::addColumn<bool>("atTop");
        QTest::newRow("chapter start") << qint64(1) << true;
        QTest::newRow("stored verse") << qint64(100) << true;
        QTest::newRow("last verse") << qint64(176) << false;
    }

    void rowsBelowTheFirstScreenAreMeasuredAfterIt()
    {
        QFETCH(qint64, verse);
        QFETCH(bool, atTop);
        await(Utils::spWriteData(ReaderPreferences::kReadingPosition, positionText(19, 119, verse)));
        FirstVersePaint firstPaint;
        startApp();
        QTRY_VERIFY_WITH_TIMEOUT(body() != nullptr && verses()->verseModel()->rowCount() == 176, 30000);
        QTRY_VERIFY(firstPaint.measuredRows >= 0);
        QVERIFY2(firstPaint.measuredFrom <= firstPaint.topRow && firstPaint.measuredFrom >= firstPaint.topRow - 1
                     && firstPaint.measuredRows > firstPaint.bottomRow && firstPaint.measuredRows <= firstPaint.bottomRow + 2,
                 qPrintable(QStringLiteral("rows %1 to %2 measured, rows %3 to %4 shown")
                                .arg(firstPaint.measuredFrom).arg(firstPaint.measuredRows - 1)
                                .arg(firstPaint.topRow).arg(firstPaint.bottomRow)));
        QTRY_VERIFY(verses()->verseDelegate()->measuresAll(176));
        QCOMPARE(verses()->topVerse(), firstPaint.topVerse);
        if (atTop)
            QCOMPARE(firstPaint.topVerse, verse);
        else
            QVERIFY(firstPaint.topVerse < verse && firstPaint.bottomRow == 175);
        int height = 0;
        const QStyleOptionViewItem option;
        for (int row = 0; row < verses()->verseModel()->rowCount(); ++row) {
            const QModelIndex index = verses()->verseModel()->index(row);
            const int rowHeight = verses()->visualRect(index).height();
            QCOMPARE(rowHeight, verses()->verseDelegate()->sizeHint(option, index).height());
            height += rowHeight;
        }
        QCOMPARE(verses()->verticalScrollBar()->maximum(), height - verses()->viewport()->height());
        QTest::qWait(200); // nothing moves it afterwards
        QCOMPARE(verses()->topVerse(), firstPaint.topVerse);
    }

    // Another width or text size wraps the rows anew; the verse at the top
    // stays there, wider and back again, and with the view part-way into it.
    void theTopVerseStaysWhenTheRowsWrapAnew()
    {
        await(Utils::spWriteData(ReaderPreferences::kReadingPosition, positionText(19, 119, 100)));
        startApp();
        QTRY_VERIFY_WITH_TIMEOUT(body() != nullptr && verses()->verseModel()->rowCount() == 176, 30000);
        QTRY_VERIFY(verses()->verseDelegate()->measuresAll(176));
        QTRY_COMPARE(verses()->topVerse(), 100);
        const QModelIndex verse100 = verses()->verseModel()->index(99);
        // Laid out again for the new width: the rows span the viewport.
        auto relaidOut = [this] {
            return verses()->visualRect(verses()->verseModel()->index(0)).width() == verses()->viewport()->width();
        };
        for (const QSize size : {QSize(1280, 800), QSize(600, 500), QSize(900, 500)}) {
            m_app->resize(size);
            QTRY_VERIFY(relaidOut());
            QCOMPARE(verses()->topVerse(), 100);
            QCOMPARE(verses()->visualRect(verse100).top(), 0);
        }
        const int halfRow = verses()->visualRect(verse100).height() / 2;
        verses()->verticalScrollBar()->setValue(verses()->verticalScrollBar()->value() + halfRow);
        m_app->resize(QSize(600, 500));
        QTRY_VERIFY(relaidOut());
        QCOMPARE(verses()->topVerse(), 100);
        const QRect narrow = verses()->visualRect(verse100);
        QVERIFY2(narrow.top() < 0 && narrow.bottom() > 0, qPrintable(QStringLiteral("row at %1..%2").arg(narrow.top()).arg(narrow.bottom())));
        // A larger or smaller text size does the same, once the rows have
        // their new height.
        for (const double size : {20.0, 12.0}) {
            const int height = verses()->visualRect(verse100).height();
            state()->setFontSize(size);
            QTRY_VERIFY(verses()->visualRect(verse100).height() != height);
            QCOMPARE(verses()->topVerse(), 100);
        }
    }

    // A place that is not there, or a value that is no place: Genesis 1, and
    // a line that says why.
    void badPlacesOpenGenesis_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("why");
        QTest::newRow("book beyond the Bible") << QVariant(positionText(67, 1, 1)) << "book 67 of 66";
        QTest::newRow("chapter beyond the book") << QVariant(positionText(1, 51, 1)) << "chapter 51 of 50 in book 1";
        QTest::newRow("later format") << QVariant(positionText(43, 3, 16, 7)) << "format 7 of a later version";
        QTest::newRow("integer") << QVariant(qint64(43)) << "not a text but qlonglong";
        QTest::newRow("not a position") << QVariant(QStringLiteral("约3:16")) << "not a position: 约3:16";
    }

    void badPlacesOpenGenesis()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, why);
        await(Utils::spWriteData(ReaderPreferences::kReadingPosition, stored));
        DebugLines log;
        startApp();
        QCOMPARE(state()->shownVolumeSN(), 1);
        QCOMPARE(state()->shownChapterSN(), 1);
        QCOMPARE(state()->volumeSN(), 1);
        QCOMPARE(state()->chapterSN(), 1);
        QCOMPARE(state()->verseList().size(), 31);
        QVERIFY2(log.contains(QStringLiteral("reading position ignored: ") + why), qPrintable(log.all().join(QLatin1Char('\n')).left(2000)));
        QCOMPARE(log.startingWith(QStringLiteral("titleList= ")).size(), 1);
        QCOMPARE(verses()->verticalScrollBar()->value(), 0);
    }

    // A verse beyond the chapter opens the chapter at its top.
    void verseBeyondTheChapter()
    {
        await(Utils::spWriteData(ReaderPreferences::kReadingPosition, positionText(19, 117, 9)));
        startApp();
        QCOMPARE(state()->shownChapterSN(), 117);
        QTest::qWait(100);
        QCOMPARE(verses()->verticalScrollBar()->value(), 0);
    }

    void switchedOff_data()
    {
        QTest::addColumn<QVariant>("resume");
        QTest::addColumn<int>("chapter");
        QTest::newRow("off") << QVariant(false) << 1;
        QTest::newRow("on") << QVariant(true) << 3;
        QTest::newRow("of another kind: on") << QVariant(QStringLiteral("no")) << 3;
    }

    void switchedOff()
    {
        QFETCH(QVariant, resume);
        QFETCH(int, chapter);
        await(Utils::spWriteData(ReaderPreferences::kReadingPosition, positionText(43, 3, 16)));
        await(Utils::spWriteData(ReaderPreferences::kResumeReading, resume));
        DebugLines log;
        startApp();
        QCOMPARE(state()->shownChapterSN(), chapter);
        QCOMPARE(state()->shownVolumeSN(), chapter == 1 ? 1 : 43);
        QCOMPARE(log.startingWith(QStringLiteral("reading position {")).size(), chapter == 1 ? 0 : 1);
        QCOMPARE(log.startingWith(QStringLiteral("resumeReading ignored")).size(), resume.typeId() == QMetaType::Bool ? 0 : 1);
    }

    // Kept when the chapter changes (not while scrolling) and when the window closes.
    void keptOnChapterChangeAndClose()
    {
        startApp();
        QCOMPARE(storedPosition(), std::nullopt);
        reader()->selectBook(42); // John
        QTRY_COMPARE(state()->shownVolumeSN(), 43);
        QTRY_COMPARE(storedPosition(), (std::optional(ReadingPosition{43, 1, 1})));

        // Scrolling alone writes nothing.
        QTRY_VERIFY(verses()->verticalScrollBar()->maximum() > 0);
        verses()->verticalScrollBar()->setValue(verses()->verticalScrollBar()->maximum() / 2);
        const qint64 top = verses()->topVerse();
        QVERIFY(top > 1);
        QTest::qWait(50);
        QCOMPARE(storedPosition(), (std::optional(ReadingPosition{43, 1, 1})));

        // "上一章"/a chapter click keep the place in the list: the new chapter
        // is kept with the verse now at the top.
        reader()->selectChapter(2);
        QTRY_COMPARE(state()->shownChapterSN(), 2);
        QTRY_COMPARE(storedPosition(), (std::optional(ReadingPosition{43, 2, verses()->topVerse()})));
        // "下一章" goes to the top of the next chapter.
        reader()->nextChapter();
        QTRY_COMPARE(state()->shownChapterSN(), 3);
        QTRY_COMPARE(storedPosition(), (std::optional(ReadingPosition{43, 3, 1})));

        // Closing the window keeps the verse at the top.
        QTRY_COMPARE(verses()->verticalScrollBar()->value(), 0); // the end of the scroll up
        verses()->verticalScrollBar()->setValue(verses()->verticalScrollBar()->maximum() / 2);
        const qint64 closingTop = verses()->topVerse();
        QVERIFY(closingTop > 1);
        m_app->close();
        QCOMPARE(storedPosition(), (std::optional(ReadingPosition{43, 3, closingTop})));

        // The next start opens there.
        restartPreferences();
        startApp();
        QCOMPARE(state()->shownVolumeSN(), 43);
        QCOMPARE(state()->shownChapterSN(), 3);
        QTRY_COMPARE(verses()->topVerse(), closingTop);
    }

    // The settings card holds the choice; "确定" stores it, × drops it.
    void settingsCardChoice()
    {
        startApp();
        reader()->settingsButton()->click();
        ReaderSettingsDialog *dialog = reader()->settingsDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->resumeBox()->text(), QStringLiteral("启动时打开上次阅读的位置"));
        QVERIFY(dialog->resumeBox()->isChecked());
        QVERIFY(dialog->resumeBox()->isVisible());
        QVERIFY(dialog->card()->rect().contains(dialog->resumeBox()->geometry().translated(
            dialog->resumeBox()->parentWidget()->mapTo(dialog->card(), QPoint(0, 0)))));
        dialog->resumeBox()->click();
        dialog->closeButton()->click();
        QTRY_VERIFY(!reader()->settingsDialog());
        QVERIFY(state()->resumeReading());
        QVERIFY(!await(Utils::spReadData(ReaderPreferences::kResumeReading)).isValid());

        reader()->settingsButton()->click();
        dialog = reader()->settingsDialog();
        QVERIFY(dialog->resumeBox()->isChecked());
        dialog->resumeBox()->click();
        dialog->confirmButton()->click();
        QTRY_VERIFY(!reader()->settingsDialog());
        QVERIFY(!state()->resumeReading());
        const QVariant stored = await(Utils::spReadData(ReaderPreferences::kResumeReading));
        QCOMPARE(stored.typeId(), QMetaType::Bool);
        QCOMPARE(stored.toBool(), false);

        // Off at the next start: Genesis 1, and the card shows it off.
        reader()->selectBook(42);
        QTRY_COMPARE(state()->shownVolumeSN(), 43);
        restartPreferences();
        startApp();
        QCOMPARE(state()->shownVolumeSN(), 1);
        reader()->settingsButton()->click();
        QVERIFY(!reader()->settingsDialog()->resumeBox()->isChecked());
    }
};

QTEST_MAIN(TestReadingPosition)
#include "tst_reading_position.moc"
