// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/chapter_grid_layout.h"
#include "bible/multi_select_keys.h"
#include "bible/search_results_view.h"
#include "bible/text_row.h"
#include "bible/verse_selection.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <QTest>

#include <cmath>

// The reader's rules that need no window: name underlines, the chapter grid,
// verse selection and copy text, the Control keys, search-row highlights.
class TestReaderRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Persons get one line under their characters, places two, and nothing
    // else is underlined; the lines stay inside the row's height.
    void underlinesByKind_data()
    {
        // Qt Test runs underlinesByKind() once per row added here. QFETCH finds the value by
        // column name and type, so both must match on the two sides.
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("12") << 12;
        QTest::newRow("16") << 16;
        QTest::newRow("20") << 20;
    }

    // Paints one row into an image, then walks down a pixel column through the middle of each word
    // and counts the separate dark bars below the letters.
    void underlinesByKind()
    {
        QFETCH(int, pixelSize);
        // Letters without descenders: below the baseline only the lines draw.
        const QString text = QStringLiteral("xxxx xxxx xxxx");
        QFont font;
        font.setPixelSize(pixelSize);
        // The fifth value in a span is the number of lines expected: one under characters 0 to 3,
        // two under 5 to 8. The third word, from 10, has no span and must stay bare.
        TextRow row(text, font, Qt::black, {{0, 4, QColor(), 0, 1, -1}, {5, 4, QColor(), 0, 2, -1}});
        // A width of 1000 keeps the text on one line, which the column and baseline sums below
        // rely on.
        const double height = row.layout(1000);
        // The 20 extra pixel rows give ink below the reported height somewhere to land, where
        // lowestInk() can find it.
        QImage image(400, int(height) + 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            row.draw(&painter, QPointF(0, 0));
        }
        const QFontMetricsF metrics(font);
        // The row is drawn at y = 0, so its baseline lies one ascent down. Rounding up and adding
        // one skips the soft lower edge of the letters: an ascent of 14.8 starts the scan at 16.
        const int baseline = int(std::ceil(metrics.ascent())) + 1;
        // Dark runs in one pixel column, from just below the baseline down.
        auto barsAt = [&](int x) {
            int bars = 0;
            bool inBar = false;
            for (int y = baseline; y < image.height(); ++y) {
                const bool dark = qGray(image.pixel(x, y)) < 128;
                // A bar counts where light turns to dark, so a thick line is still one bar, and
                // two lines need a light pixel between them to count as two.
                if (dark && !inBar)
                    ++bars;
                inBar = dark;
            }
            return bars;
        };
        auto lowestInk = [&] {
            for (int y = image.height() - 1; y >= 0; --y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qGray(image.pixel(x, y)) < 128)
                        return y;
                }
            }
            // A blank image gives -1, which would pass the height check; the bar counts are what
            // prove that something was drawn.
            return -1;
        };
        auto middleOf = [&](int from, int length) {
            // The advance of the text before the word plus half the word's own. With letters 8
            // wide and a space of 4, the second word's middle is 36 + 16 = 52.
            return int(metrics.horizontalAdvance(text.left(from)) + metrics.horizontalAdvance(text.mid(from, length)) / 2);
        };
        QCOMPARE(barsAt(middleOf(0, 4)), 1);
        QCOMPARE(barsAt(middleOf(5, 4)), 2);
        QCOMPARE(barsAt(middleOf(10, 4)), 0);
        // Pixel rows start at 0 and the height is cut to a whole number, so a height of 19.6
        // allows ink down to row 18.
        QVERIFY2(lowestInk() < int(height), qPrintable(QStringLiteral("ink at %1, row height %2").arg(lowestInk()).arg(height)));
    }

    // Text of any length or script wraps inside the width it is laid out for
    // and paints nothing outside the height it reports.
    void longTextStaysInsideItsRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("highlightLength"); // a highlighted stretch at the start, drawn larger
        // No blank to break at, so the wrap has to fall inside the word.
        QTest::newRow("one long Latin word") << QString(400, QLatin1Char('W')) << 0;
        QTest::newRow("long CJK run") << QString(300, QChar(0x6587)) << 0;
        QTest::newRow("mixed scripts") << QStringLiteral("名字 name ").repeated(40) + QString::fromUtf8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 ").repeated(20) << 0;
        // The highlight covers 150 of the 200 letters, so the row holds both sizes, 20 and 14
        // pixels.
        QTest::newRow("larger highlight at the start") << QString(200, QLatin1Char('x')) << 150;
        // Chinese stretches name their own face; these meet digits, dashes and
        // ideographs beyond the first plane, and a larger highlight.
        QTest::newRow("verse-like mix") << QStringLiteral("12 起初，　神――创造𠀀天地。…").repeated(20) << 0;
        QTest::newRow("larger highlight over Chinese") << QStringLiteral("神的灵运行在水面上").repeated(25) << 100;
    }

    void longTextStaysInsideItsRow()
    {
        QFETCH(QString, text);
        QFETCH(int, highlightLength);
        QFont font;
        font.setPixelSize(14);
        QList<TextRow::Span> spans;
        if (highlightLength > 0)
            spans.append({0, highlightLength, Qt::red, 20, 0, 0});
        TextRow row(text, font, Qt::black, spans);
        const int width = 180;
        const double height = row.layout(width);
        // An unwrapped row would be about one line high and fail here, before the ink check could
        // pass for the wrong reason.
        QVERIFY(height > QFontMetricsF(font).height() * 2); // it wrapped
        QImage image(width + 100, int(height) + 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            row.draw(&painter, QPointF(0, 0));
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The limit of 200 also catches faint edges, and pure red has a grey value of 87,
                // so highlighted text counts as ink. Column 180 is allowed as one pixel of slack
                // at the right edge; the height has none.
                if (qGray(image.pixel(x, y)) < 200)
                    QVERIFY2(x < width + 1 && y < int(height), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            }
        }
    }

    void chapterGridLayout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cellWidth");

        QTest::newRow("exact fit") << 354.0 << 10 << 30.0;     // 10 x 30 + 9 x 6
        // Nine gaps of 6 take 54, and the other 301 is shared by ten cells. The rows here fit one
        // column per started 36 pixels: 355 / 36 = 9.9 gives 10, 361 / 36 = 10.03 gives 11.
        QTest::newRow("rounds columns up") << 355.0 << 10 << 30.1;
        QTest::newRow("just over") << 361.0 << 11 << (361.0 - 60) / 11;
        QTest::newRow("narrow") << 20.0 << 1 << 20.0;
        QTest::newRow("no width keeps one column") << 0.0 << 1 << 0.0;
    }

    void chapterGridLayout()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, cellWidth);
        const auto layout = ChapterGridLayout::forWidth(width);
        QCOMPARE(layout.columns, columns);
        // An absolute tolerance, because widths such as 30.1 have no exact binary form and a
        // relative one means little at zero width.
        QVERIFY(qAbs(layout.cellWidth - cellWidth) < 1e-9);
        QVERIFY(qAbs(layout.cellHeight - cellWidth / 1.25) < 1e-9);
    }

    void chapterGridRowsAndHits()
    {
        const auto layout = ChapterGridLayout::forWidth(354.0); // 10 columns of 30 x 24
        // 150 cells fill 15 rows with 14 gaps between them and none after the last: 360 + 84 =
        // 444.
        QCOMPARE(layout.height(150), 15 * 24.0 + 14 * 6.0);
        QCOMPARE(layout.height(1), 24.0);
        // Cells count from 0, so 11 is the second cell of the second row: x = 30 + 6, y = 24 + 6.
        QCOMPARE(layout.cellRect(11), QRectF(36, 30, 30, 24));
        QCOMPARE(layout.cellAt(QPointF(40, 35), 150), 11);
        QCOMPARE(layout.cellAt(QPointF(32, 5), 150), -1); // in the gap
        // The same point that hit cell 11 above; with 5 cells that index is out of range.
        QCOMPARE(layout.cellAt(QPointF(40, 35), 5), -1);  // past the last cell
    }

    void verseClicks_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QStringList>("after");

        const QString v2 = QStringLiteral("【创1:2】地是空虚混沌");
        const QString v3 = QStringLiteral("【创1:3】神说");
        const QString v5 = QStringLiteral("【创1:5】神称光为昼");
        const QString v10 = QStringLiteral("【创1:10】神称旱地为地");
        const QString c2v2 = QStringLiteral("【创2:2】到第七日");
        const QString exodus = QStringLiteral("【出1:1】以色列的众子");

        QTest::newRow("single: select") << QStringList{} << v5 << false << QStringList{v5};
        QTest::newRow("single: replace") << QStringList{v2} << v5 << false << QStringList{v5};
        QTest::newRow("single: again clears") << QStringList{v5} << v5 << false << QStringList{};
        // Without multi-select, a click on a selected verse empties the whole selection instead of
        // narrowing it to that verse.
        QTest::newRow("single: one of several clears all") << QStringList{v2, v3, v5} << v3 << false << QStringList{};
        QTest::newRow("multi: sorted by verse") << QStringList{v5} << v2 << true << QStringList{v2, v5};
        // Compared as text, 1:10 would come before 1:2.
        QTest::newRow("multi: numbers, not texts") << QStringList{v2, v5} << v10 << true << QStringList{v2, v5, v10};
        QTest::newRow("multi: remove one") << QStringList{v2, v3, v5} << v3 << true << QStringList{v2, v5};
        QTest::newRow("multi: remove the last") << QStringList{v5} << v5 << true << QStringList{};
        // The chapter outranks the verse: 1:3 comes before 2:2 although 3 is greater than 2.
        QTest::newRow("multi: chapters in order") << QStringList{c2v2} << v3 << true << QStringList{v3, c2v2};
        QTest::newRow("multi: books in order") << QStringList{exodus} << c2v2 << true << QStringList{c2v2, exodus};
    }

    void verseClicks()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, clicked);
        QFETCH(bool, multi);
        QFETCH(QStringList, after);
        // Book order comes from this list, not from the characters: by code point 出 (U+51FA) would
        // sort before 创 (U+521B).
        const QStringList books{"创", "出"};
        QCOMPARE(VerseSelection::click(before, clicked, multi, books), after);
    }

    void copyTextAndVerseNumbers()
    {
        // The last verse ends with a line break too, while an empty selection gives empty text.
        QCOMPARE(VerseSelection::copyText({"【创1:2】甲", "【创1:5】乙"}), QStringLiteral("【创1:2】甲\n【创1:5】乙\n"));
        QCOMPARE(VerseSelection::copyText({}), QString());
        // The number comes from the leading bracket; the second colon and bracket in the verse
        // text must not be taken for it.
        QCOMPARE(VerseSelection::verseNumberOf(QStringLiteral("【约一3:16】文字：1:2】")), 16);
        // 约 is also the start of 约一, so the book name has to match whole: the result is index 1,
        // not 0.
        const auto place = VerseSelection::placeOf(QStringLiteral("【约一3:16】文"), {"约", "约一"});
        QCOMPARE(place.book, 1);
        QCOMPARE(place.chapter, 3);
        QCOMPARE(place.verse, 16);
    }

    // Multi-select turns on at Control down. A Control repeat keeps the mode as it was, and
    // Control up or any event of another key ends it.
    void controlKeys_data()
    {
        using K = MultiSelectKeys::KeyEventKind;
        QTest::addColumn<bool>("before");
        // The kind travels as an int, and controlKeys() casts it back to the enum.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("after");

        QTest::newRow("control down starts") << false << int(K::Down) << true << true;
        QTest::newRow("held control repeats keep it") << true << int(K::Repeat) << true << true;
        QTest::newRow("control up ends") << true << int(K::Up) << true << false;
        QTest::newRow("letter down ends") << true << int(K::Down) << false << false;
        QTest::newRow("letter repeat ends") << true << int(K::Repeat) << false << false;
        QTest::newRow("letter up ends") << true << int(K::Up) << false << false;
        QTest::newRow("control repeat does not start") << false << int(K::Repeat) << true << false;
    }

    void controlKeys()
    {
        QFETCH(bool, before);
        QFETCH(int, kind);
        QFETCH(bool, control);
        QFETCH(bool, after);
        QCOMPARE(MultiSelectKeys::next(before, MultiSelectKeys::KeyEventKind(kind), control), after);
    }

    void searchRowHighlights()
    {
        const QString head = SearchRow::prefix(QStringLiteral("太"), 1, 23);
        QCOMPARE(head, QStringLiteral("太 1:23 "));
        const QString row = head + QStringLiteral("以马内利ABC以马内利abc");
        Highlight red;
        red.color = QColor(0xF4, 0x43, 0x36);
        red.fontSize = 14;
        const HighlightTable table{{QStringLiteral("以马内利"), red}, {QStringLiteral("abc"), red}};
        // The head's length tells spans() where the prefix ends; 18 is the current font size, set
        // apart from the 14 stored with the keywords so that a mix-up shows.
        const auto spans = SearchRow::spans(row, int(head.size()), 18, table);
        // The prefix plus two matches for each of the two keywords, with case ignored.
        QCOMPARE(spans.size(), 5);
        QCOMPARE(spans[0].start, 0);
        QCOMPARE(spans[0].length, int(head.size()));
        QCOMPARE(spans[0].tag, SearchRow::kPrefixTag);
        QCOMPARE(spans[0].pixelSize, 18.0); // the prefix follows the current size
        QCOMPARE(spans[1].start, int(head.size()));
        QCOMPARE(spans[1].pixelSize, 14.0); // the keyword keeps the size of its search
        // Spans follow the table's order, not the text's: both matches of the first keyword, at 7
        // and 14, come before ABC at 11 and abc at 18.
        QCOMPARE(row.mid(spans[3].start, spans[3].length), QStringLiteral("ABC"));
        QCOMPARE(row.mid(spans[4].start, spans[4].length), QStringLiteral("abc"));
        // A keyword's tag is its index in the table, so abc, the second entry, gives 1.
        QCOMPARE(spans[3].tag, 1);
    }
};

// Fonts and text painting need a GUI application object even without a window, and this main
// creates one.
QTEST_MAIN(TestReaderRules)
#include "tst_reader_rules.moc"
