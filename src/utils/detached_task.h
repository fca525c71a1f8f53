// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "utils/debug_log.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <exception>
#include <type_traits>
#include <utility>

// Runs a coroutine that nobody awaits. The task has already started when it
// is passed here (QCoro tasks start eagerly); this keeps it going to its end
// and writes an exception that escapes it to the debug log, where an
// un-awaited task would otherwise drop it without a word.
//
// The task must guard its own object: whoever started it may be gone by the
// time it resumes (hold a QPointer, check it after each co_await).
namespace Async {

inline void detach(QCoro::Task<> task)
{
    [](QCoro::Task<> running) -> QCoro::Task<> {
        try {
            co_await std::move(running);
        } catch (const std::exception &e) {
            DebugLog::line(QString::fromUtf8(e.what()));
        } catch (...) {
            DebugLog::line(QStringLiteral("unknown error in a background task"));
        }
    }(std::move(task));
}

// Hands the result of work running elsewhere to a function on the context
// object's thread once it ends, and drops it when the context has gone by
// then. (Qt 6.4's QFuture::then(context, ...) asserts that the context still
// lives when the work ends, which a closed screen or drawer need not.)
template<typename T, typename F>
void onFinished(QFuture<T> future, QObject *context, F &&handler)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, handler = std::forward<F>(handler)]() mutable {
                         watcher->deleteLater();
                         if constexpr (std::is_void_v<T>)
                             handler();
                         else
                             handler(watcher->result());
                     });
    watcher->setFuture(std::move(future));
}

} // namespace Async
