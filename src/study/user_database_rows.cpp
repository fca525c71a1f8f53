// SPDX-License-Identifier: GPL-3.0-or-later
// Writing changes to the store and reading all of it back.
#include "user_database.h"
#include "user_database_p.h"

using namespace UserDatabaseDetail;

// Runs the changes in list order inside one transaction. ok carries the result of the last
// statement: the first failure ends the loop, and the tail of the method rolls everything back.
bool UserDatabase::apply(const QList<StoreChange> &changes, QString *error)
{
    if (m_mode != Mode::Writable) {
        *error = m_mode == Mode::ReadOnlyNewer ? QStringLiteral("标注数据来自更新的版本，只能查看")
                                              : QStringLiteral("标注文件夹不可写");
        return false;
    }
    // Relies on Writable meaning that a connection is open; m_db is not tested here.
    Connection &c = *m_db;
    // IMMEDIATE takes the write lock at once, so a lock held elsewhere shows here and not halfway
    // through the changes.
    if (!c.exec("BEGIN IMMEDIATE")) {
        *error = c.error();
        return false;
    }
    bool ok = true;
    for (const StoreChange &change : changes) {
        switch (change.op) {
        case StoreChange::Op::PutAnnotation: {
            const Annotation &a = change.annotation;
            // The upsert updates an existing row in place. INSERT OR REPLACE would delete the old
            // row first and so set off whatever foreign key actions hang on it.
            sqlite3_stmt *put = c.statement(
                "INSERT INTO annotations (id, kind, book, chapter, verse, end_book, end_chapter, end_verse, color, body,"
                " created, modified) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"
                " ON CONFLICT (id) DO UPDATE SET kind = excluded.kind, book = excluded.book,"
                " chapter = excluded.chapter, verse = excluded.verse, end_book = excluded.end_book,"
                " end_chapter = excluded.end_chapter, end_verse = excluded.end_verse, color = excluded.color,"
                " body = excluded.body, created = excluded.created, modified = excluded.modified");
            ok = put != nullptr;
            // This break leaves only the switch; the test of ok after the switch is what ends the
            // loop over the changes.
            if (!ok)
                break;
            // Parameters count from 1, whereas the columns in read() count from 0. The numbers
            // here must keep step with ?1 to ?12 in the statement.
            bindText(put, 1, a.id);
            sqlite3_bind_int(put, 2, int(a.kind));
            sqlite3_bind_int(put, 3, a.start.book);
            sqlite3_bind_int(put, 4, a.start.chapter);
            sqlite3_bind_int(put, 5, a.start.verse);
            sqlite3_bind_int(put, 6, a.end.book);
            sqlite3_bind_int(put, 7, a.end.chapter);
            sqlite3_bind_int(put, 8, a.end.verse);
            sqlite3_bind_int(put, 9, int(a.color));
            bindText(put, 10, a.text);
            sqlite3_bind_int64(put, 11, a.created);
            sqlite3_bind_int64(put, 12, a.modified);
            ok = runToEnd(put);
            // The links are rewritten as a whole, so that a label taken off the annotation
            // disappears. With A and B stored and B and C in the change, both old links go, then B
            // and C are added.
            sqlite3_stmt *clear = ok ? c.statement("DELETE FROM annotation_labels WHERE annotation = ?") : nullptr;
            ok = clear != nullptr;
            if (ok) {
                bindText(clear, 1, a.id);
                ok = runToEnd(clear);
            }
            // With no labels the loop is skipped and ok keeps the result of the clearing. If the
            // clearing failed, the first pass prepares nothing and breaks off.
            for (const QString &label : a.labels) {
                // The label row is made before the link that names it. A label that exists is left
                // as it is, colour included; a new one gets the column's default.
                sqlite3_stmt *name = ok ? c.statement("INSERT OR IGNORE INTO labels (name) VALUES (?)") : nullptr;
                ok = name != nullptr;
                if (!ok)
                    break;
                bindText(name, 1, label);
                ok = runToEnd(name);
                sqlite3_stmt *link = ok ? c.statement("INSERT OR IGNORE INTO annotation_labels VALUES (?, ?)") : nullptr;
                ok = link != nullptr;
                if (!ok)
                    break;
                bindText(link, 1, a.id);
                bindText(link, 2, label);
                ok = runToEnd(link);
            }
            break;
        }
        // Deleting a row that is not there still ends in SQLITE_DONE, so a repeated removal
        // succeeds.
        case StoreChange::Op::RemoveAnnotation:
        case StoreChange::Op::RemoveLabel:
        case StoreChange::Op::RemovePlan: {
            const char *sql = change.op == StoreChange::Op::RemoveAnnotation ? "DELETE FROM annotations WHERE id = ?"
                : change.op == StoreChange::Op::RemoveLabel                  ? "DELETE FROM labels WHERE name = ?"
                                                                             : "DELETE FROM plans WHERE id = ?";
            sqlite3_stmt *stmt = c.statement(sql);
            ok = stmt != nullptr;
            if (ok) {
                // A label is identified by its name, the other two by id.
                bindText(stmt, 1, change.op == StoreChange::Op::RemoveLabel ? change.label.name : change.id);
                ok = runToEnd(stmt);
            }
            break;
        }
        // A label that exists changes only its colour. This also gives a colour to one that
        // PutAnnotation made by name alone.
        case StoreChange::Op::PutLabel: {
            sqlite3_stmt *stmt = c.statement("INSERT INTO labels (name, color) VALUES (?, ?)"
                                             " ON CONFLICT (name) DO UPDATE SET color = excluded.color");
            ok = stmt != nullptr;
            if (ok) {
                bindText(stmt, 1, change.label.name);
                bindText(stmt, 2, change.label.color);
                ok = runToEnd(stmt);
            }
            break;
        }
        case StoreChange::Op::PutPlan: {
            // On conflict created is not among the updated columns, so the stored plan keeps the
            // time of its first insert.
            sqlite3_stmt *stmt = c.statement("INSERT INTO plans (id, kind, start_day, created) VALUES (?, ?, ?, ?)"
                                             " ON CONFLICT (id) DO UPDATE SET kind = excluded.kind,"
                                             " start_day = excluded.start_day");
            ok = stmt != nullptr;
            if (ok) {
                bindText(stmt, 1, change.plan.id);
                // The kind is stored as the text of ReadingPlan::key(), which read() turns back
                // with fromKey().
                bindText(stmt, 2, ReadingPlan::key(change.plan.kind));
                bindText(stmt, 3, change.plan.start.toString(Qt::ISODate));
                sqlite3_bind_int64(stmt, 4, change.plan.created);
                ok = runToEnd(stmt);
            }
            break;
        }
        case StoreChange::Op::MarkRead:
        case StoreChange::Op::UnmarkRead: {
            // OR IGNORE keeps the row that is there, so marking a chapter twice leaves the first
            // read_at. The first three parameters have the same order in both statements and are
            // bound by shared code.
            sqlite3_stmt *stmt = change.op == StoreChange::Op::MarkRead
                ? c.statement("INSERT OR IGNORE INTO plan_reads (plan, book, chapter, read_at) VALUES (?, ?, ?, ?)")
                : c.statement("DELETE FROM plan_reads WHERE plan = ? AND book = ? AND chapter = ?");
            ok = stmt != nullptr;
            if (ok) {
                bindText(stmt, 1, change.id);
                sqlite3_bind_int(stmt, 2, change.chapter.book);
                sqlite3_bind_int(stmt, 3, change.chapter.chapter);
                // The DELETE has no fourth parameter to bind.
                if (change.op == StoreChange::Op::MarkRead)
                    sqlite3_bind_int64(stmt, 4, change.at);
                ok = runToEnd(stmt);
            }
            break;
        }
        }
        if (!ok)
            break;
    }
    // A COMMIT that fails can leave the transaction open, so it takes the same way out as a failed
    // change. The error is read before ROLLBACK, which would replace it.
    if (ok && c.exec("COMMIT"))
        return true;
    *error = c.error();
    c.exec("ROLLBACK");
    return false;
}

