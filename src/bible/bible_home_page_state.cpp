#include "bible_home_page_state.h"

#include "shell/toast.h"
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

BibleHomePageState::BibleHomePageState(QObject *parent)
    : QObject(parent)
{
}

BibleHomePageState::~BibleHomePageState() = default;

QString BibleHomePageState::dataErrorText()
{
    return UiTexts::text(UiText::DataReadError, ScriptChoice::kDefault);
}

void BibleHomePageState::start()
{
    start(ProperNames::persons(), ProperNames::places());
}

void BibleHomePageState::start(const QStringList &persons, const QStringList &places)
{
    properNames = persons + places;
    _init();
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
    fontSize = std::isfinite(size) && size >= 12.0 && size <= 20.0 ? size : 16.0;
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
    if (resume.isValid() && resume.typeId() != QMetaType::Bool)
        DebugLog::line(QStringLiteral("resumeReading ignored: not a boolean but ") + QString::fromLatin1(resume.typeName()));
    resumeReading = resume.typeId() == QMetaType::Bool ? resume.toBool() : true;

    const ReadingPositionRead read = ReadingPosition::fromStored(stored);
    if (!read.problem.isEmpty())
        DebugLog::line(QStringLiteral("reading position ignored: ") + read.problem);
    if (!resumeReading || !read.position)
        co_return;
    // Whether the book and chapter exist is known once the book list is read.
    m_resumeFrom = read.position;
    volumeSN = read.position->volumeSN;
    chapterSN = read.position->chapterSN;
}

void BibleHomePageState::_getData()
{
    try {
        initDb();
    } catch (const std::exception &e) {
        DebugLog::line(QString::fromUtf8(e.what()));
    }
}

void BibleHomePageState::reportOpenFailure(const QString &error)
{
    DebugLog::line(error);
    Toast::show(UiTexts::text(UiText::DataReadError, m_script));
}

QCoro::Task<std::optional<QList<BibleDatabase::StatementResult>>>
BibleHomePageState::resultsOf(QFuture<BibleDatabase::Outcome> job)
{
    QPointer<BibleHomePageState> self(this);
    const BibleDatabase::Outcome outcome = co_await job;
    if (!self)
        co_return std::nullopt;
    if (!outcome.openError.isEmpty()) {
        reportOpenFailure(outcome.openError);
        co_return std::nullopt;
    }
    co_return outcome.results;
}

QCoro::Task<> BibleHomePageState::initDb()
{
    QPointer<BibleHomePageState> self(this);
    // On every way out: after the rebuild or the failure toast.
    auto finished = qScopeGuard([self] {
        if (self)
            Q_EMIT self->startFinished();
    });
    const QString folder = BibleDatabase::databasesPath();
    DebugLog::line(QStringLiteral("databasesPath: ") + folder);
    const Script script = m_script;
    const QString path = BibleDatabase::installedPath(folder, script);
    const qint64 volume = volumeSN;
    const qint64 chapter = chapterSN;

    // (Everything an awaited call takes is made before the co_await: g++ 12
    // rejects braced lists there, and can destroy temporaries twice.)
    QList<BibleDatabase::Statement> statements{{BibleDatabase::bookListSql(), {}}};
    statements += chapterStatements(volumeSN, chapterSN);
    // A stored place may not exist in this Bible; the first chapter comes
    // along in the same pass, so a fallback costs no second load.
    const std::optional<ReadingPosition> resumeFrom = std::exchange(m_resumeFrom, std::nullopt);
    const bool withFallback = resumeFrom && (volume != 1 || chapter != 1);
    if (withFallback)
        statements += chapterStatements(1, 1);
    const QString asset = BibleDatabase::assetPath(script);
    QFuture<BibleDatabase::Outcome> installing = BibleDatabase::install(asset, path, statements);
    m_installs[int(script)] = installing;
    m_installStarted[int(script)] = true;
    m_charactersStarted[int(script)] = false; // the copy is new
    const auto stored = co_await resultsOf(installing);
    if (!stored || m_script != script)
        co_return; // (after a switch of script, the switch has loaded everything)
    // The first search then need not wait for OpenCC's dictionaries or the
    // text's characters.
    ScriptConverter::preload();
    charactersOf(script);

    const auto &results = *stored;
    if (results.size() < 1 || !results[0].ok)
        co_return;
    bookList = results[0].rows;
    ++bookListVersion;
    DebugLog::line(QStringLiteral("list "), toVariantList(bookList));
    qint64 shownVolume = volume;
    qint64 shownChapter = chapter;
    QList<BibleDatabase::StatementResult> chapterResults = results.mid(1, 3);
    if (resumeFrom) {
        const QString problem = resumeFrom->problemIn(bookList);
        if (problem.isEmpty()) {
            DebugLog::line(QStringLiteral("reading position "), resumeFrom->debugValue());
            m_startTopVerse = resumeFrom->verseSN;
        } else {
            DebugLog::line(QStringLiteral("reading position ignored: ") + problem);
            // Only the start has moved the reader so far.
            if (volumeSN == volume && chapterSN == chapter) {
                volumeSN = 1;
                chapterSN = 1;
            }
            shownVolume = 1;
            shownChapter = 1;
            if (withFallback)
                chapterResults = results.mid(4, 3);
        }
    }
    m_remembered = ReadingPosition{shownVolume, shownChapter, m_startTopVerse > 0 ? m_startTopVerse : 1};
    if (storeChapter(chapterResults, shownVolume, shownChapter))
        rebuild();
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
    verseList = results[0].rows;
    // Spans belong to the verses they came with; stale ones would mark the
    // wrong characters.
    nameSpanList.clear();
    shownVolumeSN = volume;
    shownChapterSN = chapter;
    ++chapterVersion;
    if (results.size() < 2 || !results[1].ok)
        return false;
    titleList = results[1].rows;
    DebugLog::line(QStringLiteral("titleList= "), toVariantList(titleList));
    // An asset without the name table still reads; it only underlines nothing.
    if (results.size() >= 3 && results[2].ok)
        nameSpanList = results[2].rows;
    else if (results.size() >= 3)
        DebugLog::line(QStringLiteral("name spans: ") + results[2].error);
    return true;
}

