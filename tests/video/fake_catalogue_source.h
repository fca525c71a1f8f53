// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A catalogue source that answers from tables the test fills, at once or
// when the test says, and records every call.

#include "video/catalogue_source.h"

#include <QHash>
#include <QSet>

#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>

class FakeCatalogueSource : public CatalogueSource
{
public:
    struct Call
    {
        QString operation; // "firsts", "seconds", "items", "search"
        qint64 aid = 0;
        qint64 bid = 0;
        qint64 page = 0;
        QString keyword;
    };

    // The catalogue answered.
    QList<FirstCategoryModel> firsts;
    QHash<qint64, QList<SecondCategoryModel>> seconds; // by aid
    std::function<QList<NewVideoListModel>(qint64 bid, qint64 page)> items = [](qint64, qint64) {
        return QList<NewVideoListModel>();
    };
    std::function<QList<NewVideoListModel>(const QString &keyword, qint64 page)> results = [](const QString &, qint64) {
        return QList<NewVideoListModel>();
    };

    // Calls made while this is set wait for answer() or fail().
    bool holding = false;
    // Calls made while this is set fail at once (or when released, if held).
    bool failing = false;

    QList<Call> calls;
    qsizetype count(const QString &operation) const
    {
        return std::count_if(calls.cbegin(), calls.cend(), [&](const Call &c) { return c.operation == operation; });
    }
    qsizetype pendingCount() const { return m_gates.size(); }
    // The index of the last call of an operation, -1 when none.
    int last(const QString &operation) const
    {
        for (int i = int(calls.size()) - 1; i >= 0; --i)
            if (calls.at(i).operation == operation)
                return i;
        return -1;
    }

    // Lets held call number index answer from the tables as they are now.
    void answer(int index) { settle(index, false); }
    // Lets held call number index fail.
    void fail(int index) { settle(index, true); }
    // Lets every call still held fail. A test ends with this, so that no
    // coroutine is left waiting on a gate that nobody opens (its frames
    // would never be freed).
    void failHeld()
    {
        const QList<int> held = m_gates.keys();
        for (const int index : held) {
            if (m_gates.value(index)->waiter)
                fail(index);
        }
    }

    QCoro::Task<QList<FirstCategoryModel>> firstCategories() override
    {
        const int index = record(call(QStringLiteral("firsts")));
        co_await waitFor(index);
        co_return firsts;
    }
    QCoro::Task<QList<SecondCategoryModel>> secondCategories(qint64 aid) override
    {
        const int index = record(call(QStringLiteral("seconds"), aid));
        co_await waitFor(index);
        co_return seconds.value(aid);
    }
    QCoro::Task<QList<NewVideoListModel>> categoryItems(qint64 aid, qint64 bid, qint64 page) override
    {
        const int index = record(call(QStringLiteral("items"), aid, bid, page));
        co_await waitFor(index);
        co_return items(bid, page);
    }
    QCoro::Task<QList<NewVideoListModel>> search(QString keyword, qint64 page) override
    {
        const int index = record(call(QStringLiteral("search"), 0, 0, page, keyword));
        co_await waitFor(index);
        co_return results(keyword, page);
    }
    QCoro::Task<std::optional<SingleVideoDetailModel>> videoDetail(std::optional<qint64>) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<SingleVideoDetailModel>> audioDetail(std::optional<qint64>) override
    {
        co_return std::nullopt;
    }

private:
    // A held call: its coroutine waits here until the test settles it, and
    // resumes inside answer() or fail(), so the test sees the outcome on
    // the next line.
    struct Gate
    {
        std::coroutine_handle<> waiter;
    };
    struct GateAwaiter
    {
        std::shared_ptr<Gate> gate;
        bool await_ready() const noexcept { return !gate; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { gate->waiter = handle; }
        void await_resume() const noexcept {}
    };

    static Call call(QString operation, qint64 aid = 0, qint64 bid = 0, qint64 page = 0, QString keyword = {})
    {
        Call c;
        c.operation = std::move(operation);
        c.aid = aid;
        c.bid = bid;
        c.page = page;
        c.keyword = std::move(keyword);
        return c;
    }

    int record(Call call)
    {
        calls.append(std::move(call));
        const int index = int(calls.size()) - 1;
        if (holding)
            m_gates.insert(index, std::make_shared<Gate>());
        if (failing)
            m_failed.insert(index);
        return index;
    }

    void settle(int index, bool failed)
    {
        const std::shared_ptr<Gate> gate = m_gates.take(index);
        if (!gate || !gate->waiter)
            throw std::logic_error("no such held call");
        if (failed)
            m_failed.insert(index);
        gate->waiter.resume();
    }

    QCoro::Task<> waitFor(int index)
    {
        // A named awaiter: g++ 12 can destroy a temporary of an awaiting
        // expression twice.
        GateAwaiter awaiter{m_gates.value(index)};
        co_await awaiter;
        if (m_failed.contains(index))
            throw std::runtime_error("the fake catalogue source failed this call");
    }

    QHash<int, std::shared_ptr<Gate>> m_gates;
    QSet<int> m_failed;
};
