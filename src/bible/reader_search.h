// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"
#include "bible/script_choice.h"
#include "bible/search_scope.h"
#include "bible/text_characters.h"

#include <QColor>
#include <QFuture>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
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

// The keyword search: the keyword, its forms in both scripts as the
// highlight table, the verses found in the shown script, and which of them
// are shown. Searches overlap; the last one started owns the highlights and
// the results, whichever ends last.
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
    // The keyword's forms searched in the shown script and stored; scrolls
    // the results to the top first when asked.
    QCoro::Task<> searchForms(QString keyword, bool scrollToTop);
    // Runs the tap action of the highlight at a place of the table.
    void tapHighlight(int index) const;
    // Which search results are shown; narrowing needs no new query.
    SearchScope searchScope() const { return m_searchScope; }
    void setSearchScope(SearchScope scope);
    // Loads what the first search needs (OpenCC's dictionaries, the shown
    // text's characters) on workers, so that it need not wait for them.
    // Both take a core and megabytes for a while: the caller runs this once
    // the first chapter is on the screen. A search before that loads them
    // itself.
    void preloadSearch();

    // The characters of a script's installed text, read once per copy.
    QFuture<TextCharacters> charactersOf(Script script);
    // A new copy of a script's text is being written: its characters are
    // read again.
    void forgetCharacters(Script script) { m_charactersStarted[int(script)] = false; }

Q_SIGNALS:
    void searchResultsChanged();
    // The keyword or its highlight table.
    void highlightsChanged();
    void searchScopeChanged();
    // Animate the result list to its top (300 ms).
    void searchScrollToTopRequested();

private:
    Highlight keywordHighlight() const;

    ReaderJobs *m_jobs;
    const ReaderPlace *m_place;
    const ReaderSettings *m_settings;
    QString m_keyword;
    QList<SearchHit> m_searchVerseList;
    HighlightTable m_highlightWords;
    SearchScope m_searchScope = SearchScope::All;
    quint64 m_generation = 0;
    QFuture<TextCharacters> m_characters[2];
    bool m_charactersStarted[2] = {false, false};
};
