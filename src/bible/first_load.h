// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_database.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The reader's first load (the copy of the database asset, the book list and
// the chapter to open at) begun as soon as the application object exists, on
// a worker, from the stored preferences: it runs while the window is being
// built instead of after it. The reader's start takes it over when it asks
// for the same work; otherwise the start's own load runs once the early one
// has ended (both write the same file).
namespace FirstLoad {

struct Work
{
    QString asset;
    QString path;
    QList<BibleDatabase::Statement> statements;
    bool operator==(const Work &other) const;
};

// Plans the work from the stored values, as the reader's start will.
using Planner = std::function<Work(const QMap<QString, QVariant> &stored)>;
// Runs one blocking job off the GUI thread.
using JobRunner = std::function<QFuture<void>(std::function<void()> job)>;

// Begins the early load once the stored values are read, on a worker.
// Replaces an early load nobody took. The future ends with the load.
QFuture<void> begin(QFuture<QMap<QString, QVariant>> stored, Planner plan);

// Installs the work into outcome: with the early load's outcome when that
// load was for this very work; else through jobs or, while an early load is
// under way, on a worker once it has ended. The early load is taken by the
// first call. The future is already finished when the early load was, and
// matched.
QFuture<void> install(const Work &work, std::shared_ptr<BibleDatabase::Outcome> outcome, const JobRunner &jobs);

} // namespace FirstLoad
