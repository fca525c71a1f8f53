// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/reference_parser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

// A book table as the database holds it, from the data the asset is made of.
QList<Book> readBooks(const QByteArray &dirVariable)
{
    // An unset variable reads as an empty string, so the path becomes "/books.tsv", the open fails
    // and the empty list is caught by the size checks in initTestCase().
    QFile file(qEnvironmentVariable(dirVariable.constData()) + QStringLiteral("/books.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Book> books;
    file.readLine(); // header
    while (!file.atEnd()) {
        // trimmed() takes off the line ending, which would otherwise stay on the number in the
        // last field. It takes tabs off the ends as well, so a row whose first or last field is
        // empty splits into fewer than four fields and is left out.
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
        if (fields.size() == 4)
            books.append({fields[1], fields[2], fields[3].toLongLong()});
    }
    return books;
}

// The verses of every chapter, counted from the verse rows.
QList<QList<int>> readVerseCounts()
{
    QFile file(qEnvironmentVariable("PELMORA_CUV_DIR") + QStringLiteral("/verses.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QList<int>> counts;
    // The header has to be skipped: column names read as 0 with toInt(), and book 0 would index
    // counts[-1] below.
    file.readLine();
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().split('\t');
        if (fields.size() < 3)
            continue;
        const int book = fields[0].toInt();
        const int chapter = fields[1].toInt();
        const int verse = fields[2].toInt();
        // Both lists grow on demand, so the rows may come in any order. If book 3 came first,
        // books 1 and 2 would be empty lists until their own rows arrive.
        if (counts.size() < book)
            counts.resize(book);
        if (counts[book - 1].size() < chapter)
            counts[book - 1].resize(chapter);
        // The count is the highest verse number seen, not the number of rows: verses 16, 36 and 2
        // of a chapter give 36. New chapters start at 0 from resize().
        counts[book - 1][chapter - 1] = std::max(counts[book - 1][chapter - 1], verse);
    }
    return counts;
}

} // namespace

// Typed references in both scripts, in English and pinyin, against the
// CUV's own book table, with the one-line answers for what names nothing.
class TestReferenceParser : public QObject
{
    Q_OBJECT

    BookIndex m_simplified;
    // Both indexes hold the same two tables in opposite order. Names of either script are read by
    // both, while the table given first supplies the names that describe() writes.
    BookIndex m_traditional;

private Q_SLOTS:
    // Qt Test runs this once before the tests and skips them if a check here fails, so no test
    // meets a half-filled index.
    void initTestCase()
    {
        const QList<Book> hans = readBooks("PELMORA_CUV_DIR");
        const QList<Book> hant = readBooks("PELMORA_CUV_HANT_DIR");
        // readBooks() drops malformed rows without a word, so this count is what notices a missing
        // file or a damaged row.
        QCOMPARE(hans.size(), 66);
        QCOMPARE(hant.size(), 66);
        m_simplified = BookIndex({hans, hant});
        m_traditional = BookIndex({hant, hans});
        const QList<QList<int>> verses = readVerseCounts();
        QCOMPARE(verses.size(), 66);
        // Counts go by position: entry 0 belongs to book 1. Both indexes get them, as the answers
        // about missing chapters are tested in both scripts.
        m_simplified.setVerseCounts(verses);
        m_traditional.setVerseCounts(verses);
    }

    // The second column is what describe() writes for the parsed passages, so a row tests reading
    // and writing together. The bare numbers are tested in passagesHoldTheirNumbers().
    void readsAReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        // Short names: 约 is John (never Joshua), 书 Joshua, 犹 Jude,
        // 亚 Zechariah; a chapter alone.
        QTest::newRow("约3:16") << "约3:16" << "约翰福音 3:16";
        QTest::newRow("约3") << "约3" << "约翰福音 3";
        QTest::newRow("blank after the name") << "约 3:16" << "约翰福音 3:16";
        QTest::newRow("书") << "书1:8" << "约书亚记 1:8";
        QTest::newRow("犹") << "犹1:3" << "犹大书 1:3";
        QTest::newRow("亚") << "亚9:9" << "撒迦利亚书 9:9";
        QTest::newRow("约一") << "约一1:9" << "约翰一书 1:9";
        QTest::newRow("约二") << "约二1" << "约翰二书 1";
        QTest::newRow("约三1:15") << "约三1:15" << "约翰三书 1:15";
        // The same opening as 约二1 above, read differently: there 1 follows, so 约二 is the letter.
        // Here 十 carries the numeral on to 二十, so the book is 约 and the chapter 20. In the next
        // row 章 makes 一 a chapter number in the same way.
        QTest::newRow("约二十 is John 20") << "约二十" << "约翰福音 20";
        QTest::newRow("约一章 is John 1") << "约一章" << "约翰福音 1";
        QTest::newRow("撒上") << "撒上17:45" << "撒母耳记上 17:45";
        // Full names in both scripts, 章/节/篇, Chinese numerals.
        QTest::newRow("约翰福音") << "约翰福音3:16" << "约翰福音 3:16";
        QTest::newRow("約翰福音") << "約翰福音 3:16" << "约翰福音 3:16";
        QTest::newRow("約") << "約3:16" << "约翰福音 3:16";
        QTest::newRow("约翰一书1 is not John 1") << "约翰一书1" << "约翰一书 1";
        QTest::newRow("約翰一書") << "約翰一書 4:8" << "约翰一书 4:8";
        QTest::newRow("章 and 节") << "约翰福音3章16节" << "约翰福音 3:16";
        QTest::newRow("第…篇") << "诗篇第23篇" << "诗篇 23";
        QTest::newRow("诗篇二十三篇") << "诗篇二十三篇" << "诗篇 23";
        QTest::newRow("诗篇第一百一十九篇") << "诗篇第一百一十九篇" << "诗篇 119";
        // A leading 十 with no digit before it counts as one ten: 10 + 5 = 15.
        QTest::newRow("十五") << "诗十五" << "诗篇 15";
        // 零 fills the empty tens place, so this is 100 + 5 = 105, not 150.
        QTest::newRow("一百零五") << "诗篇一百零五篇" << "诗篇 105";
        QTest::newRow("numerals for the verse") << "约三章十六节" << "约翰福音 3:16";
        QTest::newRow("诗119:176") << "诗119:176" << "诗篇 119:176";
        QTest::newRow("full-width") << "约３：１６" << "约翰福音 3:16";
        QTest::newRow("林後") << "林後5:17" << "哥林多后书 5:17";
        QTest::newRow("啟") << "啟22:21" << "启示录 22:21";
        // The escape takes exactly four hex digits, so this is U+3000 followed by the digit 8 of
        // 8:28.
        QTest::newRow("ideographic blank") << "罗\u30008:28" << "罗马书 8:28";
        // English names, abbreviations, OSIS codes.
        QTest::newRow("John 3:16") << "John 3:16" << "约翰福音 3:16";
        QTest::newRow("Jn 3:16") << "Jn 3:16" << "约翰福音 3:16";
        QTest::newRow("1 John 1:9") << "1 John 1:9" << "约翰一书 1:9";
        // With no blanks, the leading 1 belongs to the book's name and the 1 after the letters
        // starts the chapter.
        QTest::newRow("1Jn1:9") << "1Jn1:9" << "约翰一书 1:9";
        QTest::newRow("Gen 1") << "Gen 1" << "创世记 1";
        QTest::newRow("Ps 23") << "Ps 23" << "诗篇 23";
        QTest::newRow("John.3.16") << "John.3.16" << "约翰福音 3:16";
        QTest::newRow("1Cor.13.4") << "1Cor.13.4" << "哥林多前书 13:4";
        QTest::newRow("Song of Songs") << "Song of Songs 2:1" << "雅歌 2:1";
        QTest::newRow("a beginning of a name") << "Revel 1" << "启示录 1";
        QTest::newRow("full-width letters") << "Ｊｏｈｎ３：１６" << "约翰福音 3:16";
        // Pinyin initials.
        QTest::newRow("yhfy3:16") << "yhfy3:16" << "约翰福音 3:16";
        QTest::newRow("cs1") << "cs1" << "创世记 1";
        QTest::newRow("sp23") << "sp23" << "诗篇 23";
        QTest::newRow("lms8:28") << "lms8:28" << "罗马书 8:28";
        // Ranges, within and across chapters.
        QTest::newRow("hyphen") << "罗8:28-39" << "罗马书 8:28–39";
        QTest::newRow("en dash") << "罗8:28–39" << "罗马书 8:28–39";
        QTest::newRow("至") << "罗8:28至39" << "罗马书 8:28–39";
        QTest::newRow("across chapters") << "太5:1-7:29" << "马太福音 5:1–7:29";
        QTest::newRow("chapters") << "太5-7" << "马太福音 5–7";
        // When just the end names a verse, the start is filled in as verse 1, so 太5 becomes 5:1.
        // The next row does the same within chapter 7 and shows the chapter once.
        QTest::newRow("chapter to a verse") << "太5-7:29" << "马太福音 5:1–7:29";
        QTest::newRow("within one chapter") << "太7-7:2" << "马太福音 7:1–2";
        QTest::newRow("章 to 章") << "太5章1节至7章29节" << "马太福音 5:1–7:29";
        QTest::newRow("English range") << "Ps 119:1-8" << "诗篇 119:1–8";
        // Lists: the book goes on to the next item, a bare number after a
        // verse is another verse.
        QTest::newRow("list") << "约3:16; 罗5:8, 诗23" << "约翰福音 3:16；罗马书 5:8；诗篇 23";
        // After a chapter alone a bare number is another chapter, whereas in the next row 30
        // follows a verse and stays in chapter 8.
        QTest::newRow("、") << "创1、2" << "创世记 1；创世记 2";
        QTest::newRow("another verse") << "罗8:28, 30" << "罗马书 8:28；罗马书 8:30";
        QTest::newRow("another chapter and verse") << "约3:16; 4:1" << "约翰福音 3:16；约翰福音 4:1";
        QTest::newRow("no separator") << "约3:16罗5:8" << "约翰福音 3:16；罗马书 5:8";
        QTest::newRow("a book alone") << "约翰福音" << "约翰福音 1";
    }

    void readsAReference()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const ParsedReference parsed = ReferenceParser::parse(text, m_simplified);
        // On failure the message is the answer a reader would get, which tells why the row was
        // refused.
        QVERIFY2(parsed.ok(), qPrintable(ReferenceParser::problemText(parsed.problem, m_simplified, Script::Simplified)));
        QCOMPARE(ReferenceParser::describe(parsed.passages, m_simplified), shown);
    }

    // What the parts of a passage are, where the text alone cannot say.
    void passagesHoldTheirNumbers()
    {
        using P = Passage;
        // The numbers are book, first chapter, first verse, last chapter, last verse; a single
        // verse ends where it starts. The outer parentheses keep the macro from splitting the
        // braces at their commas.
        QCOMPARE(ReferenceParser::parse(QStringLiteral("约3:16"), m_simplified).passages, (QList<P>{{43, 3, 16, 3, 16}}));
        // Verse 0 at both ends means whole chapters, which is how 约3 differs from a passage
        // starting at 3:1.
        QCOMPARE(ReferenceParser::parse(QStringLiteral("约3"), m_simplified).passages, (QList<P>{{43, 3, 0, 3, 0}}));
        QCOMPARE(ReferenceParser::parse(QStringLiteral("太5:1-7:29"), m_simplified).passages, (QList<P>{{40, 5, 1, 7, 29}}));
        QCOMPARE(ReferenceParser::parse(QStringLiteral("太5-7"), m_simplified).passages, (QList<P>{{40, 5, 0, 7, 0}}));
    }

    // Shown in traditional script, answers name the books in it.
    void answersFollowTheShownScript()
    {
        const ParsedReference parsed = ReferenceParser::parse(QStringLiteral("约3:16"), m_traditional);
        QCOMPARE(ReferenceParser::describe(parsed.passages, m_traditional), QStringLiteral("約翰福音 3:16"));
        const ParsedReference jude = ReferenceParser::parse(QStringLiteral("猶2"), m_traditional);
        QCOMPARE(ReferenceParser::problemText(jude.problem, m_traditional, Script::Traditional),
                 QStringLiteral("沒有這一章：猶大書只有 1 章"));
    }

    void answersWhatNamesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");

        QTest::newRow("past the book") << "犹大书2" << "没有这一章：犹大书只有 1 章";
        QTest::newRow("short name past the book") << "犹2:1" << "没有这一章：犹大书只有 1 章";
        QTest::newRow("chapter 0") << "约0" << "没有这一章：约翰福音只有 21 章";
        // Twenty digits do not fit a 64-bit integer, so the number must count as too large and not
        // wrap round to some chapter that exists.
        QTest::newRow("a huge chapter") << "约99999999999999999999" << "没有这一章：约翰福音只有 21 章";
        QTest::newRow("past the chapter") << "约3:37" << "没有这一节：约翰福音 3 章只有 36 节";
        // The end of a range is checked too: 170 exists, but 177 is past the last verse, 176.
        QTest::newRow("range past the chapter") << "诗119:170-177" << "没有这一节：诗篇 119 章只有 176 节";
        QTest::newRow("verse 0") << "约3:0" << "没有这一节：节从 1 数起";
        // This range also runs backwards, yet the answer about verse 0 comes first.
        QTest::newRow("range to verse 0") << "约3:16-0" << "没有这一节：节从 1 数起";
        QTest::newRow("empty") << "   " << "请输入出处，例如 约3:16";
        QTest::newRow("no book") << "3:16" << "请先写书卷名，例如 约3:16";
        QTest::newRow("unknown Latin name") << "xyz 3" << "没有这卷书：xyz";
        // Two books begin with these letters, so neither is chosen, unlike Revel 1 above. The
        // answer quotes the name in lower case.
        QTest::newRow("ambiguous beginning") << "Phi 1" << "“phi”可指腓立比书、腓利门书";
        QTest::newRow("only punctuation") << "，，；" << "看不懂“,,;”：请写成 约3:16 这样";
        // %1 is a place marker to QString::arg(), so the typed text must come back in the answer
        // as plain text and not be filled in.
        QTest::newRow("signs") << "约3:16 %1 %n" << "看不懂“%”：请写成 约3:16 这样";
        QTest::newRow("SQL") << "约'; drop table Bible; --" << "看不懂“'”：请写成 约3:16 这样";
        QTest::newRow("negative") << "约-3" << "看不懂“约-3”：请写成 约3:16 这样";
        QTest::newRow("backwards") << "罗8:39-28" << "看不懂“罗8:39-28”：请写成 约3:16 这样";
        // 101 references, one more than the limit.
        QTest::newRow("too many") << QString(QStringLiteral("约3;")).repeated(101) << "一次最多 100 处";
    }

    void answersWhatNamesNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, answer);
        const ParsedReference parsed = ReferenceParser::parse(text, m_simplified);
        QVERIFY(!parsed.ok());
        // A refusal is total: 约3:16 %1 %n starts with a good reference and still gives no
        // passages.
        QVERIFY(parsed.passages.isEmpty());
        QCOMPARE(ReferenceParser::problemText(parsed.problem, m_simplified, Script::Simplified), answer);
    }

    // Without a book table nothing reads, and nothing breaks; a long text
    // is read in one pass.
    void oddInputEndsQuickly()
    {
        const BookIndex empty;
        QCOMPARE(ReferenceParser::parse(QStringLiteral("约3:16"), empty).passages, QList<Passage>());
        QElapsedTimer timer;
        timer.start();
        for (const QString &text : {QString(10000, u'约'), QString(10000, u'9'), QString(10000, u'a'),
                                    QStringLiteral("约3:16-").repeated(2000), QString(10000, u'十')}) {
            const ParsedReference parsed = ReferenceParser::parse(text, m_simplified);
            QVERIFY(!parsed.ok());
            QVERIFY(!ReferenceParser::problemText(parsed.problem, m_simplified, Script::Simplified).isEmpty());
        }
        // The limit, in milliseconds, covers the five texts together with their answers. A reader
        // that started again from each character of the 10000 would be at risk of passing it.
        QVERIFY(timer.elapsed() < 2000);
    }
};

// This main makes a QCoreApplication, so the test needs no display. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestReferenceParser)
#include "tst_reference_parser.moc"
