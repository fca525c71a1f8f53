// SPDX-License-Identifier: GPL-3.0-or-later
#include "chapter_loader.h"

#include "bible/reader_jobs.h"
#include "bible/reader_place.h"
#include "bible/reader_settings.h"
#include "bible/verse_selection.h"
#include "utils/debug_log.h"

#include <QPointer>

ChapterLoader::ChapterLoader(ReaderJobs *jobs, const ReaderPlace *place, const ReaderSettings *settings, QObject *parent)
    : QObject(parent)
    , m_jobs(jobs)
    , m_place(place)
    , m_settings(settings)
{
}

QString ChapterLoader::verseReference(const Verse &verse) const
{
    return VerseSelection::reference(m_place->shortNameOf(m_shownVolumeSN), m_shownChapterSN, verse.verseSN, verse.lection);
}

QList<BibleDatabase::Statement> ChapterLoader::chapterStatements(qint64 volume, qint64 chapter)
{
    return {{BibleDatabase::verseSql(volume, chapter), {}},
            {BibleDatabase::titleSql(volume, chapter), {}},
            {BibleDatabase::nameSpanSql(volume, chapter), {}}};
}

bool ChapterLoader::storeChapter(const QList<BibleDatabase::StatementResult> &results, qint64 volume, qint64 chapter)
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

QCoro::Task<> ChapterLoader::load(bool scrollToTop)
{
    QPointer<ChapterLoader> self(this);
    ReaderJobs::Busy busy(m_jobs);
    const Script script = m_settings->script();
    const QString path = ReaderSettings::installedDatabase(script);
    const qint64 volume = m_place->volumeSN();
    const qint64 chapter = m_place->chapterSN();
    const quint64 generation = beginLoad();
    const QList<BibleDatabase::Statement> statements = chapterStatements(volume, chapter);
    std::function<BibleDatabase::Outcome()> job = [path, statements] { return BibleDatabase::runNow(path, statements); };
    const auto results = co_await m_jobs->resultsOf(std::move(job));
    if (!self || !results)
        co_return;
    // A newer chapter was asked for: its rows are the ones to show. Rows of
    // the other script would mix the scripts on screen; the switch loads the
    // place anew.
    if (generation != m_generation || m_settings->script() != script)
        co_return;
    if (storeChapter(*results, volume, chapter)) {
        Q_EMIT chapterChanged();
        if (scrollToTop)
            Q_EMIT verseScrollToTopRequested();
    }
}
