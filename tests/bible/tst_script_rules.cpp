// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/bible_database.h"
#include "bible/script_choice.h"
#include "bible/script_converter.h"
#include "bible/search_scope.h"
#include "bible/text_characters.h"
#include "bible/ui_texts.h"
#include "test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The rules behind the two scripts: the stored choice, the keyword's forms
// and their statement, the scope counts and the table of UI texts.
class TestScriptRules : public QObject
{
    Q_OBJECT

    static SearchHit row(qint64 book, qint64 chapter, qint64 verse, const QString &text = QStringLiteral("经文"))
    {
        // scopeCounts() leaves the text at its default, since it counts by place.
        return SearchHit{book, chapter, verse, text};
    }

    // Writes an SQLite file made by the statements; false when one fails.
    static bool makeDatabase(const QString &path, const QStringList &statements)
    {
        bool ok = false;
        {
            // The inner block ends the lives of the query and the handle before removeDatabase(),
            // which warns about a connection still in use and leaves its queries unusable.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("made"));
            db.setDatabaseName(path);
            ok = db.open();
            QSqlQuery query(db);
            // After a failed open or statement the && skips the remaining ones, so ok cannot turn
            // true again.
            for (const QString &statement : statements)
                ok = ok && query.exec(statement);
            db.close();
        }
        // Removing the connection frees the fixed name for the next call; formsThatCanOccur()
        // makes two databases.
        QSqlDatabase::removeDatabase(QStringLiteral("made"));
        return ok;
    }

private Q_SLOTS:
    // An absent value is a normal first state and gives Simplified silently. Anything present
    // other than the two known texts also gives Simplified, but leaves one log line.
    void storedChoice_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Script>("expected");
        QTest::addColumn<bool>("logged");
        QTest::newRow("absent") << QVariant() << Script::Simplified << false;
        QTest::newRow("simplified") << QVariant(QStringLiteral("zh-Hans")) << Script::Simplified << false;
        QTest::newRow("traditional") << QVariant(QStringLiteral("zh-Hant")) << Script::Traditional << false;
        QTest::newRow("integer") << QVariant(qint64(1)) << Script::Simplified << true;
        QTest::newRow("boolean") << QVariant(true) << Script::Simplified << true;
        QTest::newRow("floating-point") << QVariant(2.0) << Script::Simplified << true;
        // QVariant::toString() turns a list of one text into that text, so a reader that just
        // converted the value would accept this as zh-Hant. The type has to be checked as well.
        QTest::newRow("list holding a known value") << QVariant(QStringList{QStringLiteral("zh-Hant")})
                                                    << Script::Simplified << true;
        QTest::newRow("empty text") << QVariant(QString()) << Script::Simplified << true;
        QTest::newRow("unknown text") << QVariant(QStringLiteral("traditional")) << Script::Simplified << true;
        QTest::newRow("other letter case") << QVariant(QStringLiteral("ZH-HANT")) << Script::Simplified << true;
        // The whole text must match; beginning with a known value is not enough.
        QTest::newRow("a later version's value") << QVariant(QStringLiteral("zh-Hant-HK")) << Script::Simplified << true;
    }

    void storedChoice()
    {
        QFETCH(QVariant, stored);
        QFETCH(Script, expected);
        QFETCH(bool, logged);
        // Made before the read, so that a line written by it is collected. The count is checked
        // before the second read below, which therefore cannot disturb it.
        DebugLines log;
        QCOMPARE(ScriptChoice::read(stored), expected);
        QCOMPARE(log.all().size(), logged ? 1 : 0);
        // What is stored for a choice reads back as that choice.
        QCOMPARE(ScriptChoice::read(ScriptChoice::storedValue(expected)), expected);
    }

    // The typed keyword comes first, followed by its conversion to the shown script if that
    // differs. A reader can thus type either script whichever one is shown.
    void keywordForms_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<Script>("shown");
        QTest::addColumn<QStringList>("forms");
        QTest::newRow("simplified typed, traditional shown")
            << QStringLiteral("耶稣") << Script::Traditional << QStringList{"耶稣", "耶穌"};
        QTest::newRow("traditional typed, simplified shown")
            << QStringLiteral("耶穌") << Script::Simplified << QStringList{"耶穌", "耶稣"};
        QTest::newRow("name, to traditional")
            << QStringLiteral("以马内利") << Script::Traditional << QStringList{"以马内利", "以馬內利"};
        QTest::newRow("name, to simplified")
            << QStringLiteral("以馬內利") << Script::Simplified << QStringList{"以馬內利", "以马内利"};
        QTest::newRow("typed in the shown script")
            << QStringLiteral("耶稣") << Script::Simplified << QStringList{"耶稣"};
        // Conversion changes nothing here, and the form is listed once, not twice.
        QTest::newRow("the same in both scripts") << QStringLiteral("神") << Script::Traditional << QStringList{"神"};
        QTest::newRow("wildcards and Latin letters stay")
            << QStringLiteral("a%_b") << Script::Traditional << QStringList{"a%_b"};
        // The joiner of names is written as the shown text writes it.
        QTest::newRow("joined name, to traditional")
            << QStringLiteral("土八・该隐") << Script::Traditional << QStringList{"土八・该隐", "土八‧該隱"};
        // The joiner is converted in this direction too, so each form of the pair above leads to
        // the other.
        QTest::newRow("joined name, to simplified")
            << QStringLiteral("土八‧該隱") << Script::Simplified << QStringList{"土八‧該隱", "土八・该隐"};
    }

    void keywordForms()
    {
        QFETCH(QString, keyword);
        QFETCH(Script, shown);
        QFETCH(QStringList, forms);
        QCOMPARE(ScriptConverter::keywordForms(keyword, shown), forms);
    }

    // One form: the reader's keyword statement itself. Several: one pass
    // with every form bound, never written into the statement.
    void keywordStatementForForms()
    {
        // A list of one must give the same SQL and bindings as the plain text does, so a search
        // without a second form is unchanged.
        const auto one = BibleDatabase::keywordStatement(QStringList{QStringLiteral("耶稣")});
        const auto plain = BibleDatabase::keywordStatement(QStringLiteral("耶稣"));
        QCOMPARE(one.sql, plain.sql);
        QCOMPARE(one.bindings, plain.bindings);
        const auto two = BibleDatabase::keywordStatement(QStringList{QStringLiteral("it's"), QStringLiteral("a%")});
        // The quote in it's would end an SQL text literal if the form were written into the
        // statement.
        QVERIFY(!two.sql.contains(QStringLiteral("it's")));
        QCOMPARE(two.sql.count(QLatin1Char('?')), 2);
        // Each form is wrapped in % to match anywhere in a verse. A typed % is not escaped and
        // stays a wildcard: a% is bound as %a%%.
        QCOMPARE(two.bindings, (QVariantList{QStringLiteral("%it's%"), QStringLiteral("%a%%")}));
    }

    // Forms with a character the text never uses are left out of a search;
    // everything else (ASCII, wildcards, a set that could not be read) stays.
    void formsThatCanOccur()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.db"));
        QVERIFY(makeDatabase(path, {QStringLiteral("CREATE TABLE Bible (Lection TEXT)"),
                                    QStringLiteral("INSERT INTO Bible VALUES ('晨光照在山岗上'), ('溪水流過石橋')")}));

        const TextCharacters used = TextCharacters::read(path);
        QVERIFY(used.isKnown());
        QVERIFY(used.canOccur(QStringLiteral("石橋")));
        // The characters come from different verses: the set covers the whole text, so a yes means
        // the form may occur, not that some verse holds it. The % is passed over.
        QVERIFY(used.canOccur(QStringLiteral("晨%橋")));
        // None of these letters is in the table, but ASCII is never a reason to drop a form.
        QVERIFY(used.canOccur(QStringLiteral("Ab_c")));
        // One missing character is enough: 石 is in the text, 桥 is not.
        QVERIFY(!used.canOccur(QStringLiteral("石桥")));
        QVERIFY(!used.canOccur(QStringLiteral("过")));
        // This character takes two UTF-16 units, so it tests that such pairs are handled too.
        QVERIFY(!used.canOccur(QStringLiteral("😀")));

        const TextCharacters unknown = TextCharacters::read(dir.filePath(QStringLiteral("missing.db")));
        QVERIFY(!unknown.isKnown());
        // The same form was refused above. With no known set the answer must be yes, or a failed
        // read would hide verses that exist.
        QVERIFY(unknown.canOccur(QStringLiteral("石桥")));

        // A database whose verse table cannot be read says nothing either.
        const QString other = dir.filePath(QStringLiteral("other.db"));
        // This file opens as a database but has no Bible table, so the failure comes from the
        // query and not from the opening.
        QVERIFY(makeDatabase(other, {QStringLiteral("CREATE TABLE Titles (Scripture TEXT)")}));
        QVERIFY(!TextCharacters::read(other).isKnown());
    }

    void scopeCounts()
    {
        // Books 39 and 40 stand on either side of the border between the testaments, so a border
        // off by one changes the counts: 1 and 39 make 2, and 40, 40 and 66 make 3.
        const QList<SearchHit> rows{row(1, 1, 1), row(39, 4, 6), row(40, 1, 23), row(40, 2, 1), row(66, 1, 1)};
        const SearchScopes::Counts counts = SearchScopes::count(rows, 40);
        QCOMPARE(counts.of(SearchScope::All), 5);
        QCOMPARE(counts.of(SearchScope::OldTestament), 2);
        QCOMPARE(counts.of(SearchScope::NewTestament), 3);
        QCOMPARE(counts.of(SearchScope::CurrentBook), 2);
        // A current book without hits counts 0, and its chip still shows that number.
        QCOMPARE(SearchScopes::count(rows, 2).of(SearchScope::CurrentBook), 0);
        QCOMPARE(SearchScopes::chipText(SearchScope::OldTestament, 2, Script::Traditional), QStringLiteral("舊約 2"));
        QCOMPARE(SearchScopes::chipText(SearchScope::CurrentBook, 0, Script::Simplified), QStringLiteral("本书 0"));
    }

    // The table's traditional texts are what OpenCC makes of the simplified
    // ones: a slip in either column shows here.
    void uiTextsAgreeAcrossScripts_data()
    {
        QTest::addColumn<int>("id");
        // The loop relies on the ids running without gaps from 0 to ScopeCurrentBook. A text
        // placed after that one is not tested until this bound is moved.
        for (int id = 0; id <= int(UiText::ScopeCurrentBook); ++id)
            QTest::addRow("%s", qPrintable(UiTexts::text(UiText(id), Script::Simplified))) << id;
    }

    void uiTextsAgreeAcrossScripts()
    {
        QFETCH(int, id);
        const QString simplified = UiTexts::text(UiText(id), Script::Simplified);
        const QString traditional = UiTexts::text(UiText(id), Script::Traditional);
        // Two empty columns would agree with each other below, so emptiness is ruled out first.
        QVERIFY(!simplified.trimmed().isEmpty());
        QCOMPARE(ScriptConverter::toScript(simplified, Script::Traditional), traditional);
        // inScript() is given the simplified text both times: it returns the other column for
        // Traditional and the text itself for Simplified.
        QCOMPARE(UiTexts::inScript(simplified, Script::Traditional), traditional);
        QCOMPARE(UiTexts::inScript(simplified, Script::Simplified), simplified);
    }

    void textsOutsideTheTableStay()
    {
        QCOMPARE(UiTexts::inScript(QStringLiteral("Pelmora"), Script::Traditional), QStringLiteral("Pelmora"));
    }
};

QTEST_GUILESS_MAIN(TestScriptRules)
#include "tst_script_rules.moc"
