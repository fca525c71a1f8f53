// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "study/annotation.h"
#include "study/reading_plan.h"
#include "study/user_database.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The reader's bookmarks, highlights, notes, labels and plans, on the GUI
// thread. Intents change the state shown at once and queue the write on one
// worker thread; the write's outcome comes back on the GUI thread. A write
// that fails (full disk, folder not writable) is kept, shown as the reader
// made it, and written again until it succeeds; only a file from a newer
// version refuses changes outright.
class UserStore : public QObject
{
    Q_OBJECT
public:
    // XDG data home: ~/.local/share/Pelmora/user/pelmora-user.db, unless
    // the environment names another file (PELMORA_USER_DB).
    static QString defaultPath();

    explicit UserStore(const QString &path = defaultPath(), QObject *parent = nullptr);
    ~UserStore() override;

    // Opens the file on the worker, makes the day's backup and reads it all;
    // opened() follows. Started after the first frame.
    void open();
    bool isOpened() const { return m_opened; }
    UserDatabase::Mode mode() const { return m_mode; }
    bool isReadOnly() const { return m_mode == UserDatabase::Mode::ReadOnlyNewer; }
    QString path() const { return m_path; }

    // The state as shown: saved and still unsaved changes alike.
    QList<Annotation> annotations() const;
    std::optional<Annotation> annotation(const QString &id) const;
    // Annotations touching a chapter, in no set order.
    QList<Annotation> annotationsIn(int book, int chapter) const;
    QList<Label> labels() const;
    QList<PlanRecord> plans() const;
    QSet<int> readChapters(const QString &planId) const;

    // Intents. Each returns a ticket that saved() or saveFailed() names,
    // or 0 when the change is refused (a file from a newer version).
    quint64 put(const Annotation &annotation);
    quint64 remove(const QString &id);
    quint64 putLabel(const Label &label);
    quint64 removeLabel(const QString &name);
    quint64 putPlan(const PlanRecord &plan);
    quint64 removePlan(const QString &id);
    quint64 setChapterRead(const QString &planId, const ChapterRef &chapter, bool read);
    // Several changes written in one transaction (an import): all or none.
    quint64 apply(const QList<StoreChange> &changes);

    // Changes not yet on disk (being written, or failed and waiting).
    int unsavedCount() const;
    // Writes the unsaved changes again now instead of at the next retry.
    void retryNow();
    // The interval of the retries, for tests.
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

Q_SIGNALS:
    void opened();
    // The state shown changed (at once on an intent, and when the file was read).
    void changed();
    void saved(quint64 ticket);
    // The first failure of a change: "保存失败：…". Retries fail quietly.
    void saveFailed(quint64 ticket, const QString &message);
    // One line for the reader: a file from a newer version, a damaged file
    // replaced by its backup, a file that cannot be opened.
    void notice(const QString &text);

private:
    struct Batch
    {
        quint64 ticket = 0;
        QList<StoreChange> changes;
        bool reported = false; // its failure was shown once already
    };

    void later(std::function<void()> step);
    quint64 submit(QList<StoreChange> changes);
    void write(const Batch &batch);
    void finished(Batch batch, bool ok, const QString &error);
    void applyToState(const StoreChange &change);
    void loaded(const UserDatabase::OpenReport &report, const StoreContents &contents, bool readOk);

    QString m_path;
    std::shared_ptr<UserDatabase> m_db; // used on the worker only
    QThreadPool m_worker;
    QTimer m_retry;
    bool m_opened = false;
    bool m_opening = false;
    UserDatabase::Mode m_mode = UserDatabase::Mode::Closed;
    quint64 m_nextTicket = 1;

    QHash<QString, Annotation> m_annotations;
    QMap<QString, Label> m_labels;
    QMap<QString, PlanRecord> m_plans;
    QHash<QString, QSet<int>> m_reads;
    mutable QHash<int, QList<QString>> m_byChapter; // ChapterRef key -> ids; rebuilt on demand
    mutable bool m_byChapterValid = false;

    QMap<quint64, Batch> m_inFlight;
    QList<Batch> m_unsaved;        // failed, written again in this order
    QHash<QString, quint64> m_latest; // change key -> the newest ticket that writes it
};
