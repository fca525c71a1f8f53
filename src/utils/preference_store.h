// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QMap>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

// The application's key-value preferences: text, 64-bit integer, boolean,
// 64-bit floating-point and list of texts, each read back as the kind it was
// written as. Loaded once per run on a worker thread; afterwards reads are
// answered from memory and every write updates memory at once and is saved in
// the background. The file is read through QSettings with a typed format of
// ours and written as a whole (AtomicFile): a temporary file, checked,
// synced and renamed over the old one.
//
// All members are used on the GUI thread only.
class PreferenceStore
{
public:
    static PreferenceStore &instance();

    // The store file. Defaults to <AppConfigLocation>/preferences.conf; tests
    // point it elsewhere before the first operation (or after reset()).
    static QString defaultFilePath();
    void setFilePath(const QString &path);
    QString filePath() const;

    // Waits for the single load of the run (started by the first caller).
    QCoro::Task<> ensureLoaded();
    // The values that load reads, for work that begins before the event loop
    // runs: the future ends on the worker that read them. Starts the load
    // when nobody has.
    QFuture<QMap<QString, QVariant>> storedValues();

    QVariant value(const QString &key) const; // invalid QVariant when absent
    // Stores a value that is already one of the five kinds, then saves in the background.
    void setValue(const QString &key, const QVariant &value);

    // Blocks until every save started so far has reached the disk.
    void waitForSaves();
    // Forgets the memory copy so that the next operation loads from disk again,
    // as a new run would. Waits for pending saves first.
    void reset();

    // The on-disk format, exposed for tests.
    static bool readTyped(const QByteArray &bytes, QMap<QString, QVariant> &out);
    static QByteArray writeTyped(const QMap<QString, QVariant> &values);

private:
    PreferenceStore() = default;
    struct LoadResult;
    static LoadResult loadFile(const QString &path);
    // The run's single load, started by the first caller.
    QFuture<LoadResult> load();
    void scheduleSave();

    QString m_filePath;
    QMap<QString, QVariant> m_values;
    bool m_loaded = false;
    bool m_loading = false;
    quint64 m_generation = 0;
};
