// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "utils/debug_log.h"

#include <qcoro/qcorotask.h>

#include <exception>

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

} // namespace Async
