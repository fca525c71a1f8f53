// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// Where each item was left, for the most recent items listened to. Kept in
// the preference store under one key as a list of texts, most recent first,
// each "KEY=MILLISECONDS". Values that cannot be read back (another kind
// under the key, an entry that does not parse, a negative position) are
// dropped and written to the debug log; they never reach the player.
class ResumeStore
{
public:
    static constexpr qsizetype kCapacity = 200;
    // How far from either end a position must be to be worth coming back to,
    // and how long an item must have been listened to before it is stored.
    static constexpr qint64 kMarginMs = 30000;
    static QString preferenceKey() { return QStringLiteral("resumePositions"); }

    // The key of one item: its kind and its "listId", so that an audio and
    // a video record with the same number stay apart.
    static QString itemKey(bool audio, qint64 listId);

    static ResumeStore fromStored(const QVariant &stored);
    QVariant toStored() const;

    std::optional<qint64> positionOf(const QString &key) const;
    // Puts key first with positionMs, dropping the oldest beyond kCapacity.
    void remember(const QString &key, qint64 positionMs);
    qsizetype size() const { return m_entries.size(); }

    // Where to start an item of durationMs with stored (if any): the stored
    // position when it lies more than kMarginMs from both ends; nothing
    // (start from the beginning) otherwise. A position beyond the media's
    // length is logged.
    static std::optional<qint64> startFrom(std::optional<qint64> stored, qint64 durationMs);

private:
    QList<QPair<QString, qint64>> m_entries; // most recent first
};
