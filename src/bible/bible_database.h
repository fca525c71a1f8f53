// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "utils/ordered_map.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

// A query result: one map per row, from column name (as written in the
// statement) to value, in column order.
using RowList = QList<OrderedMap>;

// A row list as a QVariant list, for its text form in debug lines.
inline QVariantList toVariantList(const RowList &rows)
{
    QVariantList list;
    list.reserve(rows.size());
    for (const auto &row : rows)
        list.append(QVariant::fromValue(row));
    return list;
}

// Access to the Bible database file. Nothing here touches widgets or the
// reader state: every function that blocks runs on a worker thread with a
// connection of its own (opened, used and removed within one call), so
// overlapping operations never share a connection.
class BibleDatabase
{
public:
    struct Statement
    {
        QString sql;
        QVariantList bindings;
    };

    struct StatementResult
    {
        bool ok = false;
        QString error;
        RowList rows;
    };

    // What one operation did. openError is set when the file could not be
    // installed or opened as a database; then no statement ran. Otherwise
    // results holds one entry per statement that ran: statements stop at the
    // first failure.
    struct Outcome
    {
        QString openError;
        QList<StatementResult> results;
    };

    // The per-user databases folder and the installed copy inside it, one
    // per script: asset_bible.db (simplified), asset_bible_hant.db.
    static QString databasesPath();
    static QString installedPath(const QString &databasesFolder, Script script = Script::Simplified);

    // The shipped asset of a script, assets/bible.db (simplified) or
    // assets/bible_hant.db: beside the executable (build tree) or in the
    // installed data folder relative to it, unless the environment
    // (PELMORA_BIBLE_ASSET, PELMORA_BIBLE_HANT_ASSET) or a test names
    // another file.
    static QString assetPath(Script script = Script::Simplified);
    static void setAssetPath(const QString &path);
    static void setAssetPath(Script script, const QString &path);

    // The reader's statements.
    static QString bookListSql();
    static QString verseSql(qint64 volumeSN, qint64 chapterSN);
    static QString titleSql(qint64 volumeSN, qint64 chapterSN);
    // The proper names of a chapter (a table of our own beside the three
    // above): Verse, Start, Length (UTF-16 units of Lection), Kind.
    static QString nameSpanSql(qint64 volumeSN, qint64 chapterSN);
    static Statement keywordStatement(const QString &keyword);
    // The search for any of several forms of a keyword (as typed, and in the
    // other script) in one pass over the table: each verse once, in the
    // table's order. For one form it is keywordStatement(form).
    static Statement keywordStatement(const QStringList &forms);

    // Worker-thread operations; the futures finish with the outcome.
    // install: copy the asset byte for byte beside the installed copy and
    // rename it over that copy once it is whole, then open it and run the
    // statements. When no new copy can be written (a full disk, a read-only
    // folder), the old copy is used if it is a good database, else the
    // asset itself where it lies (read-only); every later open of the
    // installed path then reads that file (fileInUse). Only when neither
    // exists does the install fail.
    static QFuture<Outcome> install(const QString &asset, const QString &target, const QList<Statement> &statements);
    // run: open an installed file and run the statements.
    static QFuture<Outcome> run(const QString &path, const QList<Statement> &statements);

    // The file read for an installed path: the path itself, unless the last
    // install had to fall back to the asset.
    static QString fileInUse(const QString &path);

    // The blocking bodies of the two operations above.
    static Outcome installNow(const QString &asset, const QString &target, const QList<Statement> &statements);
    static Outcome runNow(const QString &path, const QList<Statement> &statements);
    // Blocking, for a worker: runs one statement on a file and hands each
    // row's first column to visit as it is read, keeping no rows (a whole
    // table read as rows takes tens of MiB). The open or statement error,
    // empty when every row was read.
    static QString forEachValue(const QString &path, const Statement &statement,
                                const std::function<void(const QVariant &)> &visit);
    // The same for every column: visit gets the row's values in column
    // order (one list, refilled for each row).
    static QString forEachRow(const QString &path, const Statement &statement,
                              const std::function<void(const QVariantList &)> &visit);
};
