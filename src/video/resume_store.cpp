// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume_store.h"

#include "utils/debug_log.h"

#include <QStringList>

// Turns the resume list into stored texts and back, and decides whether a stored position is worth
// returning to. Reading drops unusable entries one by one, so a single bad text does not cost the
// rest. Entries keep their order in both directions, so newest first survives a restart and the
// capacity limit cuts from the old end.
QString ResumeStore::itemKey(bool audio, qint64 listId)
{
    return (audio ? QStringLiteral("audio:") : QStringLiteral("video:")) + QString::number(listId);
}

ResumeStore ResumeStore::fromStored(const QVariant &stored)
{
    ResumeStore store;
    if (!stored.isValid())
        return store;
    if (stored.typeId() != QMetaType::QStringList) {
        DebugLog::line(QStringLiteral("resume positions ignored: not a list of texts"));
        return store;
    }
    for (const QString &entry : stored.toStringList()) {
        // Both a missing "=" (-1) and an empty key (0) leave ok false, so the entry is dropped
        // below. "audio:12=45000" gives the key "audio:12" and 45000.
        const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
        bool ok = false;
        const qint64 position = equals > 0 ? entry.mid(equals + 1).toLongLong(&ok) : 0;
        const QString key = entry.left(equals);
        if (!ok || position < 0) {
            DebugLog::line(QStringLiteral("resume position ignored: ") + entry);
            continue;
        }
        // With a duplicate key the first entry wins, as it is the more recent.
        if (store.positionOf(key) || store.m_entries.size() >= kCapacity)
            continue;
        store.m_entries.append({key, position});
    }
    return store;
}

QVariant ResumeStore::toStored() const
{
    QStringList list;
    list.reserve(m_entries.size());
    for (const auto &[key, position] : m_entries)
        list.append(key + QLatin1Char('=') + QString::number(position));
    return list;
}

std::optional<qint64> ResumeStore::positionOf(const QString &key) const
{
    for (const auto &[k, position] : m_entries) {
        if (k == key)
            return position;
    }
    return std::nullopt;
}

void ResumeStore::remember(const QString &key, qint64 positionMs)
{
    // Removing the old entry first keeps each key unique.
    m_entries.removeIf([&key](const QPair<QString, qint64> &entry) { return entry.first == key; });
    m_entries.prepend({key, std::max<qint64>(0, positionMs)});
    if (m_entries.size() > kCapacity)
        m_entries.resize(kCapacity);
}

std::optional<qint64> ResumeStore::startFrom(std::optional<qint64> stored, qint64 durationMs)
{
    if (!stored || durationMs <= 0)
        return std::nullopt;
    if (*stored > durationMs) {
        DebugLog::line(QStringLiteral("resume position ignored: %1 beyond the length %2").arg(*stored).arg(durationMs));
        return std::nullopt;
    }
    // For 600000 ms, only 30001 to 569999 resumes; an item of 60000 ms or less never does.
    if (*stored <= kMarginMs || *stored >= durationMs - kMarginMs)
        return std::nullopt;
    return stored;
}
