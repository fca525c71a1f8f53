// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the tests: running coroutines to completion,
// capturing debug lines, and a private preference file per test.

#include "utils/debug_log.h"
#include "utils/preference_store.h"
#include "utils/utils.h"

#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <type_traits>

// Runs a coroutine to its end in a nested event loop and hands back its
// result, or rethrows what it threw. (QCoro::waitFor never returns when the
// awaited task throws.)
template<typename T = void>
T await(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> value;
    auto runner = [&](QCoro::Task<T> awaited) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await awaited;
                value.emplace(true);
            } else {
                value.emplace(co_await awaited);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner(std::move(task));
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

// Collects every debug line written while it exists (and still prints them).
class DebugLines
{
public:
    DebugLines()
    {
        lines().clear();
        DebugLog::setSink([](const QString &line) {
            lines().append(line);
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        });
    }
    ~DebugLines() { DebugLog::setSink(nullptr); }

    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }
    QStringList all() const { return lines(); }
    bool contains(const QString &line) const { return lines().contains(line); }
    qsizetype count(const QString &line) const { return lines().count(line); }
    QStringList startingWith(const QString &prefix) const
    {
        QStringList found;
        for (const QString &line : lines()) {
            if (line.startsWith(prefix))
                found.append(line);
        }
        return found;
    }
    void clear() { lines().clear(); }
};

// Test mode for the standard folders and a fresh preference file.
inline void usePrivatePreferences(const QTemporaryDir &dir)
{
    QStandardPaths::setTestModeEnabled(true);
    // The reader's own store too (opened after the first frame).
    qputenv("PELMORA_USER_DB", QFile::encodeName(dir.filePath(QStringLiteral("user/pelmora-user.db"))));
    PreferenceStore::instance().reset();
    PreferenceStore::instance().setFilePath(dir.filePath(QStringLiteral("preferences.conf")));
}
