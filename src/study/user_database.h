// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "study/annotation.h"
#include "study/reading_plan.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

// One change of the reader's data. Every change is idempotent (keyed by an
// id, a label's name or a plan's chapter), so writing it again after a failed
// or unknown outcome does no harm and never duplicates a row.
struct StoreChange
{
    enum class Op { PutAnnotation, RemoveAnnotation, PutLabel, RemoveLabel, PutPlan, RemovePlan, MarkRead, UnmarkRead };
    Op op = Op::PutAnnotation;
    Annotation annotation; // PutAnnotation
    QString id;            // RemoveAnnotation, RemovePlan, MarkRead/UnmarkRead (the plan)
    Label label;           // PutLabel, RemoveLabel (name only)
    PlanRecord plan;       // PutPlan
    ChapterRef chapter;    // MarkRead, UnmarkRead
    qint64 at = 0;         // MarkRead

    // What the change writes: changes with the same key replace each other.
    QString key() const;
};

// Everything the store holds, as read at once.
struct StoreContents
{
    QList<Annotation> annotations;
    QList<Label> labels;
    QList<PlanRecord> plans;
    QHash<QString, QSet<int>> readChapters; // plan id -> ChapterRef keys
};

// The reader's own SQLite database: blocking, for the store's one worker
// thread (a connection is used by one thread at a time). WAL journal,
// synchronous=FULL, foreign keys; the schema version is a table of its own
// and older files are migrated forward in code. A file written by a newer
// version is opened read-only and never rewritten. A file that fails
// quick_check is moved aside and the newest good daily backup put in its
// place.
class UserDatabase
{
public:
    static constexpr int kSchemaVersion = 2;
    static constexpr int kBackupsKept = 7;

    enum class Mode {
        Closed,        // not open (the folder or file cannot be made or read)
        Writable,
        ReadOnlyFile,  // the file or its folder cannot be written now
        ReadOnlyNewer, // written by a newer version: never written by this one
    };

    struct OpenReport
    {
        Mode mode = Mode::Closed;
        int version = 0;   // the file's schema version as found
        QString error;     // why it is not writable
        QString notice;    // one line for the reader, to be shown once
    };

    explicit UserDatabase(QString path);
    ~UserDatabase();
    UserDatabase(const UserDatabase &) = delete;
    UserDatabase &operator=(const UserDatabase &) = delete;

    QString path() const { return m_path; }
    QString backupFolder() const;
    Mode mode() const { return m_mode; }

    // Opens (or reopens) the file. upToVersion builds or migrates only that
    // far (for tests of the migrations).
    OpenReport open(int upToVersion = kSchemaVersion);
    void close();

    // Writes the changes in one transaction: all or none. On failure error
    // is a message for the reader (full disk, folder not writable, …).
    bool apply(const QList<StoreChange> &changes, QString *error);
    bool read(StoreContents *contents, QString *error);

    // A copy of the open database through SQLite's online backup API,
    // written beside the target and renamed over it when complete.
    bool backupTo(const QString &target, QString *error);
    // Today's copy in the backup folder (pelmora-user-YYYY-MM-DD.db) unless
    // there is one already; keeps the newest kBackupsKept.
    bool dailyBackup(const QDate &today, QString *error);

    // "ok", or what PRAGMA quick_check / integrity_check (or opening) said.
    // damaged: the file is not a whole database (as opposed to one that
    // cannot be opened for want of rights).
    static QString quickCheck(const QString &file, bool *damaged = nullptr);
    QString integrityCheck();

private:
    struct Connection;

    bool restoreFromBackup(OpenReport *report, const QString &damage);
    enum class Access { ReadWrite, ReadOnly, Immutable };
    bool openConnection(Access access, QString *error);
    bool migrate(int from, int to, QString *error);

    QString m_path;
    Mode m_mode = Mode::Closed;
    std::unique_ptr<Connection> m_db;
};
