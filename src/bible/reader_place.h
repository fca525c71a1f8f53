// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"
#include "bible/bible_database.h"
#include "bible/place_history.h"
#include "bible/reading_position.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

// Where the reader is: the book list, the book and chapter asked for last
// (the book column's and the grid's selection), and where the start opens
// and the next start is to open (the stored reading position and the choice
// of resuming there).
class ReaderPlace : public QObject
{
    Q_OBJECT

public:
    explicit ReaderPlace(QObject *parent = nullptr);

    const QList<Book> &bookList() const { return m_bookList; }
    // Takes the book list from its rows (and logs it); bookListChanged is
    // sent by the load once the chapter that goes with it is stored.
    void setBookList(const RowList &rows);

    qint64 volumeSN() const { return m_volumeSN; }
    qint64 chapterSN() const { return m_chapterSN; }
    // Signals placeChanged when the place differs.
    void setPlace(qint64 volume, qint64 chapter);

    QString shortNameOf(qint64 volume) const;
    QString currentShortName() const { return shortNameOf(m_volumeSN); }
    qint64 currentChapterCount() const;
    QStringList shortNames() const;

    // Where the start opens, from the stored values: the stored place when
    // resuming is on and the place reads. Problems go to the debug log.
    struct StartPlace
    {
        bool resumeReading = true;
        std::optional<ReadingPosition> position;
        QStringList problems;
    };
    static StartPlace startPlace(const QVariant &resume, const QVariant &stored);
    // Reads the choice and the place to open at; sets the place to it.
    QCoro::Task<> readStartPosition();
    // The stored place the start opens at, until the book list shows
    // whether it exists; handed out once.
    std::optional<ReadingPosition> takeResumeFrom() { return std::exchange(m_resumeFrom, std::nullopt); }

    // The verse the start's chapter is to show at the top of the verse list,
    // handed out once; 0 when the start opens at the top.
    qint64 takeStartTopVerse() { return std::exchange(m_startTopVerse, 0); }
    void setStartTopVerse(qint64 verse) { m_startTopVerse = verse; }
    qint64 startTopVerse() const { return m_startTopVerse; }

    // Whether the start opens the place last shown (else book 1, chapter 1).
    bool resumeReading() const { return m_resumeReading; }
    // Stores the choice of opening at the last place.
    void setResumeReading(bool resume);

    // The place the start showed, as kept in the preferences.
    void setRemembered(const ReadingPosition &position) { m_remembered = position; }
    // Keeps a place to open at the next start; nothing is written when the
    // place is the one kept last.
    void rememberPosition(const ReadingPosition &position);

    // --- History ----------------------------------------------------------
    const PlaceHistory &history() const { return m_history; }
    // The start showed a place: the stored history (when it names only
    // places of these books) comes back with that place as its newest step.
    void startHistory(const ReadingPosition &shown);
    // A move to a place; stored. False when it is the current place.
    bool visit(const ReadingPosition &place);
    // The verse now at the top of a chapter, for the current place.
    void setTopVerse(qint64 book, qint64 chapter, qint64 verse) { m_history.setTopVerse(book, chapter, verse); }
    // Steps back (positive) or forward (negative); the place stepped to.
    std::optional<ReadingPosition> stepHistory(int by);

Q_SIGNALS:
    // The history's places or its current place changed.
    void historyChanged();
    void bookListChanged();
    // volumeSN or chapterSN: the place asked for.
    void placeChanged();

private:
    QList<Book> m_bookList;
    qint64 m_volumeSN = 1;
    qint64 m_chapterSN = 1;
    bool m_resumeReading = true;
    std::optional<ReadingPosition> m_resumeFrom;
    std::optional<ReadingPosition> m_remembered;
    PlaceHistory m_history;
    std::optional<PlaceHistory> m_storedHistory;
    QString m_storedHistoryText;
    void storeHistory();
    qint64 m_startTopVerse = 0;
};
