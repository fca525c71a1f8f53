// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/theme.h"
#include "app/home_page.h"
#include "app/my_app.h"
#include "shell/app_bar.h"
#include "shell/toast.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/book_column.h"
#include "bible/reader_body.h"
#include "bible/reader_extra_settings.h"
#include "bible/reader_preferences.h"
#include "bible/reader_settings_dialog.h"
#include "bible/search_drawer.h"
#include "bible/search_results_view.h"
#include "bible/ui_texts.h"
#include "bible/verse_list_view.h"
#include "reader_fixture.h"
#include "test_support.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

namespace {

using Place = std::tuple<int, int, int>;

// One script's data files, read at run time (the assets are made from them).
struct ScriptData
{
    // Keys are volume, chapter and verse, all counted from one. The map sorts by them in that
    // order, which is what lets versesWith() return Bible order without sorting.
    QMap<Place, QString> verses; // Bible order
    // One entry per row of books.tsv, so a book's names sit at its number less one: book 40 is
    // shortNames[39].
    QStringList shortNames;
    QStringList fullNames;
    QMap<Place, QString> titles; // the last title of a verse
    QMap<Place, QStringList> names; // the names of a verse, in text order

    // Splits every line after the header into its tab-separated fields. A file that cannot be
    // opened gives an empty list rather than an error, which is why initTestCase() checks the
    // number of names.
    static QList<QStringList> rows(const QString &path)
    {
        QList<QStringList> rows;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return rows;
        file.readLine(); // header
        // Text mode leaves one newline at the end of a line and chopped(1) takes it off. The last
        // line needs its newline as well, or its final character would go instead.
        while (!file.atEnd())
            rows.append(QString::fromUtf8(file.readLine()).chopped(1).split(QLatin1Char('\t')));
        return rows;
    }

    static ScriptData read(const QString &dir)
    {
        ScriptData data;
        // A verse with no text gets no entry, so looking it up later gives an empty string. The
        // first three fields are indexed directly and must be present; value() tolerates a missing
        // fourth.
        for (const QStringList &f : rows(dir + QStringLiteral("/verses.tsv"))) {
            if (!f.value(3).isEmpty())
                data.verses.insert({f[0].toInt(), f[1].toInt(), f[2].toInt()}, f[3]);
        }
        for (const QStringList &f : rows(dir + QStringLiteral("/books.tsv"))) {
            data.shortNames.append(f.value(1));
            data.fullNames.append(f.value(2));
        }
        // insert() replaces an earlier value under the same key, so where a verse has several
        // titles the one furthest down the file remains.
        for (const QStringList &f : rows(dir + QStringLiteral("/titles.tsv")))
            data.titles.insert({f[0].toInt(), f[1].toInt(), f[2].toInt()}, f.value(3));
        // operator[] creates the list at a verse's first name and later rows append to it, so the
        // order of the file is the order of the names.
        for (const QStringList &f : rows(dir + QStringLiteral("/name_spans.tsv")))
            data.names[{f[0].toInt(), f[1].toInt(), f[2].toInt()}].append(f.value(6));
        return data;
    }

    // The verses holding any of the texts, in Bible order.
    QList<Place> versesWith(const QStringList &texts) const
    {
        QList<Place> found;
        // The break leaves the inner loop at the first match, so a verse holding both forms of a
        // keyword is still listed once.
        for (auto it = verses.cbegin(); it != verses.cend(); ++it) {
            for (const QString &text : texts) {
                if (it.value().contains(text)) {
                    found.append(it.key());
                    break;
                }
            }
        }
        return found;
    }
};

Place placeOf(const OrderedMap &row)
{
    // Reads the columns by the names that separateQuery() selects them under; a renamed column
    // there has to be renamed here.
    return {row.value("VolumeSN").toInt(), row.value("ChapterSN").toInt(), row.value("VerseSN").toInt()};
}

Place placeOf(const SearchHit &hit)
{
    return {int(hit.volumeSN), int(hit.chapterSN), int(hit.verseSN)};
}

} // namespace

