// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the video screens that need no widgets: paging, the rate
// cycle, the loop modes, keyword trimming and the grid's cell sizes.

#include "video/grid_geometry.h"
#include "video/paging_rules.h"
#include "video/playback_policy.h"
#include "video/search_keyword.h"

#include <QTest>

// Feeds fixed inputs to functions and checks what they return, with no player, page or server
// involved. Where a slot has a partner ending in _data, Qt Test runs the partner first to build a
// table, then calls the slot once for each row, and QFETCH reads that row's values by column name.
// The other two slots walk a cycle step by step instead. The class has no fields, so no slot
// depends on another having run.
class TestVideoPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paging_data()
    {
        // The type given to addColumn must match the streamed value exactly, or Qt Test aborts;
        // hence the qint64(...) wrappers, since a bare 0 is an int.
        QTest::addColumn<qint64>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("previousLooksEnabled");
        QTest::addColumn<bool>("nextLooksEnabled");
        QTest::addColumn<qint64>("previousTarget"); // -1: the tap does nothing
        QTest::addColumn<qint64>("nextTarget");
        QTest::newRow("first page, full") << qint64(0) << 30 << false << true << qint64(-1) << qint64(1);
        // With 30 items in the first row giving a next page and 29 here giving none, the two rows
        // pin the boundary: a short page counts as the last one.
        QTest::newRow("first page, 29 items") << qint64(0) << 29 << false << false << qint64(-1) << qint64(-1);
        QTest::newRow("second page, empty") << qint64(1) << 0 << true << false << qint64(0) << qint64(-1);
        QTest::newRow("third page, 15 items") << qint64(2) << 15 << true << false << qint64(1) << qint64(-1);
        // Over-full pages still lead on: 31 items on page 4 give targets 3 and 5.
        QTest::newRow("more than a page") << qint64(4) << 31 << true << true << qint64(3) << qint64(5);
    }

    void paging()
    {
        QFETCH(qint64, page);
        QFETCH(int, count);
        QFETCH(bool, previousLooksEnabled);
        QFETCH(bool, nextLooksEnabled);
        QFETCH(qint64, previousTarget);
        QFETCH(qint64, nextTarget);
        QCOMPARE(PagingRules::previousEnabled(page), previousLooksEnabled);
        QCOMPARE(PagingRules::nextEnabled(count), nextLooksEnabled);
        // Pages count from 0, so -1 can stand for "no target" without clashing with a real page.
        QCOMPARE(PagingRules::previousPage(page).value_or(-1), previousTarget);
        QCOMPARE(PagingRules::nextPage(page, count).value_or(-1), nextTarget);
    }

    void rateCycle()
    {
        double rate = 1.0;
        QStringList labels{PlaybackRate::label(rate)};
        QList<double> sent;
        // Each result is fed back in, so four steps from 1.0 must pass through 1.5, 2.0 and 0.5
        // and return to the start. The labels list has one entry more than sent because it
        // includes the starting rate.
        for (int i = 0; i < 4; ++i) {
            rate = PlaybackRate::next(rate);
            sent.append(rate);
            labels.append(PlaybackRate::label(rate));
        }
        QCOMPARE(labels, (QStringList{"1.0X", "1.5X", "2.0X", "0.5X", "1.0X"}));
        // Exact comparison of doubles works here because all four rates are exactly representable
        // in binary.
        QCOMPARE(sent, (QList<double>{1.5, 2.0, 0.5, 1.0}));
    }

    void loopModeCycle()
    {
        QCOMPARE(LoopMode::next(LoopMode::kNone), LoopMode::kRepeatOne);
        QCOMPARE(LoopMode::next(LoopMode::kRepeatOne), LoopMode::kRepeatAll);
        QCOMPARE(LoopMode::next(LoopMode::kRepeatAll), LoopMode::kNone);
        QCOMPARE(LoopMode::label(LoopMode::kNone), QStringLiteral("无循环"));
        QCOMPARE(LoopMode::label(LoopMode::kRepeatOne), QStringLiteral("循环播放"));
        // Both repeat modes share one label, so the text alone cannot tell them apart.
        QCOMPARE(LoopMode::label(LoopMode::kRepeatAll), QStringLiteral("循环播放"));
    }

    void mediaEnded_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("target");
        using A = LoopMode::EndAction;
        QTest::newRow("no loop") << LoopMode::kNone << qint64(2) << 5 << int(A::Nothing) << qint64(0);
        QTest::newRow("repeat one") << LoopMode::kRepeatOne << qint64(2) << 5 << int(A::Replay) << qint64(2);
        QTest::newRow("repeat all, middle") << LoopMode::kRepeatAll << qint64(2) << 5 << int(A::Load) << qint64(3);
        // Index 4 is the last of 5, so the following index, 5, wraps to 0.
        QTest::newRow("repeat all, last wraps") << LoopMode::kRepeatAll << qint64(4) << 5 << int(A::Load) << qint64(0);
        // A single item wraps onto itself, and the expected action is still Load, not Replay.
        QTest::newRow("repeat all, one item") << LoopMode::kRepeatAll << qint64(0) << 1 << int(A::Load) << qint64(0);
    }

    void mediaEnded()
    {
        QFETCH(qint64, mode);
        QFETCH(qint64, current);
        QFETCH(int, count);
        QFETCH(int, kind);
        QFETCH(qint64, target);
        const LoopMode::EndAction action = LoopMode::onMediaEnded(mode, current, count);
        QCOMPARE(int(action.kind), kind);
        // The index is compared only for Load; the target in the Nothing and Replay rows is not
        // checked.
        if (kind == LoopMode::EndAction::Load)
            QCOMPARE(action.index, target);
    }

    void keyword_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("plain") << QStringLiteral("讲道") << QStringLiteral("讲道");
        QTest::newRow("ascii spaces") << QStringLiteral("  讲道 \t") << QStringLiteral("讲道");
        QTest::newRow("ideographic space") << QStringLiteral("\u3000讲道\u3000") << QStringLiteral("讲道");
        // Trimming must cover Unicode separators too: no-break space, em space and, at the end,
        // the paragraph separator U+2029.
        QTest::newRow("no-break and em spaces") << QStringLiteral("\u00a0\u2003讲道\u2029") << QStringLiteral("讲道");
        QTest::newRow("inner spaces stay") << QStringLiteral(" 恩典 与 真理 ") << QStringLiteral("恩典 与 真理");
        QTest::newRow("only spaces") << QStringLiteral(" \u3000 ") << QString();
    }

    void keyword()
    {
        QFETCH(QString, input);
        QFETCH(QString, keyword);
        QCOMPARE(SearchKeyword::fromInput(input), keyword);
    }

    void gridCells_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("cellWidth");
        QTest::newRow("narrower than a cell") << 150 << 1 << 150;
        // Two columns leave one 6-pixel gap: (400 - 6) / 2 = 197.
        QTest::newRow("two cells") << 400 << 2 << 197;
        QTest::newRow("exactly one cell and spacing") << 206 << 1 << 206;
        // Five columns leave four gaps: (1000 - 24) / 5 = 195.2, expected as 195.
        QTest::newRow("wide") << 1000 << 5 << 195;
    }

    void gridCells()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, cellWidth);
        const GridGeometry grid = GridGeometry::forWidth(width, 200, 6, 0.92);
        QCOMPARE(grid.columns, columns);
        QCOMPARE(grid.cell.width(), cellWidth);
        // Height follows from width divided by the 0.92 ratio; the one-pixel tolerance allows for
        // rounding, as 197 / 0.92 is about 214.1.
        QVERIFY(qAbs(grid.cell.height() - cellWidth / 0.92) <= 1.0);
        // 206 is the 200 and the 6 passed above added together, a width reached in the one-column
        // row.
        QVERIFY(grid.cell.width() <= 206);
    }
};

QTEST_MAIN(TestVideoPolicy)
#include "tst_video_policy.moc"
