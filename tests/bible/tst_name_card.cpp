// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/name_card.h"
#include "bible/search_results_view.h"
#include "bible/verse_selection.h"
#include "reader_fixture.h"
#include "test_support.h"
#include "utils/detached_task.h"

#include <QMenu>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// The names of the text through the real window, offscreen, on the real
// database: the tooltip's counts, the menu of a verse's names, and the name
// card with its verses in Bible order and its Strong's numbers.
class TestNameCard : public QObject, public ReaderFixture
{
    Q_OBJECT

    void startApp()
    {
        BibleDatabase::setAssetPath(Script::Simplified,
                                    qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        BibleDatabase::setAssetPath(Script::Traditional,
                                    qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible_hant.db"));
        openApp(QSize(1000, 700));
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

    // 大卫: more than 200 verses, in Bible order, in several books, with the
    // Strong's numbers of both testaments; a row goes to its verse.
    void theCardOfDavid()
    {
        reader()->openNameCard(QStringLiteral("大卫"));
        NameCard *card = reader()->nameCard();
        QTRY_COMPARE_WITH_TIMEOUT(card->title()->text(), QStringLiteral("大卫"), 10000);
        const ReaderNames::Card &data = *state()->names()->card();
        QVERIFY2(data.verseCount > 200, qPrintable(QString::number(data.verseCount)));
        QVERIFY(data.bookCount > 10);
        QCOMPARE(card->facts()->text(), QStringLiteral("人名 · %1 节经文 · %2 卷书").arg(data.verseCount).arg(data.bookCount));
        QVERIFY(data.strongs.contains(QStringLiteral("H1732")));
        QVERIFY(data.strongs.contains(QStringLiteral("G1138")));
        QVERIFY(card->strongs()->text().contains(QStringLiteral("H1732")));
        QCOMPARE(card->verses()->model()->rowCount(), data.verseCount);
        for (int i = 1; i < data.verses.size(); ++i) {
            const SearchHit &a = data.verses[i - 1];
            const SearchHit &b = data.verses[i];
            QVERIFY(std::tuple(a.volumeSN, a.chapterSN, a.verseSN) < std::tuple(b.volumeSN, b.chapterSN, b.verseSN));
            QVERIFY(b.lection.contains(QStringLiteral("大卫")));
        }
        QCOMPARE(data.verses.first().volumeSN, 8); // 路得记 4
        const SearchHit target = data.verses.at(10);
        Q_EMIT card->verses()->resultClicked(10);
        waitForChapter(target.volumeSN, target.chapterSN);
        QTRY_VERIFY(verses()->isMarked(rowOf(target.verseSN)));
        QVERIFY(state()->history().canGoBack());
    }

    // A place's card says 地名; one name for several people lists each
    // Strong's number.
    void aPlaceAndANameOfSeveral_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("strongs"); // at least
        QTest::newRow("耶路撒冷") << "耶路撒冷" << "地名" << 1;
        QTest::newRow("撒迦利亚") << "撒迦利亚" << "人名" << 2;
    }

    void aPlaceAndANameOfSeveral()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, strongs);
        reader()->openNameCard(name);
        QTRY_COMPARE_WITH_TIMEOUT(reader()->nameCard()->title()->text(), name, 10000);
        QVERIFY(reader()->nameCard()->facts()->text().startsWith(kind));
        QVERIFY2(state()->names()->card()->strongs.size() >= strongs,
                 qPrintable(state()->names()->card()->strongs.join(u',')));
    }

    // The menu key on a verse offers its names; the tooltip counts verses.
    void theMenuAndTheTooltipOfANameInTheText()
    {
        Async::detach(state()->goToChapter(1, 12));
        waitForChapter(1, 12);
        const int row = rowOf(1);
        const QStringList names = verses()->namesOf(row);
        QVERIFY2(names.contains(QStringLiteral("亚伯兰")), qPrintable(names.join(u',')));
        // A verse's menu away from its names offers each of them.
        QMenu menu;
        reader()->addNameActions(&menu, row, QPoint(-10000, -10000));
        QStringList offered;
        for (QAction *action : menu.actions()) {
            if (!action->isSeparator())
                offered.append(action->text());
        }
        QVERIFY2(offered.contains(QStringLiteral("关于「亚伯兰」")), qPrintable(offered.join(u',')));
        QCOMPARE(offered.size(), names.size());
        offered.clear();
        menu.actions().last()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(state()->names()->card().has_value(), 10000);
        QCOMPARE(state()->names()->card()->name, names.last());

        state()->names()->prepare();
        QTRY_VERIFY_WITH_TIMEOUT(state()->names()->summary(QStringLiteral("亚伯兰")).has_value(), 10000);
        const int count = state()->names()->summary(QStringLiteral("亚伯兰"))->verses;
        QVERIFY(count > 20);
        QCOMPARE(reader()->nameToolTip(QStringLiteral("亚伯兰"), 1), QStringLiteral("人名 · 见于 %1 节经文").arg(count));
    }

    // In traditional script the card reads the traditional names, with the
    // Strong's numbers carried over.
    void theCardInTraditionalScript()
    {
        QVERIFY(await(state()->setScript(Script::Traditional)));
        reader()->openNameCard(QStringLiteral("大衛"));
        QTRY_COMPARE_WITH_TIMEOUT(reader()->nameCard()->title()->text(), QStringLiteral("大衛"), 10000);
        QVERIFY(state()->names()->card()->verseCount > 200);
        QVERIFY(state()->names()->card()->strongs.contains(QStringLiteral("H1732")));
        QVERIFY(reader()->nameCard()->facts()->text().contains(QStringLiteral("節經文")));
    }
};

QTEST_MAIN(TestNameCard)
#include "tst_name_card.moc"