// The reader in both scripts, on the real assets: the switch, search in
// either script, the scope chips and the stored choice.
class TestReaderScript : public QObject, public ReaderFixture
{
    Q_OBJECT

    ScriptData m_hans;
    // Both sets are filled once in initTestCase() and only read afterwards, so tests can share
    // them in any order.
    ScriptData m_hant;

    const ScriptData &data(Script script) const { return script == Script::Traditional ? m_hant : m_hans; }
    static QString asset(Script script)
    {
        // The directory comes from the environment. Without the variable the path would begin at
        // "/assets"; initTestCase() stops the run early if the traditional asset is not found.
        return qEnvironmentVariable("PELMORA_RUNTIME_DIR")
            + (script == Script::Traditional ? QStringLiteral("/assets/bible_hant.db") : QStringLiteral("/assets/bible.db"));
    }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void restartApp()
    {
        // The app is closed before the store is reset, so nothing of the running app still uses
        // it. The store is then pointed at preferences.conf in the test's directory, so that the
        // new run reads what the earlier one saved.
        closeApp();
        PreferenceStore::instance().reset();
        PreferenceStore::instance().setFilePath(m_dir->filePath(QStringLiteral("preferences.conf")));
        openApp();
    }

    // Through the settings card, as a reader does it.
    void chooseScript(Script script)
    {
        // A failed check in a helper returns from the helper only. The calling test runs on,
        // though it is still reported as failed, so later failures may just be consequences of the
        // first one here.
        reader()->settingsButton()->click();
        ReaderSettingsDialog *dialog = reader()->settingsDialog();
        QVERIFY(dialog);
        dialog->scriptButton(script)->click();
        // Pressing a script button changes the card's working choice and its sample line at once,
        // while the reader's own script is expected to follow only after the confirm button.
        QCOMPARE(dialog->workingScript(), script);
        QCOMPARE(dialog->sample()->text(), UiTexts::text(UiText::SampleVerse, script));
        dialog->confirmButton()->click();
        QTRY_VERIFY(!reader()->settingsDialog());
        // The card closing does not mean the new script is in place. The state is waited for
        // separately, with a long limit, because callers compare texts as soon as this returns.
        QTRY_VERIFY_WITH_TIMEOUT(state()->script() == script, 30000);
    }

    // Every text the reader shows, against the data of the script and the
    // table of UI texts.
    void checkShownTexts(Script script, int book, int chapter)
    {
        // Book and chapter count from one and must be what the reader is showing at the moment of
        // the call; this helper does not navigate or wait.
        const ScriptData &d = data(script);
        QCOMPARE(reader()->appBar()->title(), UiTexts::text(UiText::ReaderTitle, script));
        QCOMPARE(reader()->videoButton()->toolTip(), UiTexts::text(UiText::VideoCenter, script));
        QCOMPARE(reader()->searchButton()->toolTip(), UiTexts::text(UiText::Search, script));
        QCOMPARE(reader()->settingsButton()->toolTip(), UiTexts::text(UiText::Settings, script));
        QCOMPARE(reader()->upgradeButton()->toolTip(), UiTexts::text(UiText::CheckForUpdates, script));
        QCOMPARE(body()->oldTestament()->heading(), UiTexts::text(UiText::OldTestament, script));
        QCOMPARE(body()->newTestament()->heading(), UiTexts::text(UiText::NewTestament, script));
        QCOMPARE(body()->previousButton()->text(), UiTexts::text(UiText::PreviousChapter, script));
        QCOMPARE(body()->nextButton()->text(), UiTexts::text(UiText::NextChapter, script));
        QCOMPARE(drawer()->searchBox()->placeholderText(), UiTexts::text(UiText::SearchHint, script));

        // Book columns and the book's name.
        for (BookColumn *column : {body()->oldTestament(), body()->newTestament()}) {
            const QAbstractItemModel *model = column->list()->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                // The user role holds the book's index from zero across the whole Bible, not the
                // row within the column. The New Testament column therefore finds its names
                // without an offset for the 39 books before it.
                const int entry = model->index(row, 0).data(Qt::UserRole).toInt();
                QCOMPARE(model->index(row, 0).data().toString(), d.shortNames[entry]);
                QCOMPARE(model->index(row, 0).data(Qt::ToolTipRole).toString(), d.fullNames[entry]);
            }
        }
        QCOMPARE(body()->bookName()->text(), d.fullNames[book - 1]);

