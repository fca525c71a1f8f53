// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_jobs.h"

#include "bible/ui_texts.h"
#include "utils/debug_log.h"

#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <utility>

// Hands blocking database jobs to the runner given at construction and awaits them in a coroutine,
// while Busy objects count the loads in progress. A job writes into a shared outcome that
// resultsOf examines after the wait. Only a database that fails to open is reported here; a failed
// statement stays in the results for the caller to check.
ReaderJobs::JobRunner ReaderJobs::workerThread()
{
    return [](std::function<void()> job) { return QtConcurrent::run(std::move(job)); };
}

ReaderJobs::ReaderJobs(JobRunner jobs, std::function<Script()> shownScript, QObject *parent)
    : QObject(parent)
    , m_jobs(std::move(jobs))
    , m_shownScript(std::move(shownScript))
{
}

ReaderJobs::Busy::Busy(ReaderJobs *jobs)
    : m_jobs(jobs)
{
    // Two overlapping loads count 1, 2, 1, 0 and signal just once at each end.
    if (m_jobs->m_running++ == 0)
        Q_EMIT m_jobs->busyChanged(true);
}

ReaderJobs::Busy::~Busy()
{
    if (m_jobs && --m_jobs->m_running == 0)
        Q_EMIT m_jobs->busyChanged(false);
}

void ReaderJobs::reportOpenFailure(const QString &error)
{
    DebugLog::line(error);
    Q_EMIT errorOccurred(UiTexts::text(UiText::DataReadError, m_shownScript()));
}

QCoro::Task<std::optional<QList<BibleDatabase::StatementResult>>>
ReaderJobs::resultsOf(std::function<BibleDatabase::Outcome()> job)
{
    QPointer<ReaderJobs> self(this);
    auto outcome = std::make_shared<BibleDatabase::Outcome>();
    QFuture<void> done = m_jobs([outcome, job = std::move(job)] { *outcome = job(); });
    co_await done;
    // The object may go during the wait, so no member is used before this test.
    if (!self)
        co_return std::nullopt;
    if (!outcome->openError.isEmpty()) {
        reportOpenFailure(outcome->openError);
        co_return std::nullopt;
    }
    co_return std::move(outcome->results);
}
