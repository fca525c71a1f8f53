// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible_home_page_state.h"

#include "bible/proper_names.h"
#include "bible/reader_preferences.h"
#include "bible/script_converter.h"
#include "bible/ui_texts.h"
#include "bible/verse_selection.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/utils.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <utility>

namespace {
const QColor kKeywordRed(0xF4, 0x43, 0x36);
}

// Counts a load as running for as long as it lives.
class BibleHomePageState::Busy
{
public:
    explicit Busy(BibleHomePageState *state)
        : m_state(state)
    {
        if (m_state->m_running++ == 0)
            Q_EMIT m_state->busyChanged(true);
    }
    ~Busy()
    {
        if (m_state && --m_state->m_running == 0)
            Q_EMIT m_state->busyChanged(false);
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    QPointer<BibleHomePageState> m_state;
};

BibleHomePageState::JobRunner BibleHomePageState::workerThread()
{
    return [](std::function<void()> job) { return QtConcurrent::run(std::move(job)); };
}

BibleHomePageState::BibleHomePageState(QObject *parent)
    : BibleHomePageState(workerThread(), parent)
{
}

BibleHomePageState::BibleHomePageState(JobRunner jobs, QObject *parent)
    : QObject(parent)
    , m_jobs(std::move(jobs))
{
}

BibleHomePageState::~BibleHomePageState() = default;

QString BibleHomePageState::dataErrorText()
{
    return UiTexts::text(UiText::DataReadError, ScriptChoice::kDefault);
}

void BibleHomePageState::start()
{
    if (!m_started)
        startWith(ProperNames::all());
}

void BibleHomePageState::start(const QStringList &persons, const QStringList &places)
{
    if (!m_started)
        startWith(persons + places);
}

void BibleHomePageState::startWith(const QStringList &properNames)
{
    m_started = true;
    m_properNames = properNames;
    Async::detach(_init());
}

QCoro::Task<> BibleHomePageState::_init()
{
    QPointer<BibleHomePageState> self(this);
    QVariant stored;
    QVariant storedScript;
    const QString key = ReaderPreferences::kFontSize;
    const QString scriptKey = ReaderPreferences::kScript;
    try {
        stored = co_await Utils::spReadData(key);
        storedScript = co_await Utils::spReadData(scriptKey);
    } catch (const std::exception &e) {
        // Without the preference the start ends here; the indicator stays.
        DebugLog::line(QString::fromUtf8(e.what()));
        if (self)
            Q_EMIT self->startFinished();
        co_return;
    }
    if (!self)
        co_return;
    // Only floating-point values within the settings' range are ever stored
    // under this key; anything else (another kind, out of range, not a
    // number, infinite) counts as absent.
    const double size = stored.typeId() == QMetaType::Double ? stored.toDouble() : 16.0;
    const double fontSize = std::isfinite(size) && size >= 12.0 && size <= 20.0 ? size : 16.0;
    if (fontSize != m_fontSize) {
        m_fontSize = fontSize;
        Q_EMIT fontSizeChanged(m_fontSize);
    }
    const Script script = ScriptChoice::read(storedScript);
    if (script != m_script) {
        m_script = script;
        Q_EMIT scriptChanged();
    }
    co_await readStartPosition();
    if (!self)
        co_return;
    _getData();
}

QCoro::Task<> BibleHomePageState::readStartPosition()
{
    QPointer<BibleHomePageState> self(this);
    QVariant resume;
    QVariant stored;
    try {
        resume = co_await Utils::spReadData(ReaderPreferences::kResumeReading);
        stored = co_await Utils::spReadData(ReaderPreferences::kReadingPosition);
    } catch (const std::exception &e) {
        // The start goes on at book 1, chapter 1.
        DebugLog::line(QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self)
        co_return;
    const StartPlace place = startPlace(resume, stored);
    for (const QString &problem : place.problems)
        DebugLog::line(problem);
    m_resumeReading = place.resumeReading;
    if (!place.position)
        co_return;
    // Whether the book and chapter exist is known once the book list is read.
    m_resumeFrom = place.position;
    setPlace(place.position->volumeSN, place.position->chapterSN);
}

BibleHomePageState::StartPlace BibleHomePageState::startPlace(const QVariant &resume, const QVariant &stored)
{
    StartPlace place;
    if (resume.isValid() && resume.typeId() != QMetaType::Bool)
        place.problems.append(QStringLiteral("resumeReading ignored: not a boolean but ") + QString::fromLatin1(resume.typeName()));
    place.resumeReading = resume.typeId() == QMetaType::Bool ? resume.toBool() : true;

    const ReadingPositionRead read = ReadingPosition::fromStored(stored);
    if (!read.problem.isEmpty())
        place.problems.append(QStringLiteral("reading position ignored: ") + read.problem);
    if (place.resumeReading)
        place.position = read.position;
    return place;
}

FirstLoad::Work BibleHomePageState::firstLoadWork(const QMap<QString, QVariant> &stored)
{
    const Script script = ScriptChoice::read(stored.value(ReaderPreferences::kScript));
    const StartPlace place = startPlace(stored.value(ReaderPreferences::kResumeReading),
                                        stored.value(ReaderPreferences::kReadingPosition));
    const qint64 volume = place.position ? place.position->volumeSN : 1;
    const qint64 chapter = place.position ? place.position->chapterSN : 1;
    return {BibleDatabase::assetPath(script), BibleDatabase::installedPath(BibleDatabase::databasesPath(), script),
            startStatements(volume, chapter, place.position && (volume != 1 || chapter != 1))};
}

void BibleHomePageState::_getData()
{
    try {
        Async::detach(initDb());
    } catch (const std::exception &e) {
        DebugLog::line(QString::fromUtf8(e.what()));
    }
}

void BibleHomePageState::reportOpenFailure(const QString &error)
{
    DebugLog::line(error);
    Q_EMIT errorOccurred(UiTexts::text(UiText::DataReadError, m_script));
}

QCoro::Task<std::optional<QList<BibleDatabase::StatementResult>>>
BibleHomePageState::resultsOf(std::function<BibleDatabase::Outcome()> job)
{
    QPointer<BibleHomePageState> self(this);
    auto outcome = std::make_shared<BibleDatabase::Outcome>();
    QFuture<void> done = m_jobs([outcome, job = std::move(job)] { *outcome = job(); });
    co_await done;
    if (!self)
        co_return std::nullopt;
    if (!outcome->openError.isEmpty()) {
        reportOpenFailure(outcome->openError);
        co_return std::nullopt;
    }
    co_return std::move(outcome->results);
}

void BibleHomePageState::setPlace(qint64 volume, qint64 chapter)
{
    if (volume == m_volumeSN && chapter == m_chapterSN)
        return;
    m_volumeSN = volume;
    m_chapterSN = chapter;
    Q_EMIT placeChanged();
}

void BibleHomePageState::setBookList(const RowList &rows)
{
    m_bookList = BibleRows::books(rows);
    DebugLog::line(QStringLiteral("list "), BibleRows::debugValue(m_bookList));
}

QCoro::Task<> BibleHomePageState::initDb()
{
    QPointer<BibleHomePageState> self(this);
    // On every way out: after the chapter's signals or the failure.
    auto finished = qScopeGuard([self] {
        if (self)
            Q_EMIT self->startFinished();
    });
    Busy busy(this);
    const QString folder = BibleDatabase::databasesPath();
    DebugLog::line(QStringLiteral("databasesPath: ") + folder);
    const Script script = m_script;
    const QString path = BibleDatabase::installedPath(folder, script);
    const qint64 volume = m_volumeSN;
    const qint64 chapter = m_chapterSN;
    const quint64 generation = ++m_chapterGeneration;

    // (Everything an awaited call takes is made before the co_await: g++ 12
    // rejects braced lists there, and can destroy temporaries twice.)
    // A stored place may not exist in this Bible; the first chapter comes
    // along in the same pass, so a fallback costs no second load.
    const std::optional<ReadingPosition> resumeFrom = std::exchange(m_resumeFrom, std::nullopt);
    const bool withFallback = resumeFrom && (volume != 1 || chapter != 1);
    const FirstLoad::Work work{BibleDatabase::assetPath(script), path, startStatements(volume, chapter, withFallback)};
    Install install{{}, std::make_shared<BibleDatabase::Outcome>()};
    // Begun early at program start, the load is usually done by now.
    install.done = FirstLoad::install(work, install.outcome, m_jobs);
    m_installs[int(script)] = install;
    m_charactersStarted[int(script)] = false; // the copy is new
    QFuture<void> installing = install.done;
    co_await installing;
    if (!self)
        co_return;
    if (!install.outcome->openError.isEmpty()) {
        reportOpenFailure(install.outcome->openError);
        co_return;
    }
    if (m_script != script)
        co_return; // (after a switch of script, the switch has loaded everything)

    const QList<BibleDatabase::StatementResult> &results = install.outcome->results;
    if (results.size() < 1 || !results[0].ok)
        co_return;
    setBookList(results[0].rows);
    qint64 shownVolume = volume;
    qint64 shownChapter = chapter;
    QList<BibleDatabase::StatementResult> chapterResults = results.mid(1, 3);
    if (resumeFrom) {
        const QString problem = resumeFrom->problemIn(m_bookList);
        if (problem.isEmpty()) {
            DebugLog::line(QStringLiteral("reading position "), resumeFrom->debugValue());
            m_startTopVerse = resumeFrom->verseSN;
        } else {
            DebugLog::line(QStringLiteral("reading position ignored: ") + problem);
            // Only the start has moved the reader so far.
            if (m_volumeSN == volume && m_chapterSN == chapter)
                setPlace(1, 1);
            shownVolume = 1;
            shownChapter = 1;
            if (withFallback)
                chapterResults = results.mid(4, 3);
        }
    }
    m_remembered = ReadingPosition{shownVolume, shownChapter, m_startTopVerse > 0 ? m_startTopVerse : 1};
    // A chapter asked for meanwhile shows its own rows when they come.
    if (generation != m_chapterGeneration)
        co_return;
    // The chapter first: the screen builds its body when the book list
    // comes, from everything stored by then.
    if (storeChapter(chapterResults, shownVolume, shownChapter)) {
        Q_EMIT chapterChanged();
        Q_EMIT bookListChanged();
    }
}

QList<BibleDatabase::Statement> BibleHomePageState::startStatements(qint64 volume, qint64 chapter, bool withFallback)
{
    QList<BibleDatabase::Statement> statements{{BibleDatabase::bookListSql(), {}}};
    statements += chapterStatements(volume, chapter);
    if (withFallback)
        statements += chapterStatements(1, 1);
    return statements;
}

QList<BibleDatabase::Statement> BibleHomePageState::chapterStatements(qint64 volume, qint64 chapter)
{
    return {{BibleDatabase::verseSql(volume, chapter), {}},
            {BibleDatabase::titleSql(volume, chapter), {}},
            {BibleDatabase::nameSpanSql(volume, chapter), {}}};
}

bool BibleHomePageState::storeChapter(const QList<BibleDatabase::StatementResult> &results, qint64 volume, qint64 chapter)
{
    // A failed statement ends the load there; what came before stays stored.
    if (results.size() < 1 || !results[0].ok)
        return false;
    m_verseList = BibleRows::verses(results[0].rows);
    // Spans belong to the verses they came with; stale ones would mark the
    // wrong characters.
    m_nameSpanList.clear();
    m_shownVolumeSN = volume;
    m_shownChapterSN = chapter;
    if (results.size() < 2 || !results[1].ok)
        return false;
    m_titleList = BibleRows::titles(results[1].rows);
    DebugLog::line(QStringLiteral("titleList= "), BibleRows::debugValue(m_titleList));
    // An asset without the name table still reads; it only underlines nothing.
    if (results.size() >= 3 && results[2].ok)
        m_nameSpanList = BibleRows::nameSpans(results[2].rows);
    else if (results.size() >= 3)
        DebugLog::line(QStringLiteral("name spans: ") + results[2].error);
    return true;
}

QCoro::Task<> BibleHomePageState::queryDbById()
{
    co_await loadChapter(false);
}

QCoro::Task<> BibleHomePageState::loadChapter(bool scrollToTop)
{
    QPointer<BibleHomePageState> self(this);
    Busy busy(this);
    const Script script = m_script;
    const QString path = installedDatabase(m_script);
    const qint64 volume = m_volumeSN;
    const qint64 chapter = m_chapterSN;
    const quint64 generation = ++m_chapterGeneration;
    const QList<BibleDatabase::Statement> statements = chapterStatements(volume, chapter);
    std::function<BibleDatabase::Outcome()> job = [path, statements] { return BibleDatabase::runNow(path, statements); };
    const auto results = co_await resultsOf(std::move(job));
    if (!self || !results)
        co_return;
    // A newer chapter was asked for: its rows are the ones to show. Rows of
    // the other script would mix the scripts on screen; the switch loads the
    // place anew.
    if (generation != m_chapterGeneration || m_script != script)
        co_return;
    if (storeChapter(*results, volume, chapter)) {
        Q_EMIT chapterChanged();
        if (scrollToTop)
            Q_EMIT verseScrollToTopRequested();
    }
}

QCoro::Task<> BibleHomePageState::goToChapter(qint64 volume, qint64 chapter)
{
    setPlace(volume, chapter);
    co_await loadChapter(false);
}

QCoro::Task<> BibleHomePageState::previousChapter()
{
    if (m_chapterSN <= 1)
        co_return;
    setPlace(m_volumeSN, m_chapterSN - 1);
    co_await loadChapter(false);
}

QCoro::Task<> BibleHomePageState::nextChapter()
{
    if (m_chapterSN >= currentChapterCount())
        co_return;
    setPlace(m_volumeSN, m_chapterSN + 1);
    co_await loadChapter(true);
}

QCoro::Task<> BibleHomePageState::search(QString text)
{
    m_keyword = text.trimmed();
    co_await queryDbByKeyWord(m_keyword);
}

QCoro::Task<> BibleHomePageState::queryDbByKeyWord(QString keyword)
{
    if (m_keyword.isEmpty())
        co_return;
    co_await searchForms(keyword, true);
}

Highlight BibleHomePageState::keywordHighlight() const
{
    Highlight red;
    red.color = kKeywordRed;
    red.fontSize = m_fontSize;
    red.lineHeight = 1.0;
    red.onTap = [] { DebugLog::line(QStringLiteral("keyword clicked")); };
    return red;
}

void BibleHomePageState::tapHighlight(int index) const
{
    if (index >= 0 && index < m_highlightWords.size() && m_highlightWords[index].second.onTap)
        m_highlightWords[index].second.onTap();
}

QCoro::Task<> BibleHomePageState::searchForms(QString keyword, bool scrollToTop)
{
    QPointer<BibleHomePageState> self(this);
    Busy busy(this);
    const quint64 generation = ++m_searchGeneration;
    const Highlight red = keywordHighlight();
    m_highlightWords = {{keyword, red}};
    Q_EMIT highlightsChanged();
    if (scrollToTop)
        Q_EMIT searchScrollToTopRequested();

    // The keyword as typed, and in the shown script when that differs.
    const Script script = m_script;
    QFuture<TextCharacters> characters = charactersOf(script);
    QFuture<QStringList> converting = QtConcurrent::run(&ScriptConverter::keywordForms, keyword, script);
    const QStringList forms = co_await converting;
    const TextCharacters used = co_await characters;
    if (!self)
        co_return;
    if (!used.isKnown())
        m_charactersStarted[int(script)] = false; // read again for the next search
    // A later search owns the highlight table and the results.
    if (generation != m_searchGeneration)
        co_return;
    // Both forms are red, so a row marks whichever form its text holds.
    if (forms.size() > 1) {
        for (const QString &form : forms.mid(1))
            m_highlightWords.append({form, red});
        Q_EMIT highlightsChanged();
    }
    // A form with a character the text never uses finds nothing: typed in
    // the other script, a keyword is mostly such a form, and the search is
    // then one pass for the converted form. When no form can occur the
    // keyword as typed is searched, and finds nothing.
    QStringList searched;
    for (const QString &form : forms) {
        if (used.canOccur(form))
            searched.append(form);
    }
    if (searched.isEmpty())
        searched.append(keyword);

    const QString path = installedDatabase(script);
    const QList<BibleDatabase::Statement> statements{BibleDatabase::keywordStatement(searched)};
    std::function<BibleDatabase::Outcome()> job = [path, statements] { return BibleDatabase::runNow(path, statements); };
    const auto results = co_await resultsOf(std::move(job));
    if (!self || !results || results->isEmpty() || !results->first().ok)
        co_return;
    // After a switch of script the switch searches again, in the new script.
    if (generation != m_searchGeneration || m_script != script)
        co_return;
    m_searchVerseList = BibleRows::searchHits(results->first().rows);
    DebugLog::line(QStringLiteral("searchVerseList= "), BibleRows::debugValue(m_searchVerseList));
    Q_EMIT searchResultsChanged();
}

void BibleHomePageState::preloadSearch()
{
    // Without a book list the installed copy may be missing; the first
    // search then reads what there is.
    if (m_bookList.isEmpty())
        return;
    ScriptConverter::preload();
    charactersOf(m_script);
}

QFuture<TextCharacters> BibleHomePageState::charactersOf(Script script)
{
    const int i = int(script);
    if (!m_charactersStarted[i]) {
        m_characters[i] = QtConcurrent::run(&TextCharacters::read, installedDatabase(script));
        m_charactersStarted[i] = true;
    }
    return m_characters[i];
}

QString BibleHomePageState::installedDatabase(Script script)
{
    return BibleDatabase::installedPath(BibleDatabase::databasesPath(), script);
}

QCoro::Task<QString> BibleHomePageState::installOnce(Script script)
{
    const int i = int(script);
    if (!m_installs[i]) {
        const QString asset = BibleDatabase::assetPath(script);
        const QString path = installedDatabase(script);
        Install install{{}, std::make_shared<BibleDatabase::Outcome>()};
        install.done = m_jobs([outcome = install.outcome, asset, path] {
            *outcome = BibleDatabase::installNow(asset, path, {});
        });
        m_installs[i] = install;
        m_charactersStarted[i] = false;
    }
    const Install waiting = *m_installs[i];
    QPointer<BibleHomePageState> self(this);
    QFuture<void> done = waiting.done;
    co_await done;
    const QString error = waiting.outcome->openError;
    // A copy that failed is tried again at the next switch.
    if (self && !error.isEmpty() && m_installs[i] && m_installs[i]->outcome == waiting.outcome)
        m_installs[i].reset();
    co_return error;
}

QCoro::Task<bool> BibleHomePageState::setScript(Script target)
{
    QPointer<BibleHomePageState> self(this);
    const quint64 generation = ++m_scriptGeneration;
    if (target == m_script)
        co_return false;
    Busy busy(this);
    const QString installError = co_await installOnce(target);
    if (!self || generation != m_scriptGeneration)
        co_return false; // another choice came meanwhile
    if (!installError.isEmpty()) {
        reportOpenFailure(installError);
        co_return false;
    }

    // The book list, the chapter, and the text of every selected verse, in
    // the new script, in one go.
    const qint64 volume = m_volumeSN;
    const qint64 chapter = m_chapterSN;
    const quint64 chapterGeneration = m_chapterGeneration;
    const QStringList names = shortNames();
    const QStringList selected = m_selectedVerses;
    QList<BibleDatabase::Statement> statements{{BibleDatabase::bookListSql(), {}}};
    statements += chapterStatements(volume, chapter);
    const int firstSelected = int(statements.size());
    QList<VerseSelection::Place> places;
    for (const QString &reference : selected) {
        const VerseSelection::Place place = VerseSelection::placeOf(reference, names);
        places.append(place);
        statements.append({QStringLiteral("select Lection from Bible where VolumeSN=? and ChapterSN=? and VerseSN=?"),
                           {place.book + 1, place.chapter, place.verse}});
    }
    const QString path = installedDatabase(target);
    auto outcome = std::make_shared<BibleDatabase::Outcome>();
    QFuture<void> loading = m_jobs([outcome, path, statements] { *outcome = BibleDatabase::runNow(path, statements); });
    co_await loading;
    if (!self || generation != m_scriptGeneration)
        co_return false;
    if (!outcome->openError.isEmpty()) {
        reportOpenFailure(outcome->openError);
        co_return false;
    }
    // A failing statement ends the switch without a toast, as it ends a load.
    for (const BibleDatabase::StatementResult &result : outcome->results) {
        if (!result.ok) {
            DebugLog::line(result.error);
            co_return false;
        }
    }

    m_script = target;
    setBookList(outcome->results[0].rows);
    // The switch's chapter is the one to show unless another was asked for
    // while it ran; that one is loaded again, in the new script.
    const bool chapterCurrent = chapterGeneration == m_chapterGeneration;
    if (chapterCurrent) {
        ++m_chapterGeneration; // loads of the old script still running are stale
        storeChapter(outcome->results.mid(1, firstSelected - 1), volume, chapter);
    }
    // The selection names the same verses in the new script, so that what a
    // click copies next is in that script too.
    QHash<QString, QString> renamed;
    for (int i = 0; i < selected.size(); ++i) {
        const RowList &rows = outcome->results[firstSelected + i].rows;
        const VerseSelection::Place &place = places[i];
        if (rows.isEmpty() || place.book < 0)
            continue;
        renamed.insert(selected[i], VerseSelection::reference(shortNameOf(place.book + 1), place.chapter, place.verse,
                                                              rows.first().value(QStringLiteral("Lection")).toString()));
    }
    for (QString &reference : m_selectedVerses)
        reference = renamed.value(reference, reference);
    Q_EMIT scriptChanged();
    Q_EMIT bookListChanged();
    if (chapterCurrent)
        Q_EMIT chapterChanged();
    if (!renamed.isEmpty())
        Q_EMIT selectionChanged();
    charactersOf(target);

    if (!chapterCurrent)
        Async::detach(loadChapter(false));
    if (!m_keyword.isEmpty())
        Async::detach(searchForms(m_keyword, false));
    // Stored only once the text shows in it: a choice that cannot be shown
    // would leave the next start without a book list.
    Async::detach(Utils::spWriteData(ReaderPreferences::kScript, ScriptChoice::storedValue(target)));
    co_return true;
}

void BibleHomePageState::setSearchScope(SearchScope scope)
{
    if (scope == m_searchScope)
        return;
    m_searchScope = scope;
    Q_EMIT searchScopeChanged();
}

void BibleHomePageState::setFontSize(double size)
{
    if (size != m_fontSize) {
        m_fontSize = size;
        Q_EMIT fontSizeChanged(size);
    }
    Async::detach(Utils::spWriteData(ReaderPreferences::kFontSize, size));
}

QString BibleHomePageState::shortNameOf(qint64 volume) const
{
    const qint64 index = volume - 1;
    if (index < 0 || index >= m_bookList.size())
        return {};
    return m_bookList[index].shortName;
}

QStringList BibleHomePageState::shortNames() const
{
    QStringList names;
    names.reserve(m_bookList.size());
    for (const Book &book : m_bookList)
        names.append(book.shortName);
    return names;
}

qint64 BibleHomePageState::currentChapterCount() const
{
    const qint64 index = m_volumeSN - 1;
    if (index < 0 || index >= m_bookList.size())
        return 0;
    return m_bookList[index].chapterNumber;
}

QString BibleHomePageState::verseReference(const Verse &verse) const
{
    return VerseSelection::reference(shortNameOf(m_shownVolumeSN), m_shownChapterSN, verse.verseSN, verse.lection);
}

void BibleHomePageState::selectWholeChapter()
{
    QStringList all;
    all.reserve(m_verseList.size());
    for (const Verse &verse : m_verseList)
        all.append(verseReference(verse));
    m_selectedVerses = all;
    Q_EMIT selectionChanged();
}

QString BibleHomePageState::clickVerse(const QString &reference)
{
    m_selectedVerses = VerseSelection::click(m_selectedVerses, reference, m_multiSelectMode, shortNames());
    Q_EMIT selectionChanged();
    return VerseSelection::copyText(m_selectedVerses);
}

void BibleHomePageState::rememberPosition(qint64 topVerse)
{
    if (m_bookList.isEmpty() || m_verseList.isEmpty())
        return; // nothing shown yet: the stored place stays
    const ReadingPosition position{m_shownVolumeSN, m_shownChapterSN, qMax<qint64>(1, topVerse)};
    if (m_remembered == position)
        return;
    m_remembered = position;
    Async::detach(Utils::spWriteData(ReaderPreferences::kReadingPosition, position.toStored()));
}

void BibleHomePageState::setResumeReading(bool resume)
{
    m_resumeReading = resume;
    Async::detach(Utils::spWriteData(ReaderPreferences::kResumeReading, resume));
}
