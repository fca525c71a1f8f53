// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A catalogue source for the detail screen's rules: it records every detail
// request and answers from the records the test gives it, at once or, while
// holding, only when the test releases that request.

#include "net/protocol/json_fields.h"
#include "video/catalogue_source.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <qcoro/qcorosignal.h>

#include <memory>

class DetailRequestGate : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void released();
};

class FakeDetailSource final : public CatalogueSource
{
public:
    struct Request
    {
        qint64 listId = 0;
        bool audio = false;
    };

    // The record answered for listId; an item without one gets no record.
    QHash<qint64, SingleVideoDetailModel> records;
    // listIds whose request fails with a reply of the wrong shape.
    QList<qint64> failing;
    // Requests wait for release() while this is set.
    bool holding = false;
    QList<Request> requests;

    // Lets held request number i (in the order asked) have its answer. The
    // request goes on from the event loop: wait for answered to grow.
    void release(int i) { Q_EMIT m_gates.at(i)->released(); }
    // Lets every request still held have its answer. A test ends with this,
    // so that no coroutine is left waiting on a gate that nobody opens (its
    // frames would never be freed).
    void releaseHeld()
    {
        const auto gates = m_gates;
        for (const std::shared_ptr<DetailRequestGate> &gate : gates)
            Q_EMIT gate->released();
    }
    // Requests answered or failed so far.
    int answered = 0;
    int held() const { return int(m_gates.size()); }

    QCoro::Task<QList<FirstCategoryModel>> firstCategories() override { co_return {}; }
    QCoro::Task<QList<SecondCategoryModel>> secondCategories(qint64) override { co_return {}; }
    QCoro::Task<QList<NewVideoListModel>> categoryItems(qint64, qint64, qint64) override { co_return {}; }
    QCoro::Task<QList<NewVideoListModel>> search(QString, qint64) override { co_return {}; }
    QCoro::Task<std::optional<SingleVideoDetailModel>> videoDetail(std::optional<qint64> listId) override
    {
        return answer(listId.value_or(0), false);
    }
    QCoro::Task<std::optional<SingleVideoDetailModel>> audioDetail(std::optional<qint64> listId) override
    {
        return answer(listId.value_or(0), true);
    }

private:
    QCoro::Task<std::optional<SingleVideoDetailModel>> answer(qint64 listId, bool audio)
    {
        requests.append({listId, audio});
        if (holding) {
            auto gate = std::make_shared<DetailRequestGate>();
            m_gates.append(gate);
            co_await qCoro(gate.get(), &DetailRequestGate::released);
        }
        ++answered;
        if (failing.contains(listId))
            throw JsonFormatError(QStringLiteral("detail: \"data\" is a number, not an object"));
        if (!records.contains(listId))
            co_return std::nullopt;
        co_return records.value(listId);
    }

    QList<std::shared_ptr<DetailRequestGate>> m_gates;
};
