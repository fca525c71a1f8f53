// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_place.h"

#include "bible/reader_preferences.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/utils.h"

#include <QPointer>

// Keeps the place asked for, the book list and the history of places, and carries position,
// history and the resume choice to the preferences and back. readStartPosition() only sets aside
// the stored place and history, since neither can be checked before setBookList() has run.
// startHistory() then checks the stored history against the books and makes it the live one. After
// that, visit(), stepHistory() and rememberPosition() change the history and pass through
// storeHistory(), which writes only a changed text. The writes are detached, so these calls return
// without waiting for them.
ReaderPlace::ReaderPlace(QObject *parent)
    : QObject(parent)
{
}

void ReaderPlace::setBookList(const RowList &rows)
{
    m_bookList = BibleRows::books(rows);
    DebugLog::line(QStringLiteral("list "), BibleRows::debugValue(m_bookList));
}

// Records the request without checking it against the book list, so the methods that look the
// volume up do their own range check.
void ReaderPlace::setPlace(qint64 volume, qint64 chapter)
{
    if (volume == m_volumeSN && chapter == m_chapterSN)
        return;
    m_volumeSN = volume;
    m_chapterSN = chapter;
    Q_EMIT placeChanged();
}

QString ReaderPlace::shortNameOf(qint64 volume) const
{
    // Volumes count from 1 and the list from 0: volume 1 is index 0, and with 66 books volume 67
    // gives index 66, which is out of range and yields an empty name. An empty list does the same
    // for every volume.
    const qint64 index = volume - 1;
    if (index < 0 || index >= m_bookList.size())
        return {};
    return m_bookList[index].shortName;
}

QStringList ReaderPlace::shortNames() const
{
    QStringList names;
    names.reserve(m_bookList.size());
    for (const Book &book : m_bookList)
        names.append(book.shortName);
    return names;
}

qint64 ReaderPlace::currentChapterCount() const
{
    const qint64 index = m_volumeSN - 1;
    if (index < 0 || index >= m_bookList.size())
        return 0;
    return m_bookList[index].chapterNumber;
}

QCoro::Task<> ReaderPlace::readStartPosition()
{
    // The object can be destroyed while a read is awaited, so the values go into locals and
    // members are touched only after the check of self.
    QPointer<ReaderPlace> self(this);
    QVariant resume;
    QVariant stored;
    QVariant storedHistory;
    try {
        resume = co_await Utils::spReadData(ReaderPreferences::kResumeReading);
        stored = co_await Utils::spReadData(ReaderPreferences::kReadingPosition);
        storedHistory = co_await Utils::spReadData(ReaderPreferences::kReadingHistory);
    } catch (const std::exception &e) {
        // The start goes on at book 1, chapter 1.
        DebugLog::line(QString::fromUtf8(e.what()));
        // One failed read drops the values of the others too; no member has been set yet, so the
        // defaults stand.
        co_return;
    }
    if (!self)
        co_return;
    const StartPlace place = startPlace(resume, stored);
    for (const QString &problem : place.problems)
        DebugLog::line(problem);
    m_resumeReading = place.resumeReading;
    const PlaceHistoryRead history = PlaceHistory::fromStored(storedHistory);
    if (!history.problem.isEmpty())
        DebugLog::line(QStringLiteral("reading history ignored: ") + history.problem);
    m_storedHistory = history.history;
    if (!place.position)
        co_return;
    // Whether the book and chapter exist is known once the book list is read.
    m_resumeFrom = place.position;
    // Comes after m_resumeFrom is set, so a slot on placeChanged already finds the stored place
    // there.
    setPlace(place.position->volumeSN, place.position->chapterSN);
}

ReaderPlace::StartPlace ReaderPlace::startPlace(const QVariant &resume, const QVariant &stored)
{
    StartPlace place;
    if (resume.isValid() && resume.typeId() != QMetaType::Bool)
        place.problems.append(QStringLiteral("resumeReading ignored: not a boolean but ") + QString::fromLatin1(resume.typeName()));
    // The type is tested because toBool() also converts texts: a stored text "false" would turn
    // resuming off, whereas here it is reported and counts as true. An absent value gives true
    // without a problem.
    place.resumeReading = resume.typeId() == QMetaType::Bool ? resume.toBool() : true;

    const ReadingPositionRead read = ReadingPosition::fromStored(stored);
    if (!read.problem.isEmpty())
        place.problems.append(QStringLiteral("reading position ignored: ") + read.problem);
    if (place.resumeReading)
        place.position = read.position;
    return place;
}

void ReaderPlace::rememberPosition(const ReadingPosition &position)
{
    // m_remembered is empty until a position is set, and an empty optional equals no position, so
    // the first call then writes.
    if (m_remembered == position)
        return;
    m_remembered = position;
    Async::detach(Utils::spWriteData(ReaderPreferences::kReadingPosition, position.toStored()));
    m_history.setTopVerse(position.volumeSN, position.chapterSN, position.verseSN);
    storeHistory();
}

void ReaderPlace::setResumeReading(bool resume)
{
    m_resumeReading = resume;
    Async::detach(Utils::spWriteData(ReaderPreferences::kResumeReading, resume));
}

void ReaderPlace::startHistory(const ReadingPosition &shown)
{
    // The exchange empties m_storedHistory, so a second call cannot put the stored history back
    // over the live one.
    if (const std::optional<PlaceHistory> stored = std::exchange(m_storedHistory, std::nullopt)) {
        const QString problem = stored->problemIn(m_bookList);
        if (problem.isEmpty())
            m_history = *stored;
        else
            DebugLog::line(QStringLiteral("reading history ignored: ") + problem);
    }
    // Taken before the step below is added; taken after it, storeHistory() would find no
    // difference and the step would stay unwritten.
    m_storedHistoryText = m_history.toStored();
    // The place the start opens at is a step too, unless it is the one the
    // history stood at.
    if (const auto here = m_history.currentPlace(); here && here->volumeSN == shown.volumeSN && here->chapterSN == shown.chapterSN)
        m_history.setTopVerse(shown.volumeSN, shown.chapterSN, shown.verseSN);
    else
        m_history.visit(shown);
    storeHistory();
    Q_EMIT historyChanged();
}

bool ReaderPlace::visit(const ReadingPosition &place)
{
    if (!m_history.visit(place))
        return false;
    storeHistory();
    Q_EMIT historyChanged();
    return true;
}

std::optional<ReadingPosition> ReaderPlace::stepHistory(int by)
{
    // Moves within the history only; the place asked for stays as it was, and going to the
    // returned place is left to the caller.
    const std::optional<ReadingPosition> place = m_history.step(by);
    if (!place)
        return std::nullopt;
    storeHistory();
    Q_EMIT historyChanged();
    return place;
}

void ReaderPlace::storeHistory()
{
    // Written when it changed since the last write: the top verses change
    // with every scroll and go out with the next step or position.
    const QString text = m_history.toStored();
    if (text == m_storedHistoryText)
        return;
    m_storedHistoryText = text;
    Async::detach(Utils::spWriteData(ReaderPreferences::kReadingHistory, text));
}
