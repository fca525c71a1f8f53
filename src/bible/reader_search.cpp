// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_search.h"

#include "bible/bible_database.h"
#include "bible/reader_jobs.h"
#include "bible/reader_place.h"
#include "bible/reader_settings.h"
#include "bible/script_converter.h"
#include "utils/debug_log.h"

#include <QPointer>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

namespace {
const QColor kKeywordRed(0xF4, 0x43, 0x36);
}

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
    red.color = kKeywordRed;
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
    QPointer<ReaderSearch> self(this);
    ReaderJobs::Busy busy(m_jobs);
    const quint64 generation = ++m_generation;
    const Highlight red = keywordHighlight();
    m_highlightWords = {{keyword, red}};
    Q_EMIT highlightsChanged();
    if (scrollToTop)
        Q_EMIT searchScrollToTopRequested();

    // The keyword as typed, and in the shown script when that differs.
    const Script script = m_settings->script();
    QFuture<TextCharacters> characters = charactersOf(script);
    QFuture<QStringList> converting = QtConcurrent::run(&ScriptConverter::keywordForms, keyword, script);
    const QStringList forms = co_await converting;
    const TextCharacters used = co_await characters;
    if (!self)
        co_return;
    if (!used.isKnown())
        m_charactersStarted[int(script)] = false; // read again for the next search
    // A later search owns the highlight table and the results.
    if (generation != m_generation)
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

    const QString path = ReaderSettings::installedDatabase(script);
    const QList<BibleDatabase::Statement> statements{BibleDatabase::keywordStatement(searched)};
    std::function<BibleDatabase::Outcome()> job = [path, statements] { return BibleDatabase::runNow(path, statements); };
    const auto results = co_await m_jobs->resultsOf(std::move(job));
    if (!self || !results || results->isEmpty() || !results->first().ok)
        co_return;
    // After a switch of script the switch searches again, in the new script.
    if (generation != m_generation || m_settings->script() != script)
        co_return;
    m_searchVerseList = BibleRows::searchHits(results->first().rows);
    DebugLog::line(QStringLiteral("searchVerseList= "), BibleRows::debugValue(m_searchVerseList));
    Q_EMIT searchResultsChanged();
}

void ReaderSearch::preloadSearch()
{
    // Without a book list the installed copy may be missing; the first
    // search then reads what there is.
    if (m_place->bookList().isEmpty())
        return;
    ScriptConverter::preload();
    charactersOf(m_settings->script());
}

QFuture<TextCharacters> ReaderSearch::charactersOf(Script script)
{
    const int i = int(script);
    if (!m_charactersStarted[i]) {
        m_characters[i] = QtConcurrent::run(&TextCharacters::read, ReaderSettings::installedDatabase(script));
        m_charactersStarted[i] = true;
    }
    return m_characters[i];
}

void ReaderSearch::setSearchScope(SearchScope scope)
{
    if (scope == m_searchScope)
        return;
    m_searchScope = scope;
    Q_EMIT searchScopeChanged();
}