// Fills contents from scratch. Read-only modes can read too, so the test is for an open connection
// and not for Writable.
bool UserDatabase::read(StoreContents *contents, QString *error)
{
    if (!m_db) {
        *error = QStringLiteral("标注数据未打开");
        return false;
    }
    Connection &c = *m_db;
    *contents = {};
    // One read transaction: the lists agree with each other.
    c.exec("BEGIN");
    // The way out once the transaction has begun: it takes the error text before COMMIT can
    // replace it, and ends the transaction so that the next BEGIN does not fail.
    auto done = [&](bool ok) {
        if (!ok)
            *error = c.error();
        c.exec("COMMIT");
        return ok;
    };
    // Maps an annotation's id to its position in contents->annotations, so that the labels can be
    // attached in one pass. Positions stay valid because the list only grows and is not reordered.
    QHash<QString, qsizetype> index;
    // The id settles the order of annotations created at the same time.
    sqlite3_stmt *stmt = c.statement("SELECT id, kind, book, chapter, verse, end_book, end_chapter, end_verse, color,"
                                     " body, created, modified FROM annotations ORDER BY created, id");
    if (!stmt)
        return done(false);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Annotation a;
        a.id = columnText(stmt, 0);
        // A number outside the range is brought to its nearer end before the cast: 7 becomes 2, -1
        // becomes 0.
        a.kind = AnnotationKind(qBound(0, sqlite3_column_int(stmt, 1), 2));
        a.start = {sqlite3_column_int(stmt, 2), sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 4)};
        a.end = {sqlite3_column_int(stmt, 5), sqlite3_column_int(stmt, 6), sqlite3_column_int(stmt, 7)};
        a.color = HighlightColor(qBound(0, sqlite3_column_int(stmt, 8), kHighlightColorCount));
        a.text = columnText(stmt, 9);
        a.created = sqlite3_column_int64(stmt, 10);
        a.modified = sqlite3_column_int64(stmt, 11);
        index.insert(a.id, contents->annotations.size());
        contents->annotations.append(a);
    }
    // The statement stays cached in the connection, so it is reset here and finalized only by
    // ~Connection.
    sqlite3_reset(stmt);

    stmt = c.statement("SELECT annotation, label FROM annotation_labels");
    if (!stmt)
        return done(false);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // A link to an annotation that was not read is passed over.
        const auto at = index.constFind(columnText(stmt, 0));
        if (at != index.cend())
            contents->annotations[*at].labels.append(columnText(stmt, 1));
    }
    sqlite3_reset(stmt);
    // The links were selected without an order; sorting gives the same list on each read.
    for (Annotation &a : contents->annotations)
        a.labels.sort();

    stmt = c.statement("SELECT name, color FROM labels ORDER BY name");
    if (!stmt)
        return done(false);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        contents->labels.append({columnText(stmt, 0), columnText(stmt, 1)});
    sqlite3_reset(stmt);

    // Plans came with the second version of the file.
    stmt = c.statement("SELECT id, kind, start_day, created FROM plans ORDER BY created, id");
    // In a file of the first version, opened read-only and so not migrated, the table is missing
    // and the prepare fails. That counts as having no plans, not as an error.
    if (stmt) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            PlanRecord plan;
            plan.id = columnText(stmt, 0);
            // A plan of a kind this program does not know is left out, though its chapters still
            // enter readChapters below.
            if (!ReadingPlan::fromKey(columnText(stmt, 1), &plan.kind))
                continue;
            plan.start = QDate::fromString(columnText(stmt, 2), Qt::ISODate);
            plan.created = sqlite3_column_int64(stmt, 3);
            contents->plans.append(plan);
        }
        sqlite3_reset(stmt);
        stmt = c.statement("SELECT plan, book, chapter FROM plan_reads");
        // Unlike the plans table above, plan_reads must be there once plans is, so null is an
        // error.
        if (!stmt)
            return done(false);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const ChapterRef chapter{sqlite3_column_int(stmt, 1), sqlite3_column_int(stmt, 2)};
            // The plan's set is made with its first chapter; a plan with nothing read has no
            // entry.
            contents->readChapters[columnText(stmt, 0)].insert(chapter.key());
        }
        sqlite3_reset(stmt);
    }
    return done(true);
}
