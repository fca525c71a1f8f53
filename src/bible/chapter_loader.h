// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_database.h"
#include "bible/bible_rows.h"

#include <QObject>

#include <qcoro/qcorotask.h>

class ReaderJobs;
class ReaderPlace;
class ReaderSettings;

// The chapter shown: its verses, section titles and proper names, loaded
// from the shown script's database for the place asked for. Loads overlap;
// each carries a generation, and rows that arrive after a newer load began
// are dropped: the last chapter asked for is the one shown.
class ChapterLoader : public QObject
{
    Q_OBJECT

public:
    ChapterLoader(ReaderJobs *jobs, const ReaderPlace *place, const ReaderSettings *settings, QObject *parent = nullptr);

    const QList<Verse> &verseList() const { return m_verseList; }
    const QList<SectionTitle> &titleList() const { return m_titleList; }
    const QList<NameSpan> &nameSpanList() const { return m_nameSpanList; }
    // The place the rows above belong to; the place asked for differs
    // until its load ends.
    qint64 shownVolumeSN() const { return m_shownVolumeSN; }
    qint64 shownChapterSN() const { return m_shownChapterSN; }
    // The verse reference string of a verse of the shown chapter.
    QString verseReference(const Verse &verse) const;

    // Loads the chapter at the place asked for; then asks for the verse
    // list to scroll to its top when scrollToTop is set.
    QCoro::Task<> load(bool scrollToTop);

    // The verses, titles and names of a chapter, in the order storeChapter
    // takes them.
    static QList<BibleDatabase::Statement> chapterStatements(qint64 volume, qint64 chapter);
    // Stores the rows of a chapter load; whether the verses and titles
    // arrived (only then is the chapter to be signalled).
    bool storeChapter(const QList<BibleDatabase::StatementResult> &results, qint64 volume, qint64 chapter);

    // Generations: a load keeps the number current when it started and
    // stores its rows only while that number is still current. A load run
    // elsewhere (the start, a script switch) begins one too.
    quint64 beginLoad() { return ++m_generation; }
    quint64 generation() const { return m_generation; }

Q_SIGNALS:
    // The rows of the shown chapter and the place they belong to.
    void chapterChanged();
    // The chapter "下一章" asked for shows: animate the verse list to its top.
    void verseScrollToTopRequested();

private:
    ReaderJobs *m_jobs;
    const ReaderPlace *m_place;
    const ReaderSettings *m_settings;
    QList<Verse> m_verseList;
    QList<SectionTitle> m_titleList;
    QList<NameSpan> m_nameSpanList;
    qint64 m_shownVolumeSN = 1;
    qint64 m_shownChapterSN = 1;
    quint64 m_generation = 0;
};
