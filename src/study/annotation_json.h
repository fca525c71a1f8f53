// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "study/annotation.h"
#include "study/bible_shape.h"
#include "study/user_database.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The annotations file (UTF-8 JSON) and the Markdown export.
//
//   {
//     "format": "pelmora-annotations",
//     "version": 1,
//     "exported": "2027-01-03T13:00:00Z",
//     "labels": [ { "name": "应许", "color": "#2e7d32" } ],
//     "annotations": [
//       { "id": "…uuid…", "kind": "bookmark" | "highlight" | "note",
//         "ref": { "book": 43, "chapter": 3, "verse": 16 },
//         "end": { "book": 43, "chapter": 3, "verse": 18 },   (notes over a range)
//         "text": "约3:16-18",
//         "color": "yellow" | "green" | "blue" | "pink" | "purple",  (highlights)
//         "note": "…",                                       (notes)
//         "labels": [ "应许" ],                               (bookmarks)
//         "created": "…ISO 8601…", "modified": "…" }
//     ]
//   }
//
// "ref" (numbers) wins over "text"; a file that has only "text" is read by
// the book's short name in either script. A newer "version" is refused.
namespace AnnotationJson {

inline constexpr int kFormatVersion = 1;
inline constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

QByteArray toJson(const QList<Annotation> &annotations, const QList<Label> &labels, const BibleShape &shape,
                  const QDateTime &exported);
// For reading elsewhere: Bible order, a heading per chapter.
QString toMarkdown(const QList<Annotation> &annotations, const BibleShape &shape);

struct Parsed
{
    bool refused = false;   // the file as a whole: nothing is imported
    QString reason;
    QList<Annotation> annotations;
    QList<Label> labels;
    QStringList problems;   // one line per row left out: "第 3 条：…"
};
Parsed parse(const QByteArray &bytes, const BibleShape &shape);

struct Merge
{
    QList<StoreChange> changes;
    int added = 0;
    int merged = 0;
    int unchanged = 0;
};
// Import merges and never deletes: the same verse and kind keeps both
// notes, joins the labels of bookmarks and keeps the highlight there is.
Merge merge(const QList<Annotation> &existing, const QList<Label> &existingLabels, const Parsed &parsed);
// "导入 12 条，合并 3 条，未变 1 条，略过 2 条"
QString summary(const Parsed &parsed, const Merge &merge);

} // namespace AnnotationJson