QCoro::Task<> BibleHomePageState::queryDbById()
{
    const Script script = m_script;
    const QString path = installedDatabase(m_script);
    const qint64 volume = volumeSN;
    const qint64 chapter = chapterSN;
    // Each statement reads the place as it is when the statement is built.
    const QList<BibleDatabase::Statement> statements = chapterStatements(volumeSN, chapterSN);
    QFuture<BibleDatabase::Outcome> running = BibleDatabase::run(path, statements);
    const auto results = co_await resultsOf(running);
    // Rows of the other script would mix the scripts on screen; the switch
    // loads the place anew.
    if (!results || m_script != script)
        co_return;
    if (storeChapter(*results, volume, chapter))
        rebuild();
}

QCoro::Task<> BibleHomePageState::queryDbByKeyWord(QString keyword)
{
    if (this->keyword.isEmpty())
        co_return;
    co_await searchForms(keyword, true);
}

Highlight BibleHomePageState::keywordHighlight() const
{
    Highlight red;
    red.color = kKeywordRed;
    red.fontSize = fontSize;
    red.lineHeight = 1.0;
    red.onTap = [] { DebugLog::line(QStringLiteral("keyword clicked")); };
    return red;
}

QCoro::Task<> BibleHomePageState::searchForms(QString keyword, bool scrollToTop)
{
    QPointer<BibleHomePageState> self(this);
    const quint64 search = ++m_searchesStarted;
    const Highlight red = keywordHighlight();
    highlightWords = {{keyword, red}};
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
    // Both forms are red, so a row marks whichever form its text holds.
    if (search == m_searchesStarted) {
        for (const QString &form : forms.mid(1))
            highlightWords.append({form, red});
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
    QFuture<BibleDatabase::Outcome> running = BibleDatabase::run(path, statements);
    const auto results = co_await resultsOf(running);
    if (!results || results->isEmpty() || !results->first().ok)
        co_return;
    // After a switch of script the switch searches again, in the new script.
    if (m_script != script)
        co_return;
    searchVerseList = results->first().rows;
    ++searchVersion;
    DebugLog::line(QStringLiteral("searchVerseList= "), toVariantList(searchVerseList));
    rebuild();
}

QFuture<TextCharacters> BibleHomePageState::charactersOf(Script script)
{
    const int i = int(script);
    if (!m_charactersStarted[i]) {
        m_characters[i] = QtConcurrent::run(&TextCharacters::read,
                                            installedDatabase(script));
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
    if (!m_installStarted[i]) {
        const QString asset = BibleDatabase::assetPath(script);
        const QString path = installedDatabase(script);
        const QList<BibleDatabase::Statement> none;
        m_installs[i] = BibleDatabase::install(asset, path, none);
        m_installStarted[i] = true;
        m_charactersStarted[i] = false;
    }
    QFuture<BibleDatabase::Outcome> waiting = m_installs[i];
    QPointer<BibleHomePageState> self(this);
    const BibleDatabase::Outcome outcome = co_await waiting;
    // A copy that failed is tried again at the next switch.
    if (self && !outcome.openError.isEmpty())
        m_installStarted[i] = false;
    co_return outcome.openError;
}

QCoro::Task<bool> BibleHomePageState::setScript(Script target)
{
    QPointer<BibleHomePageState> self(this);
    m_requestedScript = target;
    if (target == m_script)
        co_return false;
    const QString installError = co_await installOnce(target);
    if (!self || m_requestedScript != target)
        co_return false; // another choice came meanwhile
    auto giveUp = [this](const QString &error) {
        m_requestedScript = m_script;
        reportOpenFailure(error);
    };
    if (!installError.isEmpty()) {
        giveUp(installError);
        co_return false;
    }

    // The book list, the chapter, and the text of every selected verse, in
    // the new script, in one go.
    const qint64 volume = volumeSN;
    const qint64 chapter = chapterSN;
    const QStringList names = shortNames();
    const QStringList selected = selectedVerses;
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
    QFuture<BibleDatabase::Outcome> loading = BibleDatabase::run(path, statements);
    const BibleDatabase::Outcome outcome = co_await loading;
    if (!self || m_requestedScript != target)
        co_return false;
    if (!outcome.openError.isEmpty()) {
        giveUp(outcome.openError);
        co_return false;
    }
    // A failing statement ends the switch without a toast, as it ends a load.
    for (const BibleDatabase::StatementResult &result : outcome.results) {
        if (!result.ok) {
            m_requestedScript = m_script;
            DebugLog::line(result.error);
            co_return false;
        }
    }

    m_script = target;
    bookList = outcome.results[0].rows;
    ++bookListVersion;
    storeChapter(outcome.results.mid(1, firstSelected - 1), volume, chapter);
    // The selection names the same verses in the new script, so that what a
    // click copies next is in that script too.
    QHash<QString, QString> renamed;
    for (int i = 0; i < selected.size(); ++i) {
        const RowList &rows = outcome.results[firstSelected + i].rows;
        const VerseSelection::Place &place = places[i];
        if (rows.isEmpty() || place.book < 0)
            continue;
        renamed.insert(selected[i], VerseSelection::reference(shortNameOf(place.book + 1), place.chapter, place.verse,
                                                              rows.first().value(QStringLiteral("Lection")).toString()));
    }
    for (QString &reference : selectedVerses)
        reference = renamed.value(reference, reference);
    Q_EMIT scriptChanged();
    rebuild();
    charactersOf(target);

    // A chapter chosen while the switch ran is loaded in the new script.
    if (volumeSN != volume || chapterSN != chapter)
        Async::detach(queryDbById());
    if (!keyword.isEmpty())
        Async::detach(searchForms(keyword, false));
    co_return true;
}

void BibleHomePageState::setSearchScope(SearchScope scope)
{
    if (scope == m_searchScope)
        return;
    m_searchScope = scope;
    Q_EMIT searchScopeChanged();
}

QString BibleHomePageState::shortNameOf(qint64 volume) const
{
    const qint64 index = volume - 1;
    if (index < 0 || index >= bookList.size())
        return {};
    return bookList[index].value(QStringLiteral("ShortName")).toString();
}

QStringList BibleHomePageState::shortNames() const
{
    QStringList names;
    names.reserve(bookList.size());
    for (const auto &book : bookList)
        names.append(book.value(QStringLiteral("ShortName")).toString());
    return names;
}

qint64 BibleHomePageState::currentChapterCount() const
{
    const qint64 index = volumeSN - 1;
    if (index < 0 || index >= bookList.size())
        return 0;
    return bookList[index].value(QStringLiteral("ChapterNumber")).toLongLong();
}

QString BibleHomePageState::verseReference(const OrderedMap &verseRow) const
{
    return VerseSelection::reference(shortNameOf(shownVolumeSN), shownChapterSN,
                                     verseRow.value(QStringLiteral("VerseSN")).toLongLong(),
                                     verseRow.value(QStringLiteral("Lection")).toString());
}

void BibleHomePageState::selectWholeChapter()
{
    QStringList all;
    all.reserve(verseList.size());
    for (const OrderedMap &row : verseList)
        all.append(verseReference(row));
    selectedVerses = all;
}

void BibleHomePageState::rememberPosition(qint64 topVerse)
{
    if (bookList.isEmpty() || verseList.isEmpty())
        return; // nothing shown yet: the stored place stays
    const ReadingPosition position{shownVolumeSN, shownChapterSN, qMax<qint64>(1, topVerse)};
    if (m_remembered == position)
        return;
    m_remembered = position;
    Async::detach(Utils::spWriteData(ReaderPreferences::kReadingPosition, position.toStored()));
}

void BibleHomePageState::setResumeReading(bool resume)
{
    resumeReading = resume;
    Async::detach(Utils::spWriteData(ReaderPreferences::kResumeReading, resume));
}

QString BibleHomePageState::clickVerse(const QString &reference)
{
    selectedVerses = VerseSelection::click(selectedVerses, reference, multiSelectMode, shortNames());
    return VerseSelection::copyText(selectedVerses);
}
