// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_search.h"

#include "bible/bible_database.h"
#include "bible/reader_jobs.h"
#include "bible/reader_place.h"
#include "bible/reader_settings.h"
#include "bible/script_converter.h"
#include "bible/search_query.h"
#include "utils/debug_log.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <algorithm>

ReaderSearch::ReaderSearch(ReaderJobs *jobs, const ReaderPlace *place, const ReaderSettings *settings, QObject *parent)
    : QObject(parent)
    , m_jobs(jobs)
    , m_place(place)
    , m_settings(settings)
{
}

QCoro::Task<> ReaderSearch::search(QString text)
{
    m_keyword = text.trimmed();
    co_await queryDbByKeyWord(m_keyword);
}

QCoro::Task<> ReaderSearch::queryDbByKeyWord(QString keyword)
{
    if (m_keyword.isEmpty())
        co_return;
    co_await searchForms(keyword, true);
}

Highlight ReaderSearch::keywordHighlight() const
{
    Highlight red;
    red.color = QColor(); // the theme's keyword colour, also after a change of theme
    red.fontSize = m_settings->fontSize();
    red.lineHeight = 1.0;
    red.onTap = [] { DebugLog::line(QStringLiteral("keyword clicked")); };
    return red;
}

void ReaderSearch::tapHighlight(int index) const
{
    if (index >= 0 && index < m_highlightWords.size() && m_highlightWords[index].second.onTap)
        m_highlightWords[index].second.onTap();
}

QCoro::Task<> ReaderSearch::searchForms(QString keyword, bool scrollToTop)
{
    // Within results, a keyword narrows those of the keywords before it;
    // otherwise it starts afresh.
    if (m_withinResults && !m_searched.isEmpty() && !m_searchVerseList.isEmpty())
        m_searched.append(keyword);
    else
        m_searched = {keyword};
    // Until the rows come, the parts as typed are the ones marked.
    QStringList marked;
    for (const QString &part : SearchQuery::parse(keyword).markedParts())
        marked.append(part);
    if (marked.isEmpty())
        marked.append(keyword);
    setHighlights(marked);
    if (scrollToTop)
        Q_EMIT searchScrollToTopRequested();
    co_await searchAgain();
}

void ReaderSearch::setHighlights(const QStringList &texts)
{
    const Highlight red = keywordHighlight();
    m_highlightWords.clear();
    for (const QString &text : texts)
        m_highlightWords.append({text, red});
    Q_EMIT highlightsChanged();
}

namespace {

// What a search's job hands back: the verses found and the forms to mark.
// Only these few allocations are made on the worker: the rows (thousands of
// strings) and their debug line are made on the GUI thread, which frees
// them too. Made on the global pool's threads, whose threads come and go,
// they spread over one malloc arena per thread, and each arena kept the
// pages of its largest result: tens of MiB over a long session.
struct Found
{
    VerseTexts::Matches matches;
    QStringList marked;
};

} // namespace

QCoro::Task<> ReaderSearch::searchAgain()
{
    if (m_searched.isEmpty())
        co_return;
    QPointer<ReaderSearch> self(this);
    ReaderJobs::Busy busy(m_jobs);
    ++m_searching;
    const auto searching = qScopeGuard([this, self] {
        if (self)
            --m_searching;
    });
    const quint64 generation = ++m_generation;
    const QStringList keywords = m_searched;
    const Script script = m_settings->script();

    QFuture<std::shared_ptr<const VerseTexts>> loading = textsOf(script);
    const std::shared_ptr<const VerseTexts> texts = co_await loading;
    if (!self)
        co_return;
    if (!texts->isLoaded()) {
        forgetTexts(script); // read again for the next search
        co_await searchDatabase(keywords, script, generation);
        co_return;
    }
    if (generation != m_generation)
        co_return;

    auto found = std::make_shared<Found>();
    QFuture<void> job = m_jobs->run([found, texts, keywords, script] {
        SearchQuery::Outcome outcome = SearchQuery::runAll(keywords, *texts, script);
        found->matches = std::move(outcome.matches);
        found->marked = std::move(outcome.marked);
    });
    co_await job;
    // A later search owns the highlight table and the results; after a
    // switch of script the switch searches again, in the new script.
    if (!self || generation != m_generation || m_settings->script() != script)
        co_return;
    // Every form of every part is red, so a row marks whichever its text
    // holds. The drawer waits for the rows to draw the new table.
    if (found->marked.size() != m_highlightWords.size()
        || !std::equal(found->marked.begin(), found->marked.end(), m_highlightWords.begin(),
                       [](const QString &text, const auto &entry) { return text == entry.first; }))
        setHighlights(found->marked);
    m_searchVerseList = texts->hits(found->matches);
    DebugLog::line(QStringLiteral("searchVerseList= ") + BibleRows::debugText(m_searchVerseList));
    Q_EMIT searchResultsChanged();
}

QCoro::Task<> ReaderSearch::searchDatabase(QStringList keywords, Script script, quint64 generation)
{
    QPointer<ReaderSearch> self(this);
    const QString path = ReaderSettings::installedDatabase(script);
    std::function<BibleDatabase::Outcome()> job = [path, keywords, script] {
        return BibleDatabase::runNow(path, {SearchQuery::statement(keywords, script)});
    };
    const auto results = co_await m_jobs->resultsOf(std::move(job));
    if (!self || !results || results->isEmpty() || !results->first().ok)
        co_return;
    if (generation != m_generation || m_settings->script() != script)
        co_return;
    m_searchVerseList = BibleRows::searchHits(results->first().rows);
    DebugLog::line(QStringLiteral("searchVerseList= "), BibleRows::debugValue(m_searchVerseList));
    Q_EMIT searchResultsChanged();
}

void ReaderSearch::preloadSearch()
{
    // Without a book list the installed copy may be missing: the texts are
    // read once the list shows (a search before that reads what there is).
    if (m_place->bookList().isEmpty()) {
        connect(m_place, &ReaderPlace::bookListChanged, this, &ReaderSearch::preloadSearch,
                Qt::ConnectionType(Qt::SingleShotConnection | Qt::UniqueConnection));
        return;
    }
    ScriptConverter::preload();
    textsOf(m_settings->script());
}

QFuture<std::shared_ptr<const VerseTexts>> ReaderSearch::textsOf(Script script)
{
    const int i = int(script);
    if (!m_textsStarted[i]) {
        const QString path = ReaderSettings::installedDatabase(script);
        // The old copy's texts go once no search holds them any more.
        m_texts[i] = QtConcurrent::run([path] { return std::make_shared<const VerseTexts>(VerseTexts::read(path)); });
        m_textsStarted[i] = true;
    }
    return m_texts[i];
}

void ReaderSearch::setSearchScope(SearchScope scope)
{
    if (scope == m_searchScope)
        return;
    m_searchScope = scope;
    Q_EMIT searchScopeChanged();
}

void ReaderSearch::setSearchWithinResults(bool within)
{
    if (within == m_withinResults)
        return;
    m_withinResults = within;
    Q_EMIT searchWithinResultsChanged();
}
