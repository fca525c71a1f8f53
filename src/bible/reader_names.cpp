// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_names.h"

#include "bible/bible_database.h"
#include "bible/reader_jobs.h"
#include "bible/reader_settings.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"

#include <QPointer>
#include <QSet>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

// Serves what the reader knows about names from the installed database of the shown script, in two
// separate reads. prepare loads a summary of every name at once, and summary answers from that
// table without touching the database. openCard reads the verses and Strong's numbers of a single
// name and condenses them into m_card, which closeCard drops again. Scripts can switch and cards
// can close while a read runs, so each result is checked against the present state before it is
// stored.
QString summariesSql()
{
    // The distinct key packs a place into one number, book 1, chapter 2, verse 3 becoming 1002003,
    // so a name standing twice in a verse counts once. Keys stay unique while chapters and verses
    // are below 1000.
    return QStringLiteral("select Name, min(Kind) as Kind, count(distinct (Book * 1000 + Chapter) * 1000 + Verse) as Verses"
                          " from NameSpans where Name <> '' group by Name");
}

} // namespace

ReaderNames::ReaderNames(ReaderJobs *jobs, const ReaderSettings *settings, QObject *parent)
    : QObject(parent)
    , m_jobs(jobs)
    , m_settings(settings)
{
}

QString ReaderNames::cardVersesSql()
{
    // Grouping gives one row per verse however many spans the name has there, and the join leaves
    // out spans whose verse is not in Bible.
    return QStringLiteral("select s.Book as Book, s.Chapter as Chapter, s.Verse as Verse, min(s.Kind) as Kind,"
                          " b.Lection as Lection from NameSpans s join Bible b on b.VolumeSN = s.Book"
                          " and b.ChapterSN = s.Chapter and b.VerseSN = s.Verse where s.Name = ?"
                          " group by s.Book, s.Chapter, s.Verse order by s.Book, s.Chapter, s.Verse");
}

QString ReaderNames::cardStrongsSql()
{
    return QStringLiteral("select distinct Strong from NameStrongs where Name = ? order by Strong");
}

QString ReaderNames::kindText(int kind, bool traditional)
{
    if (kind == NameSpan::Place)
        return QStringLiteral("地名");
    return traditional ? QStringLiteral("人名") : QStringLiteral("人名");
}

void ReaderNames::prepare()
{
    const Script script = m_settings->script();
    // One load runs at a time, and a table already read for this script is not read again.
    if (m_summariesLoading || m_summaryScript == int(script))
        return;
    m_summariesLoading = true;
    const QString path = ReaderSettings::installedDatabase(script);
    auto outcome = std::make_shared<BibleDatabase::Outcome>();
    QFuture<void> done = m_jobs->run([outcome, path] { *outcome = BibleDatabase::runNow(path, {{summariesSql(), {}}}); });
    Async::detach([](QPointer<ReaderNames> self, QFuture<void> done, std::shared_ptr<BibleDatabase::Outcome> outcome,
                     Script script) -> QCoro::Task<> {
        co_await done;
        if (!self)
            co_return;
        // Cleared before the checks, since the prepare call below would otherwise return at its
        // first test. After a failure it lets a later prepare try again.
        self->m_summariesLoading = false;
        if (!outcome->openError.isEmpty() || outcome->results.isEmpty() || !outcome->results.first().ok) {
            DebugLog::line(QStringLiteral("name counts not read: ")
                           + (outcome->results.isEmpty() ? outcome->openError : outcome->results.first().error));
            co_return;
        }
        if (self->m_settings->script() != script) {
            self->prepare(); // switched meanwhile
            co_return;
        }
        QHash<QString, Summary> summaries;
        for (const OrderedMap &row : outcome->results.first().rows)
            summaries.insert(row.value(QStringLiteral("Name")).toString(),
                             {row.value(QStringLiteral("Kind")).toInt(), row.value(QStringLiteral("Verses")).toInt()});
        self->m_summaries = summaries;
        // Set before the signal, so that a slot calling summary passes its script test.
        self->m_summaryScript = int(script);
        Q_EMIT self->summariesChanged();
    }(this, done, outcome, script));
}

