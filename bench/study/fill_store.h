// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A user store with many annotations over the whole Bible, for the
// benchmarks: a share of them in Psalm 119, the chapter the clicks are on.

#include "study/user_database.h"

#include <QRandomGenerator>
#include <QStringList>

// Fills the user database at path with count generated annotations, queued as changes and written
// in batches of 1000. The generator has a fixed seed, so the same count gives the same verses each
// time. The result is false if the database does not open writable or a batch fails.
inline bool fillUserStore(const QString &path, int count)
{
    UserDatabase db(path);
    if (db.open().mode != UserDatabase::Mode::Writable)
        return false;
    QRandomGenerator random(32);
    const QStringList labels{QStringLiteral("应许"), QStringLiteral("祷告"), QStringLiteral("福音"),
                             QStringLiteral("诗歌"), QStringLiteral("家庭")};
    QList<StoreChange> changes;
    QString error;
    for (int i = 0; i < count; ++i) {
        Annotation a;
        a.id = AnnotationText::newId();
        a.kind = AnnotationKind(i % 3);
        a.start = {1 + int(random.bounded(66)), 1 + int(random.bounded(3)), 1 + int(random.bounded(20))};
        // Every fiftieth annotation moves to Psalm 119: 200 of them for a count of 10,000.
        if (i % 50 == 0)
            a.start = {19, 119, 1 + int(random.bounded(176))};
        a.end = a.start;
        a.color = a.kind == AnnotationKind::Highlight ? HighlightColor(1 + i % 5) : HighlightColor::None;
        if (a.kind == AnnotationKind::Note)
            a.text = QStringLiteral("第 %1 条笔记：要有光，就有了光。神看光是好的。").arg(i);
        if (a.kind == AnnotationKind::Bookmark)
            a.labels = {labels[i % labels.size()]};
        a.created = a.modified = 1700000000000 + i;
        StoreChange change;
        change.op = StoreChange::Op::PutAnnotation;
        change.annotation = a;
        changes.append(change);
        // For 2500, two batches are written here and the last 500 after the loop.
        if (changes.size() == 1000) {
            if (!db.apply(changes, &error))
                return false;
            changes.clear();
        }
    }
    return db.apply(changes, &error);
}