        // Verses, their section titles and the underlined names.
        const VerseListModel *model = verses()->verseModel();
        // With no rows the loop below would check nothing and pass.
        QVERIFY(model->rowCount() > 0);
        for (int row = 0; row < model->rowCount(); ++row) {
            const VerseListModel::Item &item = model->item(row);
            // A row starts with its verse number and a space, so the part before the first space
            // gives the verse: "16 ..." gives 16. The whole text is then rebuilt from the data and
            // compared, which checks the number's format too.
            const int verse = item.text.section(QLatin1Char(' '), 0, 0).toInt();
            const Place place{book, chapter, verse};
            QCOMPARE(item.text, QString::number(verse) + QLatin1Char(' ') + d.verses.value(place));
            // A verse without a title has no entry, and value() then gives an empty string, so
            // this also proves that no title is shown where none belongs.
            QCOMPARE(item.title, d.titles.value(place));
            QStringList names;
            // Name positions are offsets into the row's full text, with the leading verse number
            // counted in. Cutting them out of the bare verse would shift each by the length of
            // that number.
            for (const VerseListModel::Name &name : item.names)
                names.append(item.text.mid(name.start, name.length));
            QCOMPARE(names, d.names.value(place));
        }
    }

    // The rows of separate queries restricted to books first..last, for
    // each form of the keyword, as one set.
    std::set<Place> separateQuery(const QStringList &forms, int first, int last) const
    {
        // A set, because a verse that holds both forms comes back from both queries and must count
        // once, as it does in the reader's result list.
        std::set<Place> places;
        for (const QString &form : forms) {
            // Queries the installed copy of whichever script the state is in now, so the caller
            // must have the wanted script loaded first.
            const auto outcome = BibleDatabase::runNow(
                state()->installedDatabase(state()->script()),
                {{QStringLiteral("select VolumeSN, ChapterSN, VerseSN from Bible where Lection like ? and VolumeSN between ? and ?"),
                  {QLatin1Char('%') + form + QLatin1Char('%'), first, last}}});
            for (const OrderedMap &row : outcome.results.value(0).rows)
                places.insert(placeOf(row));
        }
        return places;
    }

    // A reader state without a screen, started with the given stored script.
    std::unique_ptr<BibleHomePageState> startedState(const QVariant &storedScript = {})
    {
        // The value must be in the store before the state starts and reads it. An invalid variant,
        // the default argument, writes nothing and leaves the start without a stored choice.
        if (storedScript.isValid())
            await(Utils::spWriteData(ReaderPreferences::kScript, storedScript));
        // The spy is attached before start() so that a signal sent early is not missed. A start
        // that takes over ten seconds or ends without books gives null, which callers must check
        // before using the state.
        auto s = std::make_unique<BibleHomePageState>();
        QSignalSpy finished(s.get(), &BibleHomePageState::startFinished);
        s->start({}, {});
        if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000) || s->bookList().isEmpty())
            return nullptr;
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_hans = ScriptData::read(qEnvironmentVariable("PELMORA_CUV_DIR"));
        m_hant = ScriptData::read(qEnvironmentVariable("PELMORA_CUV_HANT_DIR"));
        // Catches a wrong or unset data directory here, since rows() would otherwise hand every
        // later test empty lists and confusing mismatches.
        QCOMPARE(m_hans.shortNames.size(), 66);
        QCOMPARE(m_hant.shortNames.size(), 66);
        QVERIFY(QFile::exists(asset(Script::Traditional)));
    }

    void init()
    {
        // Runs before each test. Both asset paths are set again every time because
        // aSwitchThatCannotLoadChangesNothing() points the traditional one at a file that does not
        // exist.
        freshRun();
        BibleDatabase::setAssetPath(Script::Simplified, asset(Script::Simplified));
        BibleDatabase::setAssetPath(Script::Traditional, asset(Script::Traditional));
    }

    void cleanup()
    {
        // Runs after a failed test too, so one that stops halfway does not leave its app open for
        // the next.
        closeApp();
    }

    void switchingChangesEveryTextAndTheCopy()
    {
        openApp();
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        QClipboard *clipboard = QGuiApplication::clipboard();
        checkShownTexts(Script::Simplified, 1, 1);

        // Matthew 1: section titles and many names. One verse selected, a search shown.
        reader()->selectBook(39);
        // selectBook() counts books from zero and waitForChapter() from one, so 39 and 40 both
        // mean Matthew.
        waitForChapter(40, 1);
        clickVerse(0);
        QCOMPARE(state()->selectedVerses(), QStringList{"【" + m_hans.shortNames[39] + "1:1】" + m_hans.verses.value({40, 1, 1})});
        reader()->openSearch();
        drawer()->searchBox()->setText(QStringLiteral("以马内利"));
        QTest::keyClick(drawer()->searchBox(), Qt::Key_Return);
        // The first search has to be finished before the switch; the spy created below can then
        // only record the search that the switch itself sets off.
        QTRY_COMPARE(drawer()->results()->model()->rowCount(), 3);
        drawer()->close();

        QSignalSpy searched(state(), &BibleHomePageState::searchResultsChanged);
        chooseScript(Script::Traditional);
        checkShownTexts(Script::Traditional, 40, 1);
        // Compared with a literal rather than the UI text table. The checks in checkShownTexts()
        // take their expectation from that table, so they could not notice a wrong entry in it.
        QCOMPARE(reader()->shownTitle(), QStringLiteral("聖經和合本"));

        // The selection names the same verse, in the new script; a further
        // verse is copied with it in that script.
        const QString first = "【" + m_hant.shortNames[39] + "1:1】" + m_hant.verses.value({40, 1, 1});
        QCOMPARE(state()->selectedVerses(), QStringList{first});
        QVERIFY(verses()->verseModel()->item(0).selected);
        // Drops whatever the switch may have announced, so that the single toast expected below is
        // the one for copying.
        toasts.clear();
        // Control stays down across the click so that the second verse joins the selection instead
        // of replacing it.
        QTest::keyPress(body(), Qt::Key_Control, Qt::ControlModifier);
        clickVerse(1);
        QTest::keyRelease(body(), Qt::Key_Control);
        const QString second = "【" + m_hant.shortNames[39] + "1:2】" + m_hant.verses.value({40, 1, 2});
        // Each copied verse ends in a newline, the last one included.
        QCOMPARE(clipboard->text(), first + "\n" + second + "\n");
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral(" 已複製到粘貼板 "));

        // The search was run again in the new script: rows, prefixes and highlights.
        QTRY_VERIFY_WITH_TIMEOUT(!searched.isEmpty(), 30000);
        reader()->openSearch();
        const QAbstractItemModel *results = drawer()->results()->model();
        // The same three verses as before the switch, although the keyword was typed in simplified
        // characters.
        QCOMPARE(results->rowCount(), 3);
        // Index 22 is book 23, Isaiah. The first hit in Bible order is its verse 7:14, and the
        // row's prefix ends with a space before the text.
        QVERIFY(results->index(0, 0).data().toString().startsWith(m_hant.shortNames[22] + " 7:14 "));
        for (int row = 0; row < results->rowCount(); ++row)
            QVERIFY(results->index(row, 0).data().toString().contains(QStringLiteral("以馬內利")));
        // The testaments add up to the total, 2 + 1 = 3. The one New Testament hit lies in
        // Matthew, the open book, so the last chip shows 1 as well.
        QCOMPARE(drawer()->scopeChip(SearchScope::All)->text(), QStringLiteral("全部 3"));
        QCOMPARE(drawer()->scopeChip(SearchScope::OldTestament)->text(), QStringLiteral("舊約 2"));
        QCOMPARE(drawer()->scopeChip(SearchScope::NewTestament)->text(), QStringLiteral("新約 1"));
        QCOMPARE(drawer()->scopeChip(SearchScope::CurrentBook)->text(), QStringLiteral("本書 1"));
        QCOMPARE(drawer()->magnifier()->toolTip(), UiTexts::text(UiText::Search, Script::Traditional));
        drawer()->close();

        // The settings card speaks the script too.
        reader()->settingsButton()->click();
        ReaderSettingsDialog *dialog = reader()->settingsDialog();
        QCOMPARE(dialog->label()->text(), QStringLiteral("字號：16.0"));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("確定"));
        QCOMPARE(dialog->sample()->text(), QStringLiteral("起初，  神創造天地。"));
        QCOMPARE(dialog->themeButton(Theme::Scheme::Standard)->text(), QStringLiteral("標準"));
        QCOMPARE(dialog->themeButton(Theme::Scheme::HighContrast)->text(), QStringLiteral("高對比度"));
        QCOMPARE(dialog->extras()->parallelBox()->itemText(0), QStringLiteral("無"));
        QCOMPARE(dialog->extras()->voiceBox()->itemText(0), QStringLiteral("默認聲音"));
        QVERIFY(dialog->scriptButton(Script::Traditional)->isChecked());
        dialog->closeButton()->click();
        QTRY_VERIFY(!reader()->settingsDialog());

        // Stored, and the next start shows it from its own installed copy.
        QCOMPARE(await(Utils::spReadData(ReaderPreferences::kScript)), QVariant(QStringLiteral("zh-Hant")));
        // (It opens where it was left: Matthew 1.)
        restartApp();
        QCOMPARE(state()->script(), Script::Traditional);
        checkShownTexts(Script::Traditional, 40, 1);
        const QString hantCopy = BibleDatabase::installedPath(BibleDatabase::databasesPath(), Script::Traditional);
        // Byte for byte: installing must copy the asset unchanged, and reading from the copy must
        // not have altered it.
        QCOMPARE(readAll(hantCopy), readAll(asset(Script::Traditional)));

        // And back.
        chooseScript(Script::Simplified);
        checkShownTexts(Script::Simplified, 40, 1);
        QCOMPARE(await(Utils::spReadData(ReaderPreferences::kScript)), QVariant(QStringLiteral("zh-Hans")));
    }

    // The close button drops a choice of script like a choice of size.
    void closingTheCardKeepsTheScript()
    {
        openApp();
        reader()->settingsButton()->click();
        reader()->settingsDialog()->scriptButton(Script::Traditional)->click();
        reader()->settingsDialog()->closeButton()->click();
        QTRY_VERIFY(!reader()->settingsDialog());
        // Nothing is supposed to happen, so there is no signal to wait for. The pause gives a
        // switch started by mistake time to show itself before the check.
        QTest::qWait(200);
        QCOMPARE(state()->script(), Script::Simplified);
        // An invalid variant means that nothing is stored under the key, which is stricter than
        // finding the simplified value there.
        QCOMPARE(await(Utils::spReadData(ReaderPreferences::kScript)), QVariant());
    }

    void aSwitchThatCannotLoadChangesNothing()
    {
        // Set before the app opens. The simplified asset is still good, so the start succeeds and
        // the failure comes only when the switch is confirmed.
        BibleDatabase::setAssetPath(Script::Traditional, m_dir->filePath(QStringLiteral("missing.db")));
        openApp();
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        reader()->settingsButton()->click();
        reader()->settingsDialog()->scriptButton(Script::Traditional)->click();
        reader()->settingsDialog()->confirmButton()->click();
        QTRY_COMPARE(toasts.size(), 1);
        // The message is in simplified characters because the reader is still in the old script
        // when the switch fails.
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("数据读取出错，请稍后重试"));
        QCOMPARE(state()->script(), Script::Simplified);
        checkShownTexts(Script::Simplified, 1, 1);
        QCOMPARE(await(Utils::spReadData(ReaderPreferences::kScript)), QVariant());
    }

    void searchFindsEitherScript_data()
    {
        // "keyword" is what the user types and "inText" is how the shown text writes the same
        // word. In the last row they are equal, which covers a search needing no conversion to
        // match.
        QTest::addColumn<Script>("shown");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("inText");
        QTest::newRow("耶稣 in the traditional text") << Script::Traditional << QStringLiteral("耶稣") << QStringLiteral("耶穌");
        QTest::newRow("耶穌 in the simplified text") << Script::Simplified << QStringLiteral("耶穌") << QStringLiteral("耶稣");
        QTest::newRow("以马内利 in the traditional text")
            << Script::Traditional << QStringLiteral("以马内利") << QStringLiteral("以馬內利");
        QTest::newRow("以馬內利 in the simplified text")
            << Script::Simplified << QStringLiteral("以馬內利") << QStringLiteral("以马内利");
        QTest::newRow("typed as the text writes it")
            << Script::Traditional << QStringLiteral("耶穌") << QStringLiteral("耶穌");
    }

    void searchFindsEitherScript()
    {
        QFETCH(Script, shown);
        QFETCH(QString, keyword);
        QFETCH(QString, inText);
        auto s = startedState(ScriptChoice::storedValue(shown));
        QVERIFY(s);
        QCOMPARE(s->script(), shown);
        // Created after the start, so the line counted below can only come from the search.
        DebugLines log;
        await(s->search(keyword));

        // Each verse once, in Bible order: exactly the verses of the shown
        // text that hold the keyword in either form.
        QList<Place> found;
        for (const SearchHit &hit : s->searchVerseList()) {
            found.append(placeOf(hit));
            QVERIFY(hit.lection.contains(inText));
        }
        const QList<Place> expected = data(shown).versesWith({keyword, inText});
        QVERIFY(!expected.isEmpty());
        // Comparing lists rather than sets also catches a verse listed twice or out of order, as
        // joining the results of two separate queries might produce.
        QCOMPARE(found, expected);
        // Two forms of the keyword still make one search, and so one log line.
        QCOMPARE(log.startingWith(QStringLiteral("searchVerseList= ")).size(), 1);

        // The highlights hold both forms; a row marks the form in its text, in red.
        QStringList keys;
        for (const auto &[key, highlight] : s->highlightWords())
            keys.append(key);
        // The typed form comes first and the converted one second; equal forms leave a single
        // entry. The comparison depends on this order.
        const QStringList forms = keyword == inText ? QStringList{keyword} : QStringList{keyword, inText};
        QCOMPARE(keys, forms);
        const SearchHit &hit = s->searchVerseList().first();
        const QString prefix = SearchRow::prefix(s->shortNameOf(hit.volumeSN), hit.chapterSN, hit.verseSN);
        const QString text = prefix + hit.lection;
        const auto spans = SearchRow::spans(text, int(prefix.size()), s->fontSize(), s->highlightWords());
        // The position is taken in prefix and verse together, because the spans count from the
        // start of the whole row.
        const int at = int(text.indexOf(inText));
        QVERIFY(std::any_of(spans.begin(), spans.end(), [&](const TextRow::Span &span) {
            return span.start == at && span.length == inText.size() && span.color == Theme::colors().keyword;
        }));
    }

    // A keyword the same in both scripts is one search and one highlight.
    void aKeywordThatConvertsToItselfIsSearchedOnce()
    {
        auto s = startedState(QStringLiteral("zh-Hant"));
        QVERIFY(s);
        await(s->search(QStringLiteral("以色列")));
        QCOMPARE(s->highlightWords().size(), 1);
        QList<Place> found;
        for (const SearchHit &hit : s->searchVerseList())
            found.append(placeOf(hit));
        // Had the word been searched once per script, verses would appear twice and the lists
        // would differ.
        QCOMPARE(found, m_hant.versesWith({QStringLiteral("以色列")}));
    }

    void badStoredScriptStartsSimplified_data()
    {
        QTest::addColumn<QVariant>("stored");
        // The first three rows have the wrong type, the last two are strings that are not among
        // the known values. Each must lead to a normal start and one log line.
        QTest::newRow("integer") << QVariant(qint64(1));
        QTest::newRow("boolean") << QVariant(true);
        // QVariant converts a string list of one element to that element, so reading the setting
        // with a plain toString() would accept this row as Traditional.
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("zh-Hant")});
        QTest::newRow("unknown text") << QVariant(QStringLiteral("繁體"));
        QTest::newRow("a later version's value") << QVariant(QStringLiteral("zh-Hant-TW"));
    }

    void badStoredScriptStartsSimplified()
    {
        QFETCH(QVariant, stored);
        // Created before the start, because the stored value is read, and the complaint logged,
        // while the state starts.
        DebugLines log;
        auto s = startedState(stored);
        QVERIFY(s);
        QCOMPARE(s->script(), Script::Simplified);
        QCOMPARE(s->shortNameOf(1), m_hans.shortNames[0]);
        QCOMPARE(log.startingWith(QStringLiteral("stored script not understood")).size(), 1);
        // Only the simplified copy was written.
        QCOMPARE(QDir(BibleDatabase::databasesPath()).entryList(QDir::Files), QStringList{"asset_bible.db"});
    }

    // The chips count from one result list; each equals a query of its own
    // restricted to the chip's books, and choosing one narrows the rows.
    void scopeChipsCountLikeSeparateQueries()
    {
        // Stored before the app opens, so it starts in Traditional and no switch is needed.
        // separateQuery() then also reads the traditional copy.
        await(Utils::spWriteData(ReaderPreferences::kScript, QStringLiteral("zh-Hant")));
        openApp();
        reader()->selectBook(42); // John
        waitForChapter(43, 1);
        reader()->openSearch();
        drawer()->searchBox()->setText(QStringLiteral("耶稣"));
        QTest::keyClick(drawer()->searchBox(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(drawer()->scopeBar()->isVisible(), 30000);
        const QStringList forms{QStringLiteral("耶稣"), QStringLiteral("耶穌")};
        const struct
        {
            // Book numbers from one, both ends included, as SQL "between" takes them. The current
            // book is 43, the one opened above with index 42.
            SearchScope scope;
            int first, last;
        } scopes[] = {{SearchScope::All, 1, 66},
                      {SearchScope::OldTestament, 1, 39},
                      {SearchScope::NewTestament, 40, 66},
                      {SearchScope::CurrentBook, 43, 43}};
        // Attached once the search is complete. It must stay empty through all the clicks, which
        // shows that a chip filters the rows already fetched.
        QSignalSpy searched(state(), &BibleHomePageState::searchResultsChanged);
        for (const auto &[scope, first, last] : scopes) {
            const std::set<Place> expected = separateQuery(forms, first, last);
            QPushButton *chip = drawer()->scopeChip(scope);
            // A chip reads as a label, a space and a count, so section 1 of "全部 3" is 3.
            QCOMPARE(chip->text().section(QLatin1Char(' '), 1).toInt(), int(expected.size()));
            chip->click();
            QCOMPARE(state()->searchScope(), scope);
            const auto *model = drawer()->results()->resultsModel();
            // The row count is checked apart from the set below, since a set would hide a verse
            // shown twice.
            QCOMPARE(model->rowCount(), int(expected.size()));
            std::set<Place> shown;
            for (int row = 0; row < model->rowCount(); ++row) {
                const auto &item = model->item(row);
                // A row starts like "name 7:14 text": the second word is "7:14", and the part
                // after its colon gives verse 14. Volume and chapter come from the item itself.
                const int verse = item.text.section(QLatin1Char(' '), 1, 1).section(QLatin1Char(':'), 1).toInt();
                shown.insert({int(item.volumeSN), int(item.chapterSN), verse});
            }
            QVERIFY(shown == expected);
        }
        QCOMPARE(searched.size(), 0); // no new query
        // toInt() gives 0 for text that is not a number as a whole, so a chip showing a bare count
        // above zero would fail here.
        QVERIFY(drawer()->scopeChip(SearchScope::NewTestament)->text().toInt() == 0); // the name leads
        QVERIFY(drawer()->scopeChip(SearchScope::NewTestament)->text().startsWith(QStringLiteral("新約 ")));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file, not in a header.
QTEST_MAIN(TestReaderScript)
#include "tst_reader_script.moc"