std::optional<ReaderNames::Summary> ReaderNames::summary(const QString &name) const
{
    // After a switch the table still belongs to the former script, so nothing is answered until
    // prepare has replaced it.
    if (m_summaryScript != int(m_settings->script()))
        return std::nullopt;
    const auto found = m_summaries.constFind(name);
    if (found == m_summaries.cend())
        return std::nullopt;
    return *found;
}

// The name is taken by value because the coroutine goes on after the caller's argument may have
// gone.
QCoro::Task<> ReaderNames::openCard(QString name)
{
    QPointer<ReaderNames> self(this);
    // Lives in the coroutine's frame, so the load counts as running across the wait and ends on
    // whichever return is taken.
    ReaderJobs::Busy busy(m_jobs);
    // Opening a second card while the first is being read raises 1 to 2; the first then finds its
    // 1 outdated and is dropped, whichever read ends first.
    const quint64 generation = ++m_cardGeneration;
    const Script script = m_settings->script();
    const QString path = ReaderSettings::installedDatabase(script);
    // The order is relied on below: verses are read from result 0, Strong's numbers from result 1.
    const QList<BibleDatabase::Statement> statements{{cardVersesSql(), {name}}, {cardStrongsSql(), {name}}};
    std::function<BibleDatabase::Outcome()> job = [path, statements] { return BibleDatabase::runNow(path, statements); };
    const auto results = co_await m_jobs->resultsOf(std::move(job));
    // self comes first, as the later tests read members of an object that may be gone.
    if (!self || !results || generation != m_cardGeneration || m_settings->script() != script)
        co_return;
    // A failed verse read leaves a card that is already open as it was.
    if (results->isEmpty() || !results->first().ok) {
        DebugLog::line(QStringLiteral("name card: ") + (results->isEmpty() ? QString() : results->first().error));
        co_return;
    }
    Card card;
    card.name = name;
    QSet<qint64> books;
    int places = 0;
    for (const OrderedMap &row : results->first().rows) {
        SearchHit hit;
        hit.volumeSN = row.value(QStringLiteral("Book")).toLongLong();
        hit.chapterSN = row.value(QStringLiteral("Chapter")).toLongLong();
        hit.verseSN = row.value(QStringLiteral("Verse")).toLongLong();
        hit.lection = row.value(QStringLiteral("Lection")).toString();
        books.insert(hit.volumeSN);
        // Counted for the majority test below: 3 place verses of 5 give 6 > 5 and so a place,
        // while 2 of 4 give 4 > 4, so a tie is a person.
        places += row.value(QStringLiteral("Kind")).toInt() == NameSpan::Place ? 1 : 0;
        card.verses.append(hit);
    }
    card.verseCount = int(card.verses.size());
    card.bookCount = int(books.size());
    // A name that is mostly a place is a place (one name may be both).
    card.kind = places * 2 > card.verseCount ? NameSpan::Place : NameSpan::Person;
    // An asset without the Strong's table still shows the verses.
    if (results->size() > 1 && results->at(1).ok) {
        for (const OrderedMap &row : results->at(1).rows)
            card.strongs.append(row.value(QStringLiteral("Strong")).toString());
    }
    // A name without verses still gets a card, with zero counts and the person kind.
    m_card = card;
    DebugLog::line(QStringLiteral("name card %1: %2 verses in %3 books").arg(name).arg(card.verseCount).arg(card.bookCount));
    Q_EMIT cardChanged();
}

void ReaderNames::closeCard()
{
    // Raised even when no card is open, so that an openCard still waiting cannot show its card
    // after the close.
    ++m_cardGeneration;
    if (!m_card)
        return;
    m_card.reset();
    Q_EMIT cardChanged();
}
