// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/bible_database.h"
#include "bible/bible_rows.h"
#include "bible/script_converter.h"
#include "bible/search_query.h"
#include "bible/verse_texts.h"
#include "utils/debug_log.h"

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Lets a list of clauses travel through the test table's columns and QFETCH, which hold their
// values as meta types.
Q_DECLARE_METATYPE(QList<SearchQuery::Clause>)

// The search over the texts in memory gives the database's own search rows,
// and reads words, phrases, alternatives and exclusions.
class TestVerseSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_simplified;
    QString m_traditional;
    QString m_awkward;
    // Index 0 is the simplified text and index 1 the traditional one; textsOf() relies on this
    // order.
    VerseTexts m_texts[2];
    VerseTexts m_awkwardTexts;

    // This and textsOf() must map names alike, or a test would compare the texts of one database
    // with the rows of another. A name that is neither traditional nor awkward means simplified in
    // both.
    const QString &pathOf(const QString &name) const
    {
        return name == u"traditional" ? m_traditional : name == u"awkward" ? m_awkward : m_simplified;
    }
    const VerseTexts &textsOf(const QString &name) const
    {
        return name == u"traditional" ? m_texts[1] : name == u"awkward" ? m_awkwardTexts : m_texts[0];
    }

    // The reference the search in memory is measured against: the database's own keyword
    // statement, run directly. An empty list stands for no hits and also for a file or statement
    // that failed.
    static QList<SearchHit> sqlSearch(const QString &path, const QStringList &forms)
    {
        const auto outcome = BibleDatabase::runNow(path, {BibleDatabase::keywordStatement(forms)});
        if (!outcome.openError.isEmpty() || outcome.results.isEmpty() || !outcome.results.first().ok)
            return {};
        return BibleRows::searchHits(outcome.results.first().rows);
    }

    // A key for sets of verses, such as 43:3:16. Hits at the same place count as one.
    static QString place(const SearchHit &hit)
    {
        return QStringLiteral("%1:%2:%3").arg(hit.volumeSN).arg(hit.chapterSN).arg(hit.verseSN);
    }

    // The places the database's search finds for a part, in both scripts.
    QSet<QString> placesOf(const QString &part) const
    {
        QSet<QString> places;
        for (const SearchHit &hit : sqlSearch(m_simplified, ScriptConverter::keywordForms(part, Script::Simplified)))
            places.insert(place(hit));
        return places;
    }

    // A table whose rows a LIKE reads in its own way: letters in both cases
    // and full width, wildcard characters, a character beyond 16 bits, an
    // empty text, no text at all, and rows stored out of verse order.
    QString makeAwkwardDatabase()
    {
        const QString path = m_dir.filePath(QStringLiteral("awkward.db"));
        {
            // The query and the handle must be gone before removeDatabase() below, hence the inner
            // block.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("awkward"));
            db.setDatabaseName(path);
            if (!db.open())
                return {};
            QSqlQuery query(db);
            query.exec(QStringLiteral("CREATE TABLE Bible (ID INTEGER PRIMARY KEY, VolumeSN INTEGER, ChapterSN INTEGER, "
                                      "VerseSN INTEGER, Lection TEXT)"));
            // The typed QVariant without a value is bound as NULL, which LIKE never matches, while
            // the empty text next to it is matched by %. The two rows must therefore be told apart
            // when the texts are read.
            const QList<QVariant> lections{
                QStringLiteral("Abc def"), QStringLiteral("aBC"), QStringLiteral("ＡＢＣ ａｂｃ"),
                QStringLiteral("100% 纯"), QStringLiteral("a_b 与 axb"), QStringLiteral("𠀀x 𠀀"),
                QStringLiteral(""), QVariant(QMetaType(QMetaType::QString)), QStringLiteral("今天，　神与我们同在。"),
                QStringLiteral("ÀÉ àé"), QStringLiteral("xyzxy"), QStringLiteral("神神"),
            };
            // With 12 texts, i = 0 goes to book 2 and the others to book 1; i / 6 puts the first
            // six in chapter 1 and the rest in chapter 2; the verse falls from 12 to 1. Row ids
            // thus run against the verse order, and a search that returns rows in the wrong order
            // is noticed.
            for (int i = 0; i < lections.size(); ++i) {
                query.prepare(QStringLiteral("INSERT INTO Bible (VolumeSN, ChapterSN, VerseSN, Lection) VALUES (?, ?, ?, ?)"));
                query.addBindValue(i == 0 ? 2 : 1);
                query.addBindValue(1 + i / 6);
                query.addBindValue(lections.size() - i);
                query.addBindValue(lections[i]);
                query.exec();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("awkward"));
        return path;
    }

private Q_SLOTS:
    // The texts are read once and shared by the tests, which leave them unchanged. The awkward
    // database has to be written before it is read.
    void initTestCase()
    {
        const QString assets = qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/");
        m_simplified = assets + QStringLiteral("bible.db");
        m_traditional = assets + QStringLiteral("bible_hant.db");
        m_awkward = makeAwkwardDatabase();
        QVERIFY(!m_awkward.isEmpty());
        m_texts[0] = VerseTexts::read(m_simplified);
        m_texts[1] = VerseTexts::read(m_traditional);
        m_awkwardTexts = VerseTexts::read(m_awkward);
        QVERIFY2(m_texts[0].isLoaded(), qPrintable(m_texts[0].error()));
        QVERIFY2(m_texts[1].isLoaded(), qPrintable(m_texts[1].error()));
        QVERIFY2(m_awkwardTexts.isLoaded(), qPrintable(m_awkwardTexts.error()));
        // Tied to the data of the asset: a changed number of verse rows has to be followed here.
        QCOMPARE(m_texts[0].size(), 31032);
    }

    void sameRowsAsTheDatabase_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QStringList>("forms");

        // The row's name joins the database and its forms with +, so a failure shows which search
        // went wrong.
        const auto row = [](const char *database, QStringList forms) {
            QTest::addRow("%s %s", database, qPrintable(forms.join(u'+'))) << QString::fromUtf8(database) << forms;
        };
        // Forms are matched anywhere in a verse, so % finds any text, _ any text of at least one
        // character, and the long run of underscores just the texts with at least that many.
        for (const char *keyword : {"神", "耶和华", "耶稣", "以马内利", "%", "%%", "_", "以_内利", "神%爱", "爱%神", "%神",
                                    "耶穌", "a", "A", "　神", "」", "，　神", "'", "nothing-like-this", "世人_",
                                    "__________________________________________________________________________"})
            row("simplified", {QString::fromUtf8(keyword)});
        row("simplified", {QStringLiteral("耶稣"), QStringLiteral("耶穌")});
        row("simplified", {QStringLiteral("耶和華"), QStringLiteral("耶和华")});
        // Any verse with 亚伦 also fits _伦, so the forms overlap; a verse matched by both must come
        // out just as the database lists it.
        row("simplified", {QStringLiteral("摩西"), QStringLiteral("亚伦"), QStringLiteral("_伦")});
        for (const char *keyword : {"神", "耶穌", "耶稣", "以_內利", "%"})
            row("traditional", {QString::fromUtf8(keyword)});
        row("traditional", {QStringLiteral("耶稣"), QStringLiteral("耶穌")});
        // By default SQLite's LIKE ignores case for ASCII letters alone: abc finds Abc and aBC,
        // but àé does not find ÀÉ, nor ａｂｃ the full-width capitals by themselves. An underscore
        // stands for one whole character, so 𠀀_ fits 𠀀x although 𠀀 takes two UTF-16 units. The
        // empty keyword finds each row whose text is not NULL.
        for (const char *keyword : {"abc", "ABC", "aBc", "ａｂｃ", "Ａｂｃ", "%", "%%", "_", "__", "x_", "_x", "𠀀", "𠀀_",
                                    "_𠀀", "x𠀀", "__x", "x___", "100%", "0%纯", "a_b", "a\\_b", "A%C", "c%a", "àé", "ÀÉ", "xy%xy",
                                    "xyx", "zxy", "Ａｂ_", "Àé%", "ａＢ%", "神神", "　神", "神_", "_神_", "'", "b d", ""})
            row("awkward", {QString::fromUtf8(keyword)});
        row("awkward", {QStringLiteral("abc"), QStringLiteral("纯")});
        row("awkward", {QStringLiteral("神"), QStringLiteral("𠀀")});
    }

    void sameRowsAsTheDatabase()
    {
        QFETCH(QString, database);
        QFETCH(QStringList, forms);
        const VerseTexts &texts = textsOf(database);
        const QList<SearchHit> expected = sqlSearch(pathOf(database), forms);
        const QList<SearchHit> found = texts.hits(texts.find(forms));
        // Sizes are compared first because a difference in count is easier to read than the first
        // differing row. The next check covers the order as well.
        QCOMPARE(found.size(), expected.size());
        QCOMPARE(found, expected);
        // The debug line the search writes is made from these rows.
        QCOMPARE(DebugLog::textOf(BibleRows::debugValue(found)), DebugLog::textOf(BibleRows::debugValue(expected)));
        // debugText() builds the same line directly, so it must stay equal to the way through
        // debugValue() and textOf().
        QCOMPARE(BibleRows::debugText(found), DebugLog::textOf(BibleRows::debugValue(expected)));
    }

    // A clause is a list of alternatives and a flag that excludes it. A verse must satisfy each
    // plain clause by one of its alternatives. The last column holds the parts to mark in the
    // shown text, where excluded parts have no place.
    void wordsPhrasesAlternativesAndExclusions_data()
    {
        using Clauses = QList<SearchQuery::Clause>;
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<Clauses>("clauses");
        QTest::addColumn<QStringList>("marked");

        QTest::newRow("two words") << "爱 世人" << Clauses{{{"爱"}}, {{"世人"}}} << QStringList{"爱", "世人"};
        QTest::newRow("any order") << "世人 爱" << Clauses{{{"世人"}}, {{"爱"}}} << QStringList{"世人", "爱"};
        QTest::newRow("three words, blanks doubled") << "爱  世 人" << Clauses{{{"爱"}}, {{"世"}}, {{"人"}}}
                                                     << QStringList{"爱", "世", "人"};
        QTest::newRow("phrase") << "\"独生子\"" << Clauses{{{"独生子"}}} << QStringList{"独生子"};
        QTest::newRow("phrase and word") << "\"　神的\" 独生子" << Clauses{{{"　神的"}}, {{"独生子"}}}
                                         << QStringList{"　神的", "独生子"};
        // Inside a phrase the typed blank becomes the ideographic one, as the expected clause
        // shows; outside it a blank separates words.
        QTest::newRow("phrase with a blank") << "\"耶和华 神\"" << Clauses{{{"耶和华　神"}}} << QStringList{"耶和华　神"};
        // A quote that is never closed runs to the end of the keyword.
        QTest::newRow("unclosed phrase") << "耶稣 \"彼得" << Clauses{{{"耶稣"}}, {{"彼得"}}} << QStringList{"耶稣", "彼得"};
        QTest::newRow("bar") << "摩西 | 亚伦" << Clauses{{{"摩西", "亚伦"}}} << QStringList{"摩西", "亚伦"};
        // The bar binds closer than the blank: this means 摩西 or 亚伦, and also 旷野.
        QTest::newRow("bar without blanks among words") << "摩西|亚伦 旷野"
                                                        << Clauses{{{"摩西", "亚伦"}}, {{"旷野"}}}
                                                        << QStringList{"摩西", "亚伦", "旷野"};
        QTest::newRow("or") << "摩西 或 亚伦 或 米利暗" << Clauses{{{"摩西", "亚伦", "米利暗"}}}
                            << QStringList{"摩西", "亚伦", "米利暗"};
        // 或 joins two words just when it has one on each side. At either end, as here and in the
        // next row, it is searched for as a word, whereas a bar at an end is dropped.
        QTest::newRow("or first is a word") << "或 神" << Clauses{{{"或"}}, {{"神"}}} << QStringList{"或", "神"};
        QTest::newRow("or last is a word") << "神 或" << Clauses{{{"神"}}, {{"或"}}} << QStringList{"神", "或"};
        QTest::newRow("bars at the ends") << "| 神 |" << Clauses{{{"神"}}} << QStringList{"神"};
        QTest::newRow("exclude") << "耶稣 -彼得" << Clauses{{{"耶稣"}}, {{"彼得"}, true}} << QStringList{"耶稣"};
        QTest::newRow("exclude first") << "-彼得 耶稣" << Clauses{{{"彼得"}, true}, {{"耶稣"}}} << QStringList{"耶稣"};
        QTest::newRow("exclude either") << "耶稣 -彼得|约翰" << Clauses{{{"耶稣"}}, {{"彼得", "约翰"}, true}}
                                        << QStringList{"耶稣"};
        QTest::newRow("exclude a phrase") << "神 -\"耶和华 神\"" << Clauses{{{"神"}}, {{"耶和华　神"}, true}}
                                          << QStringList{"神"};
        QTest::newRow("a dash alone is a word") << "神 -" << Clauses{{{"神"}}, {{"-"}}} << QStringList{"神", "-"};
        // With nothing but exclusions there is nothing to mark, and the check below expects no
        // verses at all, not the whole text less these.
        QTest::newRow("only exclusions") << "-神 -耶稣" << Clauses{{{"神"}, true}, {{"耶稣"}, true}} << QStringList{};
        // 耶穌 is marked in both forms because the shown text is simplified; 基督 is the same in both
        // scripts and appears once.
        QTest::newRow("other script") << "耶穌 基督" << Clauses{{{"耶穌"}}, {{"基督"}}}
                                      << QStringList{"耶穌", "耶稣", "基督"};
        QTest::newRow("wildcard in a word") << "以_内利 神" << Clauses{{{"以_内利"}}, {{"神"}}}
                                            << QStringList{"以_内利", "神"};
        // Without a blank, a keyword is the one part it always was.
        QTest::newRow("single") << "独生子" << Clauses{{{"独生子"}}} << QStringList{"独生子"};
        // The same text as in the row with 旷野, but without a blank the bar is an ordinary
        // character and the whole is one part. Blanks are what turn on the reading of operators.
        QTest::newRow("single with a bar") << "摩西|亚伦" << Clauses{{{"摩西|亚伦"}}} << QStringList{"摩西|亚伦"};
        QTest::newRow("single with a dash") << "-神" << Clauses{{{"-神"}}} << QStringList{"-神"};
        QTest::newRow("single with an ideographic blank") << "的　神" << Clauses{{{"的　神"}}}
                                                         << QStringList{"的　神"};
    }

    void wordsPhrasesAlternativesAndExclusions()
    {
        QFETCH(QString, keyword);
        QFETCH(QList<SearchQuery::Clause>, clauses);
        QFETCH(QStringList, marked);

        const SearchQuery query = SearchQuery::parse(keyword);
        QCOMPARE(query.clauses(), clauses);
        // Single means one clause with one alternative that is not excluded, so a phrase such as
        // "独生子" counts as single too.
        QCOMPARE(query.isSingle(), clauses.size() == 1 && clauses.first().alternatives.size() == 1
                                       && !clauses.first().excluded);
        const SearchQuery::Outcome outcome = query.run(m_texts[0], Script::Simplified);
        QCOMPARE(outcome.marked, marked);

        // What the separate searches of each part give, put together: every
        // clause's verses (any alternative), less those of the excluded ones,
        // in the order of the whole table.
        QSet<QString> kept;
        // The first plain clause has to fill the set, since intersecting with the empty starting
        // set would leave it empty for good. If no plain clause exists it stays empty, and no
        // verse is expected.
        bool first = true;
        for (const SearchQuery::Clause &clause : clauses) {
            if (clause.excluded)
                continue;
            QSet<QString> any;
            for (const QString &part : clause.alternatives)
                any.unite(placesOf(part));
            kept = first ? any : kept.intersect(any);
            first = false;
        }
        // Exclusions are taken away in a second pass, because a keyword may begin with one: in -彼得
        // 耶稣 there is nothing to subtract from until 耶稣 has been searched.
        for (const SearchQuery::Clause &clause : clauses) {
            for (const QString &part : clause.alternatives) {
                if (clause.excluded)
                    kept.subtract(placesOf(part));
            }
        }
        QList<SearchHit> expected;
        // Searching for % lists the table in the database's own order, and filtering that list
        // gives the expected hits the same order, which the sets have lost.
        for (const SearchHit &hit : sqlSearch(m_simplified, {QStringLiteral("%")})) {
            if (kept.contains(place(hit)))
                expected.append(hit);
        }
        const QList<SearchHit> found = m_texts[0].hits(outcome.matches);
        QCOMPARE(found.size(), expected.size());
        QCOMPARE(found, expected);

        // The database asked the same (when the texts cannot be read).
        const auto viaDatabase = BibleDatabase::runNow(m_simplified, {SearchQuery::statement({keyword}, Script::Simplified)});
        // The result is checked before first() is used on it below.
        QVERIFY(!viaDatabase.results.isEmpty() && viaDatabase.results.first().ok);
        QCOMPARE(BibleRows::searchHits(viaDatabase.results.first().rows), expected);
    }

    // Keywords searched within results find what one keyword with all
    // their parts finds, in memory and in the database.
    void severalKeywordsAtOnce()
    {
        const QStringList keywords{QStringLiteral("爱 -弟兄"), QStringLiteral("世人 | 众人"), QStringLiteral("神")};
        const SearchQuery::Outcome outcome = SearchQuery::runAll(keywords, m_texts[0], Script::Simplified);
        const SearchQuery::Outcome together = SearchQuery::parse(QStringLiteral("爱 -弟兄 世人|众人 神")).run(m_texts[0], Script::Simplified);
        QCOMPARE(outcome.matches, together.matches);
        // Two empty results would also be equal, so the comparison above proves something just
        // when verses were found.
        QVERIFY(!outcome.matches.empty());
        // The parts of the last keyword come first. 弟兄 is excluded and therefore not marked.
        QCOMPARE(outcome.marked, (QStringList{"神", "世人", "众人", "爱"}));
        const auto viaDatabase = BibleDatabase::runNow(m_simplified, {SearchQuery::statement(keywords, Script::Simplified)});
        QCOMPARE(BibleRows::searchHits(viaDatabase.results.first().rows), m_texts[0].hits(outcome.matches));
    }

    void knownCounts_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("verses");
        // Counted in the data the asset is made from: lines holding each part.
        QTest::newRow("爱 世人") << "爱 世人" << 8;
        // 世 is part of 世人, so these 26 verses include the 8 of the row above.
        QTest::newRow("爱 世") << "爱 世" << 26;
        QTest::newRow("独生子") << "\"独生子\"" << 9;
        QTest::newRow("耶和华　神") << "\"耶和华 神\"" << 38;
        QTest::newRow("以马内利") << "以马内利" << 3;
        // The simplified text does not hold the typed form; the 3 verses come from its conversion,
        // 以马内利.
        QTest::newRow("typed in the other script") << "以馬內利" << 3;
    }

    void knownCounts()
    {
        QFETCH(QString, keyword);
        QFETCH(int, verses);
        // The cast gives both sides the same type, as QCOMPARE expects.
        QCOMPARE(int(SearchQuery::parse(keyword).run(m_texts[0], Script::Simplified).matches.size()), verses);
    }

    void anUnreadableFileGivesNoStore()
    {
        const QString path = m_dir.filePath(QStringLiteral("not-a-database.db"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file exists and can be opened, but SQLite rejects its content when it reads it, so
        // the error must be noticed past the opening.
        file.write("not a database");
        file.close();
        const VerseTexts texts = VerseTexts::read(path);
        QVERIFY(!texts.isLoaded());
        QVERIFY(!texts.error().isEmpty());
        // A store that was not loaded still answers find(), with nothing, even for % which finds
        // any text in a loaded one.
        QVERIFY(texts.find(QStringLiteral("%")).empty());
        QVERIFY(!VerseTexts::read(m_dir.filePath(QStringLiteral("missing.db"))).isLoaded());
    }
};

QTEST_GUILESS_MAIN(TestVerseSearch)
#include "tst_verse_search.moc"
