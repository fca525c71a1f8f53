// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_database.h"
#include "bible/script_choice.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The reader's database work: runs each blocking job through the runner
// given at construction (a worker thread in the program), counts the loads
// running for the busy indicator, and turns a database that does not open
// into a debug line and a failure text in the shown script.
class ReaderJobs : public QObject
{
    Q_OBJECT

public:
    // Runs one blocking job off the GUI thread; the future ends once it ran.
    using JobRunner = std::function<QFuture<void>(std::function<void()> job)>;
    // The program's runner: Qt's global thread pool.
    static JobRunner workerThread();

    // shownScript names the script failures are reported in.
    ReaderJobs(JobRunner jobs, std::function<Script()> shownScript, QObject *parent = nullptr);

    const JobRunner &runner() const { return m_jobs; }
    QFuture<void> run(std::function<void()> job) const { return m_jobs(std::move(job)); }

    // A job's outcome once it ran; nothing when the reader went meanwhile or
    // the database did not open (then reported).
    QCoro::Task<std::optional<QList<BibleDatabase::StatementResult>>> resultsOf(std::function<BibleDatabase::Outcome()> job);
    void reportOpenFailure(const QString &error);

    bool isBusy() const { return m_running > 0; }

    // Counts a load as running for as long as it lives.
    class Busy
    {
    public:
        explicit Busy(ReaderJobs *jobs);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        QPointer<ReaderJobs> m_jobs;
    };

Q_SIGNALS:
    // A database load started (true) or the last one running ended (false).
    void busyChanged(bool busy);
    // A load failed; the text is for the user.
    void errorOccurred(const QString &text);

private:
    JobRunner m_jobs;
    std::function<Script()> m_shownScript;
    int m_running = 0;
};
