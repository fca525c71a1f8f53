// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_go_to.h"

#include "bible/bible_database.h"
#include "bible/reader_jobs.h"
#include "bible/reader_place.h"
#include "bible/reader_settings.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

// Keeps a BookIndex against which typed references are parsed, made from the shown book list, the
// other script's names and the verse count of each chapter. prepare reads the last two in one job
// and a coroutine stores them once it ends; rebuild remakes the index from the same members when
// the book list changes. Both end in booksChanged, so a preview on display can be asked for again.
// The passages last gone to are held beside this and do not touch the index.
QString verseCountSql()
{
    return QStringLiteral("select VolumeSN, ChapterSN, max(VerseSN) as Verses from Bible"
                          " group by VolumeSN, ChapterSN order by VolumeSN, ChapterSN");
}

// The result is indexed as counts[book - 1][chapter - 1]: book 3, chapter 2 with 20 verses gives
// counts[2][1] = 20. Places skipped by resize hold an empty list or 0.
QList<QList<int>> verseCounts(const RowList &rows)
{
    QList<QList<int>> counts;
    for (const OrderedMap &row : rows) {
        const qint64 book = row.value(QStringLiteral("VolumeSN")).toLongLong();
        const qint64 chapter = row.value(QStringLiteral("ChapterSN")).toLongLong();
        // The lower bounds keep the indexes below from turning negative, the upper ones keep a
        // stray number from growing the lists.
        if (book < 1 || book > 200 || chapter < 1 || chapter > 1000)
            continue; // not a place of this Bible
        if (counts.size() < book)
            counts.resize(book);
        if (counts[book - 1].size() < chapter)
            counts[book - 1].resize(chapter);
        counts[book - 1][chapter - 1] = row.value(QStringLiteral("Verses")).toInt();
    }
    return counts;
}

} // namespace

ReaderGoTo::ReaderGoTo(ReaderJobs *jobs, const ReaderPlace *place, const ReaderSettings *settings, QObject *parent)
    : QObject(parent)
    , m_jobs(jobs)
    , m_place(place)
    , m_settings(settings)
{
    connect(place, &ReaderPlace::bookListChanged, this, &ReaderGoTo::rebuild);
}

void ReaderGoTo::rebuild()
{
    if (m_settings->script() == m_otherScript) {
        // After a switch the names read are those now shown: the other
        // script's are read at the next prepare.
        m_otherNames.clear();
        m_prepared = false;
    }
    m_books = BookIndex({m_place->bookList(), m_otherNames});
    // The verse counts outlive a script switch; prepare reads them only while they are empty.
    m_books.setVerseCounts(m_verseCounts);
    Q_EMIT booksChanged();
}

void ReaderGoTo::prepare()
{
    if (m_prepared)
        return;
    // Set before the job starts, so that a second call meanwhile starts no other. A failed read
    // leaves it set until rebuild clears it.
    m_prepared = true;
    // The other script's names from its asset (always there, unlike its
    // installed copy), the verse counts from the shown text's copy. Neither
    // is needed to go anywhere: a failure is only logged.
    const Script other = ScriptChoice::other(m_settings->script());
    const QString asset = BibleDatabase::assetPath(other);
    const QString installed = ReaderSettings::installedDatabase(m_settings->script());
    const bool countsNeeded = m_verseCounts.isEmpty();
    auto names = std::make_shared<BibleDatabase::Outcome>();
    auto counts = std::make_shared<BibleDatabase::Outcome>();
    // The job captures its strings and shared outcomes by value and not this, so it may finish
    // after the object is gone.
    QFuture<void> done = m_jobs->run([names, counts, asset, installed, countsNeeded] {
        *names = BibleDatabase::runNow(asset, {{BibleDatabase::bookListSql(), {}}});
        if (countsNeeded)
            *counts = BibleDatabase::runNow(installed, {{verseCountSql(), {}}});
    });
    QPointer<ReaderGoTo> self(this);
    // The coroutine gets its state as parameters, which are kept in its frame; captures would die
    // with the temporary lambda at the end of this statement.
    Async::detach([](QPointer<ReaderGoTo> self, QFuture<void> done, std::shared_ptr<BibleDatabase::Outcome> names,
       std::shared_ptr<BibleDatabase::Outcome> counts, Script other) -> QCoro::Task<> {
        co_await done;
        if (!self)
            co_return;
        if (!names->openError.isEmpty() || names->results.isEmpty() || !names->results.first().ok)
            DebugLog::line(QStringLiteral("book names of the other script not read: ") + names->openError);
        else if (self->m_settings->script() != other) {
            self->m_otherNames = BibleRows::books(names->results.first().rows);
            self->m_otherScript = other;
        }
        if (!counts->results.isEmpty() && counts->results.first().ok)
            self->m_verseCounts = verseCounts(counts->results.first().rows);
        else if (!counts->openError.isEmpty())
            DebugLog::line(QStringLiteral("verse counts not read: ") + counts->openError);
        // Runs after a failed read too, with whatever the members then hold.
        self->m_books = BookIndex({self->m_place->bookList(), self->m_otherNames});
        self->m_books.setVerseCounts(self->m_verseCounts);
        Q_EMIT self->booksChanged();
    }(self, done, names, counts, other));
}

QString ReaderGoTo::preview(const QString &text) const
{
    const ParsedReference parsed = read(text);
    // Asked before ok(), so that an empty field shows nothing instead of a problem text.
    if (parsed.problem.kind == ReferenceProblem::Empty)
        return {};
    if (!parsed.ok())
        return ReferenceParser::problemText(parsed.problem, m_books, m_settings->script());
    return ReferenceParser::describe(parsed.passages, m_books);
}

void ReaderGoTo::setPassages(const QList<Passage> &passages, int current)
{
    // Both values are stored before the signal, so a slot sees a matching list and position.
    m_passages = passages;
    m_current = current;
    Q_EMIT passagesChanged();
}
