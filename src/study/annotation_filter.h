// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "study/annotation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What 我的标注 lists: every annotation, newest first or in Bible order,
// narrowed by kind, colour and label, and by words found in notes and
// labels. The caller gives the words in each script it searches (the
// typed words and their other-script form): a row matches when any form
// is found.
struct AnnotationFilter
{
    enum class Order { Newest, BibleOrder };
    Order order = Order::Newest;
    std::optional<AnnotationKind> kind;
    HighlightColor color = HighlightColor::None; // None: any (a colour keeps highlights only)
    QString label;                               // empty: any (a label keeps bookmarks only)
    QStringList searchForms;                     // empty: no search

    QList<Annotation> apply(const QList<Annotation> &all) const;
    bool matches(const Annotation &annotation) const;
};
