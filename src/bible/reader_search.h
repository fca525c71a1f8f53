// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"
#include "bible/script_choice.h"
#include "bible/search_scope.h"
#include "bible/verse_texts.h"

#include <QColor>
#include <QFuture>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <utility>

class ReaderJobs;
class ReaderPlace;
class ReaderSettings;

// How one text of a highlight table is drawn, and what a click on it does.
struct Highlight
{
    QColor color;
    double fontSize = 16.0;
    double lineHeight = 1.0;
    std::function<void()> onTap;
};

// An insertion-ordered table from a text to its highlight.
using HighlightTable = QList<std::pair<QString, Highlight>>;

// The keyword search: the keyword, its parts and their forms in both
// scripts as the highlight table, the verses found in the shown script, and
// which of them are shown. The shown script's verse texts are held in memory
// (read on a worker once the reader shows) and searched there, on a worker,
// with the rows and order of the database's keyword statement; the database
// is asked only when the texts cannot be read, and then reports why.
// Searches overlap; the last one started owns the highlights and the
// results, whichever ends last.
class ReaderSearch : public QObject
{
    Q_OBJECT

public:
    ReaderSearch(ReaderJobs *jobs, const ReaderPlace *place, const ReaderSettings *settings, QObject *parent = nullptr);

    QString keyword() const { return m_keyword; }
    const QList<SearchHit> &searchVerseList() const { return m_searchVerseList; }
    const HighlightTable &highlightWords() const { return m_highlightWords; }
    // The trimmed text becomes the keyword and is searched when not empty.
    QCoro::Task<> search(QString text);
    // Searches for the keyword when the keyword is not empty.
    QCoro::Task<> queryDbByKeyWord(QString keyword);
    // Searches the keyword and stores what it finds; scrolls the results to
    // the top first when asked. Within results, the verses must also match
    // the keywords searched before (see searchWithinResults).
    QCoro::Task<> searchForms(QString keyword, bool scrollToTop);
    // The last search again (all its keywords), in the shown script.
    QCoro::Task<> searchAgain();
    // A search is running: its highlights are not drawn before its rows.
    bool isSearching() const { return m_searching > 0; }
    // Runs the tap action of the highlight at a place of the table.
    void tapHighlight(int index) const;
    // Which search results are shown; narrowing needs no new query.
    SearchScope searchScope() const { return m_searchScope; }
    void setSearchScope(SearchScope scope);
    // When on, the next search narrows the results shown: it keeps the
    // verses that match every keyword searched since the toggle's last
    // search without it.
    bool searchWithinResults() const { return m_withinResults; }
    void setSearchWithinResults(bool within);
    // The keywords the results match, the latest last.
    const QStringList &searchedKeywords() const { return m_searched; }
    // Loads what the first search needs (OpenCC's dictionaries, the shown
    // text's verses) on workers, so that it need not wait for them. Both
    // take a core and megabytes for a while: the caller runs this once the
    // first chapter is on the screen. A search before that loads them
    // itself.
    void preloadSearch();

    // The verse texts of a script's installed copy, read once per copy.
    QFuture<std::shared_ptr<const VerseTexts>> textsOf(Script script);
    // A new copy of a script's text is being written: its texts are read
    // again.
    void forgetTexts(Script script) { m_textsStarted[int(script)] = false; }

Q_SIGNALS:
    void searchResultsChanged();
    // The keyword or its highlight table.
    void highlightsChanged();
    void searchScopeChanged();
    void searchWithinResultsChanged();
    // Animate the result list to its top (300 ms).
    void searchScrollToTopRequested();

private:
    Highlight keywordHighlight() const;
    // The highlight table of the searched keywords' parts.
    void setHighlights(const QStringList &texts);
    // Runs the keywords in the database, for when the texts cannot be read.
    QCoro::Task<> searchDatabase(QStringList keywords, Script script, quint64 generation);

    ReaderJobs *m_jobs;
    const ReaderPlace *m_place;
    const ReaderSettings *m_settings;
    QString m_keyword;
    QStringList m_searched;
    QList<SearchHit> m_searchVerseList;
    HighlightTable m_highlightWords;
    SearchScope m_searchScope = SearchScope::All;
    bool m_withinResults = false;
    quint64 m_generation = 0;
    int m_searching = 0;
    QFuture<std::shared_ptr<const VerseTexts>> m_texts[2];
    bool m_textsStarted[2] = {false, false};
};
