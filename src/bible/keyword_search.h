#pragma once

#include "bible/bible_database.h"

#include <QFuture>
#include <QStringList>

// A keyword search for several forms of one keyword (as typed, and in the
// other script): the keyword statement once per form, each on a worker and
// connection of its own so that the forms are searched side by side.
namespace KeywordSearch {

QList<QFuture<BibleDatabase::Outcome>> start(const QString &path, const QStringList &forms);

// The rows of the forms' searches as one list: each verse once, in Bible
// order (book, chapter, verse).
RowList merge(const QList<RowList> &perForm);

} // namespace KeywordSearch
