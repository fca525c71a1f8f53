// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/place_history.h"

#include <QTest>

namespace {

// Leaving out the verse gives verse 1, so tests that only care about chapters can write at(1, 1).
ReadingPosition at(qint64 book, qint64 chapter, qint64 verse = 1)
{
    return {book, chapter, verse};
}

} // namespace

// The history of places on its own: stepping, the limit, the back list, and
// what a stored value may hold.
class TestPlaceHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Places are kept oldest first with an index for the current one. A positive step goes back, a
    // negative one forward.
    void stepsBackAndForward()
    {
        PlaceHistory history;
        QVERIFY(!history.canGoBack());
        QVERIFY(history.visit(at(1, 1)));
        QVERIFY(!history.visit(at(1, 1))); // already there
        QVERIFY(history.visit(at(43, 3, 16)));
        QVERIFY(history.visit(at(45, 8, 28)));
        // This rewrites the verse of the current place (28 becomes 30) and adds no entry; stepping
        // away and back below returns verse 30.
        history.setTopVerse(45, 8, 30);
        history.setTopVerse(1, 1, 9); // not the current place: nothing
        QCOMPARE(history.step(1), std::optional(at(43, 3, 16)));
        QVERIFY(history.canGoBack());
        QVERIFY(history.canGoForward());
        QCOMPARE(history.step(-1), std::optional(at(45, 8, 30)));
        // A step past either end returns nullopt and leaves the current place alone: the index is
        // still 2, the last of three.
        QCOMPARE(history.step(-1), std::nullopt);
        QCOMPARE(history.step(5), std::nullopt);
        QCOMPARE(history.current(), 2);
        // The back list runs from the nearest place to the oldest and leaves out the current one;
        // its argument caps the length.
        QCOMPARE(history.backList(20), (QList<ReadingPosition>{at(43, 3, 16), at(1, 1)}));
        QCOMPARE(history.backList(1), QList<ReadingPosition>{at(43, 3, 16)});

        // A move from the middle drops the places ahead.
        QCOMPARE(history.step(2), std::optional(at(1, 1)));
        QVERIFY(history.visit(at(19, 23)));
        QCOMPARE(history.places(), (QList<ReadingPosition>{at(1, 1), at(19, 23)}));
        QVERIFY(!history.canGoForward());
    }

    void keepsTheLastHundred()
    {
        PlaceHistory history;
        // Each chapter differs, so no visit is refused as a repeat. Of 150 visits the oldest 50
        // drop out, leaving chapters 51 to 150.
        for (int i = 1; i <= 150; ++i)
            history.visit(at(19, i));
        QCOMPARE(history.places().size(), PlaceHistory::kLimit);
        QCOMPARE(history.places().first(), at(19, 51));
        QCOMPARE(history.currentPlace(), std::optional(at(19, 150)));
        QCOMPARE(history.backList(20).size(), 20);
        // The twenty places behind 150 are 149 down to 130, so the last entry is 130.
        QCOMPARE(history.backList(20).last(), at(19, 130));
    }

    void readsBackWhatItStored()
    {
        PlaceHistory history;
        history.visit(at(1, 1));
        history.visit(at(66, 22, 21));
        // Stepping back first makes the current index 0 rather than the last place, so the round
        // trip covers a history with a place ahead.
        history.step(1);
        const PlaceHistoryRead read = PlaceHistory::fromStored(history.toStored());
        QVERIFY(read.problem.isEmpty());
        QCOMPARE(read.history, std::optional(history));
        // An empty history reads back as an empty history, while an invalid QVariant, with nothing
        // stored, gives no history and no problem.
        QCOMPARE(PlaceHistory::fromStored(PlaceHistory().toStored()).history, std::optional(PlaceHistory()));
        QVERIFY(PlaceHistory::fromStored(QVariant()).problem.isEmpty());
        QCOMPARE(PlaceHistory::fromStored(QVariant()).history, std::nullopt);
    }

    void ignoresWhatItCannotRead_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("problem");

        QTest::newRow("another kind") << QVariant(42) << "not a text but int";
        QTest::newRow("not JSON") << QVariant(QStringLiteral("[1,2")) << "not a history: [1,2";
        QTest::newRow("no format") << QVariant(QStringLiteral(R"({"places":[]})")) << "no format number";
        // The places here are well formed, so the format number alone makes the read fail.
        QTest::newRow("a later format") << QVariant(QStringLiteral(R"({"format":2,"current":0,"places":[[1,1,1]]})"))
                                        << "format 2 of a later version";
        QTest::newRow("a place of two numbers")
            << QVariant(QStringLiteral(R"({"format":1,"current":0,"places":[[1,1]]})")) << "not a place: [[1,1]]";
        QTest::newRow("verse 0") << QVariant(QStringLiteral(R"({"format":1,"current":0,"places":[[1,1,0]]})"))
                                 << "not a place: [[1,1,0]]";
        QTest::newRow("a text for a number")
            << QVariant(QStringLiteral(R"({"format":1,"current":0,"places":[["1",1,1]]})")) << "not a place: [[\"1\",1,1]]";
        // Indexes start at 0, so with one place stored only 0 is valid.
        QTest::newRow("current past the end")
            << QVariant(QStringLiteral(R"({"format":1,"current":1,"places":[[1,1,1]]})")) << "no current place";
        QTest::newRow("current missing") << QVariant(QStringLiteral(R"({"format":1,"places":[[1,1,1]]})"))
                                         << "no current place";
        QTest::newRow("places not a list") << QVariant(QStringLiteral(R"({"format":1,"current":0,"places":{}})"))
                                           << "not a list of at most 100 places";
    }

    // Each bad value must yield no history at all, and the problem text is compared exactly, so
    // rewording a message means changing its row.
    void ignoresWhatItCannotRead()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, problem);
        const PlaceHistoryRead read = PlaceHistory::fromStored(stored);
        QCOMPARE(read.history, std::nullopt);
        QCOMPARE(read.problem, problem);
    }

    // Places that are not in the Bible shown make the whole history go.
    void namesPlacesNotInTheBible()
    {
        // The third field is the chapter count: book 1 has 3 chapters, book 2 has 2. Chapter 3
        // therefore fits the first but not the second.
        const QList<Book> books{{"A", "Aleph", 3}, {"B", "Beth", 2}};
        PlaceHistory history;
        history.visit(at(1, 3));
        QCOMPARE(history.problemIn(books), QString());
        history.visit(at(2, 3));
        QCOMPARE(history.problemIn(books), QStringLiteral("chapter 3 of 2 in book 2"));
        // Book 3 is not in the list either, but the earlier bad place is still the one reported.
        history.visit(at(3, 1));
        QCOMPARE(history.problemIn(books), QStringLiteral("chapter 3 of 2 in book 2"));
    }
};

// No widget or window is used here, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestPlaceHistory)
#include "tst_place_history.moc"
