#include "bible/chapter_grid_layout.h"
#include "bible/multi_select_keys.h"
#include "bible/name_matcher.h"
#include "bible/proper_names.h"
#include "bible/search_results_view.h"
#include "bible/verse_selection.h"

#include <QTest>

using Spans = QList<NameMatcher::Span>;
Q_DECLARE_METATYPE(Spans)

// The reader's rules that need no window: name underlines, the chapter grid,
// verse selection and copy text, the Control keys, search-row highlights.
class TestReaderRules : public QObject
{
    Q_OBJECT

    static QString underlined(const QString &text, const Spans &spans)
    {
        QStringList names;
        for (const auto &span : spans)
            names.append(text.mid(span.start, span.length));
        return names.join(QLatin1Char('|'));
    }

private Q_SLOTS:
    void nameMatching_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // The list's order decides among names that start at the same place.
        const QStringList ordered{"以利", "以利斐利户", "亚撒", "以利亚撒"};
        QTest::newRow("earlier name at the same start wins") << ordered << "以利斐利户" << "以利";
        QTest::newRow("scan resumes after the match") << ordered << "以利亚撒" << "以利|亚撒";
        QTest::newRow("earliest start beats list order") << QStringList{"拉罕", "亚伯拉罕"} << "亚伯拉罕" << "亚伯拉罕";
        QTest::newRow("no overlaps") << QStringList{"亚伯拉罕", "伯拉"} << "亚伯拉罕伯拉" << "亚伯拉罕|伯拉";
        QTest::newRow("letter case ignored") << QStringList{"Abc"} << "xABCx abc" << "ABC|abc";
        QTest::newRow("gloss matched literally") << QStringList{"大利乌（大流士）", "大利乌"} << "大利乌（大流士）王" << "大利乌（大流士）";
        QTest::newRow("empty names ignored") << QStringList{"", "挪亚"} << "挪亚" << "挪亚";
        QTest::newRow("nothing found") << QStringList{"挪亚"} << "起初" << "";
        QTest::newRow("duplicates are harmless") << QStringList{"以撒", "以撒"} << "以撒以撒" << "以撒|以撒";
    }

    void nameMatching()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(underlined(text, NameMatcher(names).match(text)), expected);
    }

    // The shipped lists run from longer to shorter names, so whole names win.
    void shippedListsUnderlineWholeNames()
    {
        const NameMatcher matcher(ProperNames::persons() + ProperNames::places());
        const QString verse = QStringLiteral("2 亚伯拉罕生以撒；以撒生雅各；雅各生犹大和他的弟兄；");
        QCOMPARE(underlined(verse, matcher.match(verse)), QStringLiteral("亚伯拉罕|以撒|以撒|雅各|雅各|犹大"));
        const QString dotted = QStringLiteral("土八・该隐");
        QCOMPARE(underlined(dotted, matcher.match(dotted)), dotted);
    }

    void chapterGridLayout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cellWidth");

        QTest::newRow("exact fit") << 354.0 << 10 << 30.0;     // 10 x 30 + 9 x 6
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
        QVERIFY(qAbs(layout.cellWidth - cellWidth) < 1e-9);
        QVERIFY(qAbs(layout.cellHeight - cellWidth / 1.25) < 1e-9);
    }

    void chapterGridRowsAndHits()
    {
        const auto layout = ChapterGridLayout::forWidth(354.0); // 10 columns of 30 x 24
        QCOMPARE(layout.height(150), 15 * 24.0 + 14 * 6.0);
        QCOMPARE(layout.height(1), 24.0);
        QCOMPARE(layout.cellRect(11), QRectF(36, 30, 30, 24));
        QCOMPARE(layout.cellAt(QPointF(40, 35), 150), 11);
        QCOMPARE(layout.cellAt(QPointF(32, 5), 150), -1); // in the gap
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
        QTest::newRow("single: one of several clears all") << QStringList{v2, v3, v5} << v3 << false << QStringList{};
        QTest::newRow("multi: sorted by verse") << QStringList{v5} << v2 << true << QStringList{v2, v5};
        QTest::newRow("multi: numbers, not texts") << QStringList{v2, v5} << v10 << true << QStringList{v2, v5, v10};
        QTest::newRow("multi: remove one") << QStringList{v2, v3, v5} << v3 << true << QStringList{v2, v5};
        QTest::newRow("multi: remove the last") << QStringList{v5} << v5 << true << QStringList{};
        QTest::newRow("multi: chapters in order") << QStringList{c2v2} << v3 << true << QStringList{v3, c2v2};
        QTest::newRow("multi: books in order") << QStringList{exodus} << c2v2 << true << QStringList{c2v2, exodus};
    }

    void verseClicks()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, clicked);
        QFETCH(bool, multi);
        QFETCH(QStringList, after);
        const QStringList books{"创", "出"};
        QCOMPARE(VerseSelection::click(before, clicked, multi, books), after);
    }

    void copyTextAndVerseNumbers()
    {
        QCOMPARE(VerseSelection::copyText({"【创1:2】甲", "【创1:5】乙"}), QStringLiteral("【创1:2】甲\n【创1:5】乙\n"));
        QCOMPARE(VerseSelection::copyText({}), QString());
        QCOMPARE(VerseSelection::verseNumberOf(QStringLiteral("【约一3:16】文字：1:2】")), 16);
        const auto place = VerseSelection::placeOf(QStringLiteral("【约一3:16】文"), {"约", "约一"});
        QCOMPARE(place.book, 1);
        QCOMPARE(place.chapter, 3);
        QCOMPARE(place.verse, 16);
    }

    void controlKeys_data()
    {
        using K = MultiSelectKeys::KeyEventKind;
        QTest::addColumn<bool>("before");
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
        const auto spans = SearchRow::spans(row, int(head.size()), 18, table);
        QCOMPARE(spans.size(), 5);
        QCOMPARE(spans[0].start, 0);
        QCOMPARE(spans[0].length, int(head.size()));
        QCOMPARE(spans[0].tag, SearchRow::kPrefixTag);
        QCOMPARE(spans[0].pixelSize, 18.0); // the prefix follows the current size
        QCOMPARE(spans[1].start, int(head.size()));
        QCOMPARE(spans[1].pixelSize, 14.0); // the keyword keeps the size of its search
        QCOMPARE(row.mid(spans[3].start, spans[3].length), QStringLiteral("ABC"));
        QCOMPARE(row.mid(spans[4].start, spans[4].length), QStringLiteral("abc"));
        QCOMPARE(spans[3].tag, 1);
    }
};

QTEST_GUILESS_MAIN(TestReaderRules)
#include "tst_reader_rules.moc"
