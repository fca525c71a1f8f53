// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_store.h"

#include <QDate>
#include <QStandardPaths>
#include <QtConcurrent>

#include <algorithm>

namespace {

const QString kFailurePrefix = QStringLiteral("保存失败：");

// What a write on the worker thread hands back to finished().
struct WriteOutcome
{
    bool ok = false;
    QString error;
};

// What open() hands back to loaded(). readOk stays false when the file could not be opened and
// read() was not called.
struct OpenOutcome
{
    UserDatabase::OpenReport report;
    StoreContents contents;
    bool readOk = false;
};

} // namespace

QString UserStore::defaultPath()
{
    // A file of its own for a test run or a portable set-up.
    const QString named = qEnvironmentVariable("PELMORA_USER_DB");
    // A variable set to nothing counts as not set.
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Pelmora/user/pelmora-user.db");
}

// Only makes the object; the file is first touched by open() or by a write. The database is shared
// so that each queued task holds a reference of its own.
UserStore::UserStore(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_db(std::make_shared<UserDatabase>(path))
{
    // One thread: the writes reach the file in the order they were made.
    m_worker.setMaxThreadCount(1);
    // Keeps the thread alive between tasks, so the connection stays with the one thread that uses
    // it.
    m_worker.setExpiryTimeout(-1);
    // Started by finished() after a failed write; each further failure has to start it again.
    m_retry.setSingleShot(true);
    m_retry.setInterval(5000);
    connect(&m_retry, &QTimer::timeout, this, &UserStore::retryNow);
}

void UserStore::later(std::function<void()> step)
{
    // A continuation attached to a future that has already finished runs at
    // once, inside the intent that made the future: the outcome would then
    // be signalled before the intent has returned its ticket.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

// Blocks until the worker's queue is empty. Outcomes still on their way are dropped, since they
// are addressed to this object.
UserStore::~UserStore()
{
    // Writes already queued still reach the disk.
    m_worker.waitForDone();
}

void UserStore::open()
{
    // Reads the file into the store once. Later reopening after a failure happens in write() and
    // does not replace the state in memory.
    if (m_opening || m_opened)
        return;
    m_opening = true;
    auto db = m_db;
    QtConcurrent::run(&m_worker, [db] {
        OpenOutcome outcome;
        outcome.report = db->open();
        // The copy is made before the contents are read. Its failure is dropped: a missing backup
        // must not keep the reader from the data.
        if (outcome.report.mode == UserDatabase::Mode::Writable) {
            QString error;
            db->dailyBackup(QDate::currentDate(), &error);
        }
        // Both read-only modes are read as well; only Closed has nothing to read.
        if (outcome.report.mode != UserDatabase::Mode::Closed) {
            QString error;
            outcome.readOk = db->read(&outcome.contents, &error);
        }
        return outcome;
    }).then(this, [this](const OpenOutcome &outcome) {
        later([this, outcome] { loaded(outcome.report, outcome.contents, outcome.readOk); });
    });
}

// Replaces the state with the file's contents and replays the pending batches over it. A write
// submitted after open() runs behind it on the one worker and reports behind it, so it is still in
// m_inFlight here.
void UserStore::loaded(const UserDatabase::OpenReport &report, const StoreContents &contents, bool readOk)
{
    m_opening = false;
    m_opened = true;
    m_mode = report.mode;
    m_annotations.clear();
    m_labels.clear();
    m_plans.clear();
    m_reads.clear();
    if (readOk) {
        for (const Annotation &a : contents.annotations)
            m_annotations.insert(a.id, a);
        for (const Label &label : contents.labels)
            m_labels.insert(label.name, label);
        for (const PlanRecord &plan : contents.plans)
            m_plans.insert(plan.id, plan);
        m_reads = contents.readChapters;
    }
    // Changes made while the file was read, and those still unsaved, stay
    // on top of what it holds.
    QList<const Batch *> pending;
    for (const Batch &batch : std::as_const(m_inFlight))
        pending.append(&batch);
    for (const Batch &batch : std::as_const(m_unsaved))
        pending.append(&batch);
    // Tickets rise with each submit, so sorting restores the order of the changes across both
    // containers. If ticket 4 is unsaved and ticket 6 in flight for the same annotation, 6 is
    // applied last and wins.
    std::sort(pending.begin(), pending.end(), [](const Batch *a, const Batch *b) { return a->ticket < b->ticket; });
    for (const Batch *batch : pending) {
        for (const StoreChange &change : batch->changes)
            applyToState(change);
    }
    m_byChapterValid = false;

    // A notice from opening, such as a restore from backup, goes before the general message; one
    // of them at most is sent.
    if (!report.notice.isEmpty())
        Q_EMIT notice(report.notice);
    else if (report.mode == UserDatabase::Mode::Closed || !readOk)
        Q_EMIT notice(QStringLiteral("标注数据无法打开：%1").arg(report.error));
    Q_EMIT changed();
    Q_EMIT opened();
}

QList<Annotation> UserStore::annotations() const
{
    return m_annotations.values();
}

std::optional<Annotation> UserStore::annotation(const QString &id) const
{
    const auto it = m_annotations.constFind(id);
    if (it == m_annotations.cend())
        return std::nullopt;
    return *it;
}

// Looks up a table from chapter to annotation ids, rebuilt on the first call after a change.
// Whatever alters m_annotations must clear m_byChapterValid, or this answers from the old state.
QList<Annotation> UserStore::annotationsIn(int book, int chapter) const
{
    if (!m_byChapterValid) {
        m_byChapter.clear();
        for (const Annotation &a : m_annotations) {
            // A note over a range is listed in every chapter it touches.
            if (a.start.book != a.end.book || a.end.chapter < a.start.chapter || a.end.chapter - a.start.chapter > 200) {
                // Ranges across books, reversed ones and those over the limit are listed under
                // their first chapter only. Chapters 1 to 201 differ by 200 and are still spread
                // out; 1 to 202 are not. The limit bounds the loop below.
                m_byChapter[ChapterRef{a.start.book, a.start.chapter}.key()].append(a.id);
                continue;
            }
            // A range from chapter 3 to 5 is entered under 3, 4 and 5.
            for (int c = a.start.chapter; c <= a.end.chapter; ++c)
                m_byChapter[ChapterRef{a.start.book, c}.key()].append(a.id);
        }
        m_byChapterValid = true;
    }
    QList<Annotation> result;
    for (const QString &id : m_byChapter.value(ChapterRef{book, chapter}.key()))
        result.append(m_annotations.value(id));
    return result;
}

QList<Label> UserStore::labels() const
{
    return m_labels.values();
}

QList<PlanRecord> UserStore::plans() const
{
    QList<PlanRecord> list = m_plans.values();
    // Oldest first; plans with the same time come in no fixed order.
    std::sort(list.begin(), list.end(), [](const PlanRecord &a, const PlanRecord &b) { return a.created < b.created; });
    return list;
}

QSet<int> UserStore::readChapters(const QString &planId) const
{
    // An unknown plan gives an empty set.
    return m_reads.value(planId);
}

// Like the other intents below, wraps one change and passes it to submit(). The result is the
// ticket that saved() or saveFailed() may later name, or 0 if the change was refused.
quint64 UserStore::put(const Annotation &annotation)
{
    StoreChange change;
    change.op = StoreChange::Op::PutAnnotation;
    change.annotation = annotation;
    return submit({change});
}

quint64 UserStore::remove(const QString &id)
{
    StoreChange change;
    change.op = StoreChange::Op::RemoveAnnotation;
    change.id = id;
    return submit({change});
}

quint64 UserStore::putLabel(const Label &label)
{
    StoreChange change;
    change.op = StoreChange::Op::PutLabel;
    change.label = label;
    return submit({change});
}

quint64 UserStore::removeLabel(const QString &name)
{
    StoreChange change;
    change.op = StoreChange::Op::RemoveLabel;
    // Only the name is needed: both the row and the state in memory are found by it.
    change.label.name = name;
    return submit({change});
}

quint64 UserStore::putPlan(const PlanRecord &plan)
{
    StoreChange change;
    change.op = StoreChange::Op::PutPlan;
    change.plan = plan;
    return submit({change});
}

quint64 UserStore::removePlan(const QString &id)
{
    StoreChange change;
    change.op = StoreChange::Op::RemovePlan;
    change.id = id;
    return submit({change});
}

quint64 UserStore::setChapterRead(const QString &planId, const ChapterRef &chapter, bool read)
{
    StoreChange change;
    change.op = read ? StoreChange::Op::MarkRead : StoreChange::Op::UnmarkRead;
    change.id = planId;
    change.chapter = chapter;
    // Set for both directions, but the database binds it for MarkRead only.
    change.at = QDateTime::currentMSecsSinceEpoch();
    return submit({change});
}

quint64 UserStore::apply(const QList<StoreChange> &changes)
{
    // The list becomes one batch: one ticket and one transaction. An empty list gives 0 without a
    // signal.
    return changes.isEmpty() ? 0 : submit(changes);
}

// Counts changes, not batches: one batch of three in flight and one of a single change waiting
// make 4.
int UserStore::unsavedCount() const
{
    int count = 0;
    for (const Batch &batch : m_unsaved)
        count += int(batch.changes.size());
    for (const Batch &batch : m_inFlight)
        count += int(batch.changes.size());
    return count;
}

// Updates the state and signals changed() before the file is written, so the reader sees the
// change at once. The outcome follows later under the ticket returned here; a failed write does
// not undo the state.
quint64 UserStore::submit(QList<StoreChange> changes)
{
    if (m_mode == UserDatabase::Mode::ReadOnlyNewer) {
        Q_EMIT saveFailed(0, kFailurePrefix + QStringLiteral("标注数据来自更新的版本，只能查看"));
        return 0;
    }
    Batch batch;
    batch.ticket = m_nextTicket++;
    batch.changes = std::move(changes);
    for (const StoreChange &change : std::as_const(batch.changes)) {
        applyToState(change);
        // Notes which batch last touched this key. finished() and retryNow() compare against it to
        // drop changes that a newer batch has replaced.
        m_latest.insert(change.key(), batch.ticket);
    }
    m_byChapterValid = false;
    Q_EMIT changed();
    m_inFlight.insert(batch.ticket, batch);
    write(batch);
    return batch.ticket;
}

void UserStore::write(const Batch &batch)
{
    auto db = m_db;
    // The task takes copies of the pointer and the changes, and does not touch the store's members
    // from the worker thread.
    QtConcurrent::run(&m_worker, [db, changes = batch.changes] {
        WriteOutcome outcome;
        // A file that could not be written before (full disk, read-only
        // folder) is opened again for each attempt.
        if (db->mode() != UserDatabase::Mode::Writable && db->mode() != UserDatabase::Mode::ReadOnlyNewer) {
            const auto report = db->open();
            if (report.mode != UserDatabase::Mode::Writable) {
                outcome.error = report.error.isEmpty() ? QStringLiteral("标注文件无法打开") : report.error;
                return outcome;
            }
        }
        outcome.ok = db->apply(changes, &outcome.error);
        // After an I/O error the connection is not trusted further: the next
        // attempt opens the file afresh (and checks it).
        if (!outcome.ok)
            db->close();
        return outcome;
    }).then(this, [this, batch](const WriteOutcome &outcome) {
        // The batch travels with its outcome, so that finished() can put it back in line if the
        // write failed.
        later([this, batch, outcome] { finished(batch, outcome.ok, outcome.error); });
    });
}

// Settles one batch. Success clears its marks in m_latest; failure keeps what is still current in
// m_unsaved and sees that the retry timer runs. The batch is a copy, so it can be trimmed here.
void UserStore::finished(Batch batch, bool ok, const QString &error)
{
    m_inFlight.remove(batch.ticket);
    if (ok) {
        for (const StoreChange &change : std::as_const(batch.changes)) {
            const auto it = m_latest.constFind(change.key());
            // Only the batch's own mark is cleared. If ticket 7 changed the same key while 5 was
            // being written, the mark says 7 and has to outlast 5.
            if (it != m_latest.cend() && *it == batch.ticket)
                m_latest.erase(it);
        }
        Q_EMIT saved(batch.ticket);
        // The file takes writes again: the ones that failed follow.
        if (!m_unsaved.isEmpty())
            retryNow();
        return;
    }
    // A change that a newer one has replaced is not written again.
    batch.changes.removeIf([this, &batch](const StoreChange &change) {
        // If 5 failed and 7 holds the key, writing 5 again would put the old value over the new
        // one. Once 7 is saved the key is gone and value() gives 0, so the change is dropped then
        // too.
        return m_latest.value(change.key()) != batch.ticket;
    });
    if (batch.changes.isEmpty())
        return;
    // The flag stays with the batch through its retries, so the reader is told of a failure once
    // and not every five seconds.
    if (!batch.reported) {
        batch.reported = true;
        Q_EMIT saveFailed(batch.ticket, kFailurePrefix + error);
    }
    m_unsaved.append(batch);
    // A running timer is left alone, so a series of failures does not keep pushing the retry back.
    if (!m_retry.isActive())
        m_retry.start();
}

// Called by the timer and after a successful write, hence the stop: the batches must not be sent
// twice.
void UserStore::retryNow()
{
    m_retry.stop();
    // The list is emptied before anything is sent; batches that fail again are added afresh by
    // finished().
    const QList<Batch> again = std::exchange(m_unsaved, {});
    for (Batch batch : again) {
        // Newer changes may have arrived since the batch failed, so it is trimmed again. What is
        // left keeps its old ticket.
        batch.changes.removeIf([this, &batch](const StoreChange &change) {
            return m_latest.value(change.key()) != batch.ticket;
        });
        if (batch.changes.isEmpty())
            continue;
        m_inFlight.insert(batch.ticket, batch);
        write(batch);
    }
}

// The counterpart in memory of UserDatabase::apply(), used for new changes and for the replay in
// loaded(); the two must keep the same meaning. The callers clear m_byChapterValid afterwards.
void UserStore::applyToState(const StoreChange &change)
{
    switch (change.op) {
    case StoreChange::Op::PutAnnotation:
        m_annotations.insert(change.annotation.id, change.annotation);
        for (const QString &label : change.annotation.labels) {
            // As in the database, a label not yet known is added without a colour and a known one
            // is left alone.
            if (!m_labels.contains(label))
                m_labels.insert(label, Label{label, QString()});
        }
        break;
    case StoreChange::Op::RemoveAnnotation:
        m_annotations.remove(change.id);
        break;
    case StoreChange::Op::PutLabel:
        m_labels.insert(change.label.name, change.label);
        break;
    case StoreChange::Op::RemoveLabel:
        m_labels.remove(change.label.name);
        // The label is also taken off the annotations that carry it, with no change of their own
        // being submitted.
        for (Annotation &a : m_annotations)
            a.labels.removeAll(change.label.name);
        break;
    case StoreChange::Op::PutPlan:
        m_plans.insert(change.plan.id, change.plan);
        break;
    case StoreChange::Op::RemovePlan:
        m_plans.remove(change.id);
        // The chapters read go with the plan; a plan put again under the same id starts empty.
        m_reads.remove(change.id);
        break;
    case StoreChange::Op::MarkRead:
        // The set is made on first use, and inserting a chapter twice changes nothing.
        m_reads[change.id].insert(change.chapter.key());
        break;
    case StoreChange::Op::UnmarkRead:
        m_reads[change.id].remove(change.chapter.key());
        break;
    }
}
