// SPDX-License-Identifier: GPL-3.0-or-later
#include "first_load.h"

#include <QtConcurrent>

#include <utility>

namespace {

struct Early
{
    FirstLoad::Work work;
    BibleDatabase::Outcome outcome;
};

// Touched on the GUI thread only; the future itself is shared with the worker.
// Whether there is one is kept apart: the future of a continuation that has
// not begun yet (its stored values still being read, or every worker busy)
// is not valid, and taken for none the reader's own load would write the
// copy while the early one still does.
struct EarlyLoad
{
    QFuture<Early> future;
    bool pending = false;
};

EarlyLoad &earlyLoad()
{
    static EarlyLoad early;
    return early;
}

} // namespace

bool FirstLoad::Work::operator==(const Work &other) const
{
    if (asset != other.asset || path != other.path || statements.size() != other.statements.size())
        return false;
    // The sizes were found equal above, so one index is valid in both lists; statement order
    // counts.
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (statements[i].sql != other.statements[i].sql || statements[i].bindings != other.statements[i].bindings)
            return false;
    }
    return true;
}

QFuture<void> FirstLoad::begin(QFuture<QMap<QString, QVariant>> stored, Planner plan)
{
    earlyLoad().future = stored.then(QtFuture::Launch::Async, [plan = std::move(plan)](const QMap<QString, QVariant> &values) {
        Early early;
        early.work = plan(values);
        early.outcome = BibleDatabase::installNow(early.work.asset, early.work.path, early.work.statements);
        return early;
    });
    earlyLoad().pending = true;
    return QFuture<void>(earlyLoad().future);
}

QFuture<void> FirstLoad::install(const Work &work, std::shared_ptr<BibleDatabase::Outcome> outcome, const JobRunner &jobs)
{
    const bool pending = std::exchange(earlyLoad().pending, false);
    QFuture<Early> early = std::exchange(earlyLoad().future, QFuture<Early>());
    auto ownLoad = [work, outcome] { *outcome = BibleDatabase::installNow(work.asset, work.path, work.statements); };
    if (!pending)
        return jobs(ownLoad);
    if (early.isFinished() && early.resultCount() > 0 && early.result().work == work) {
        // Already there: the caller goes on without a pass of the event loop.
        *outcome = early.result().outcome;
        return QtFuture::makeReadyFuture();
    }
    return early.then(QtFuture::Launch::Async, [work, outcome, ownLoad](const Early &done) {
        if (done.work == work)
            *outcome = done.outcome;
        else
            ownLoad();
    });
}
