// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation_filter.h"

#include <algorithm>

// Decides which annotations are listed and in what order: apply() keeps the rows that pass
// matches(), then sorts them. The kind, colour, label and search conditions must all hold, while
// within the search one form found in the text or in one label is enough.
bool AnnotationFilter::matches(const Annotation &a) const
{
    if (kind && a.kind != *kind)
        return false;
    if (color != HighlightColor::None && (a.kind != AnnotationKind::Highlight || a.color != color))
        return false;
    if (!label.isEmpty() && !a.labels.contains(label))
        return false;
    if (searchForms.isEmpty())
        return true;
    for (const QString &form : searchForms) {
        // Every text contains the empty string, so an empty form would let every row through.
        if (form.isEmpty())
            continue;
        if (a.text.contains(form, Qt::CaseInsensitive))
            return true;
        for (const QString &l : a.labels) {
            if (l.contains(form, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

QList<Annotation> AnnotationFilter::apply(const QList<Annotation> &all) const
{
    QList<Annotation> shown;
    shown.reserve(all.size());
    for (const Annotation &a : all) {
        if (matches(a))
            shown.append(a);
    }
    if (order == Order::Newest) {
        std::sort(shown.begin(), shown.end(), [](const Annotation &a, const Annotation &b) {
            // The id settles equal times, since std::sort does not keep the order of equal rows.
            return a.modified != b.modified ? a.modified > b.modified : a.id < b.id;
        });
    } else {
        std::sort(shown.begin(), shown.end(), [](const Annotation &a, const Annotation &b) {
            // A note on verse 16 alone comes before one on 16 to 18, as its end is smaller.
            return std::tie(a.start, a.end, a.kind, a.id) < std::tie(b.start, b.end, b.kind, b.id);
        });
    }
    return shown;
}
