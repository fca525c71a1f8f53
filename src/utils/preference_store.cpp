// SPDX-License-Identifier: GPL-3.0-or-later
#include "preference_store.h"

#include "atomic_file.h"
#include "debug_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <memory>

namespace {

// Holds preferences in memory, fills them from a typed JSON file on a worker thread and writes
// them back on another. ensureLoaded awaits the shared load and copies its result into m_values;
// setValue then changes that map and hands a snapshot to the save queue, whose single worker
// writes the file. The queue's mutex guards what the two threads share, while the other members
// stay with the calling thread. Callers await ensureLoaded before value or setValue. reset drains
// the queue and starts a new generation, so that a load begun earlier can no longer fill the map.
constexpr auto kFormatName = "pelmora-preferences";
constexpr int kFormatVersion = 1;

bool readDevice(QIODevice &device, QSettings::SettingsMap &map)
{
    QMap<QString, QVariant> values;
    // Returning false makes QSettings report a format error, which loadFile takes as the sign of
    // an unreadable file.
    if (!PreferenceStore::readTyped(device.readAll(), values))
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writeDevice(QIODevice &device, const QSettings::SettingsMap &map)
{
    return device.write(PreferenceStore::writeTyped(map)) >= 0;
}

QSettings::Format settingsFormat()
{
    // Registered once and kept, because each registerFormat call uses up one of the few custom
    // formats QSettings has room for.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("prefs"), readDevice, writeDevice, Qt::CaseSensitive);
    return format;
}

// Saves run one after another on their own thread; a save always writes the
// newest snapshot, so writes that arrive while one is running are coalesced.
struct SaveQueue
{
    QThreadPool pool;
    QMutex mutex;
    QMap<QString, QVariant> snapshot;
    QString path;
    bool pending = false;
    bool disabled = false; // set when an unreadable file could not be moved aside

    // With more than one thread an older snapshot could be renamed into place after a newer one.
    SaveQueue() { pool.setMaxThreadCount(1); }

    void run()
    {
        QMap<QString, QVariant> values;
        QString target;
        {
            // The flag is cleared and the snapshot copied under one lock, so a change that comes
            // later finds pending false and queues another run. The disk work below happens
            // without the lock, so setValue never waits for it.
            QMutexLocker lock(&mutex);
            if (!pending)
                return;
            pending = false;
            values = snapshot;
            target = path;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Whole or not at all (a full disk included): a failed save leaves
        // the last good file, and the memory copy stays valid for the rest
        // of the run.
        QString error;
        if (!AtomicFile::write(target, PreferenceStore::writeTyped(values), {}, &error))
            DebugLog::line(QStringLiteral("preferences: not saved: ") + error);
    }
};

SaveQueue &saveQueue()
{
    static SaveQueue queue;
    return queue;
}

// The stamp counts whole seconds, so a second unreadable file within the same second gets the
// ending -2, the next -3.
QString movedAsidePath(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return candidate;
}

} // namespace

// What a load brings back from its worker; ensureLoaded applies it to the store and to the save
// queue.
struct PreferenceStore::LoadResult
{
    QMap<QString, QVariant> values;
    QString movedTo;
    bool keepFile = false; // unreadable and could not be moved: never save over it
};

PreferenceStore &PreferenceStore::instance()
{
    static PreferenceStore store;
    return store;
}

QString PreferenceStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.conf");
}

// Takes effect at the next load or save. Values already in memory stay, and a later setValue
// writes them to the new path.
void PreferenceStore::setFilePath(const QString &path)
{
    m_filePath = path;
}

QString PreferenceStore::filePath() const
{
    return m_filePath.isEmpty() ? defaultFilePath() : m_filePath;
}

PreferenceStore::LoadResult PreferenceStore::loadFile(const QString &path)
{
    LoadResult result;
    // A missing file is no error: the store starts empty, and the first save creates it.
    if (!QFileInfo::exists(path))
        return result;

    QSettings settings(path, settingsFormat());
    const QStringList keys = settings.allKeys();
    if (settings.status() == QSettings::NoError) {
        for (const QString &key : keys)
            result.values.insert(key, settings.value(key));
        return result;
    }

    // Keep the unreadable file for whoever wants to look at it, and start empty.
    const QString aside = movedAsidePath(path);
    // QFile::rename does not overwrite an existing file. When it fails, keepFile ends up as the
    // queue's disabled flag, so no save replaces the unreadable content.
    if (QFile::rename(path, aside))
        result.movedTo = aside;
    else
        result.keepFile = true;
    return result;
}

QFuture<PreferenceStore::LoadResult> PreferenceStore::load()
{
    // Everyone who arrives before the load has finished waits for the same load.
    static QFuture<LoadResult> pending;
    // Starts at a value that differs from the first generation, 0, so a fresh process cannot match
    // the empty future.
    static quint64 pendingGeneration = ~quint64(0);
    if (!m_loading || pendingGeneration != m_generation) {
        m_loading = true;
        pendingGeneration = m_generation;
        // The path is worked out here, before the worker starts, so loadFile touches no member of
        // the store.
        pending = QtConcurrent::run(&PreferenceStore::loadFile, filePath());
    }
    return pending;
}

QFuture<QMap<QString, QVariant>> PreferenceStore::storedValues()
{
    if (m_loaded)
        return QtFuture::makeReadyFuture(m_values);
    // Without a context object the continuation needs no event loop: it runs on the worker, or at
    // once when the load is already over. It leaves m_values alone; filling the map is up to
    // ensureLoaded.
    return load().then([](const LoadResult &result) { return result.values; });
}

QCoro::Task<> PreferenceStore::ensureLoaded()
{
    if (m_loaded)
        co_return;

    // Remembered across the co_await, because reset may run while this coroutine is suspended.
    const quint64 generation = m_generation;
    QFuture<LoadResult> future = load();
    const LoadResult result = co_await future;

    // Several callers can wait for one load, and the first to resume fills the map. A later one
    // must stop here, or it would put the file's values over whatever setValue has changed in
    // between. A result from before a reset is dropped too.
    if (m_loaded || generation != m_generation)
        co_return;
    m_values = result.values;
    m_loaded = true;
    m_loading = false;
    {
        auto &queue = saveQueue();
        QMutexLocker lock(&queue.mutex);
        // While this is set, changes live in memory only; scheduleSave returns before it queues
        // anything.
        queue.disabled = result.keepFile;
    }
    if (!result.movedTo.isEmpty())
        DebugLog::line(QStringLiteral("preferences unreadable, moved aside to ") + result.movedTo);
    if (result.keepFile)
        DebugLog::line(QStringLiteral("preferences unreadable and left in place, changes of this run are not saved: ") + filePath());
}

QVariant PreferenceStore::value(const QString &key) const
{
    return m_values.value(key);
}

// The store must be loaded first: until then m_values lacks the file's content, so the save would
// write a file holding little more than this key, and a load finishing later would replace the
// map.
void PreferenceStore::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    scheduleSave();
}

void PreferenceStore::scheduleSave()
{
    auto &queue = saveQueue();
    {
        QMutexLocker lock(&queue.mutex);
        if (queue.disabled)
            return;
        // Updated before the pending test, so a run that is queued but not started writes the
        // newest state: three quick setValue calls can end in one write. The copy is cheap because
        // QMap shares its data until one side changes.
        queue.snapshot = m_values;
        queue.path = filePath();
        if (queue.pending)
            return; // the queued save will pick up this snapshot
        queue.pending = true;
    }
    queue.pool.start([] { saveQueue().run(); });
}

// Must not be called with the queue's mutex held, since run needs it to finish. A save that failed
// counts as finished too.
void PreferenceStore::waitForSaves()
{
    saveQueue().pool.waitForDone();
}

void PreferenceStore::reset()
{
    // Comes first so that the next load reads a file that already has the last changes.
    waitForSaves();
    m_values.clear();
    m_loaded = false;
    m_loading = false;
    // Makes an ensureLoaded that is still waiting discard its result instead of filling the
    // cleared map.
    ++m_generation;
    auto &queue = saveQueue();
    QMutexLocker lock(&queue.mutex);
    queue.disabled = false;
}

// ---- File format --------------------------------------------------------------
// {"format": "pelmora-preferences", "version": 1,
//  "values": {"fontSize": {"double": 18}, "blockTime": {"int": "1734..."},
//             "isLogin": {"bool": false}, "isoUrlHost": {"text": "..."},
//             "TovraUserFollowIds": {"list": ["a", "b"]}}}
// Integers are written as decimal texts so that all 64 bits survive.

bool PreferenceStore::readTyped(const QByteArray &bytes, QMap<QString, QVariant> &out)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormatName)
        || root.value(QLatin1String("version")).toInt() != kFormatVersion
        || !root.value(QLatin1String("values")).isObject())
        return false;

    const QJsonObject values = root.value(QLatin1String("values")).toObject();
    QMap<QString, QVariant> result;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // An entry that is not an object turns into an empty one here and fails the size test.
        const QJsonObject typed = it.value().toObject();
        if (typed.size() != 1)
            return false;
        const QString kind = typed.begin().key();
        const QJsonValue raw = typed.begin().value();
        if (kind == QLatin1String("text") && raw.isString()) {
            result.insert(it.key(), raw.toString());
        } else if (kind == QLatin1String("int") && raw.isString()) {
            bool ok = false;
            // Also fails for a number outside the 64-bit range, so nothing is silently cut.
            const qint64 number = raw.toString().toLongLong(&ok);
            if (!ok)
                return false;
            result.insert(it.key(), number);
        } else if (kind == QLatin1String("bool") && raw.isBool()) {
            result.insert(it.key(), raw.toBool());
        } else if (kind == QLatin1String("double") && (raw.isDouble() || raw.isString())) {
            double number = raw.toDouble();
            if (raw.isString()) {
                const QString special = raw.toString();
                if (special == QLatin1String("nan"))
                    number = std::nan("");
                else if (special == QLatin1String("inf"))
                    number = HUGE_VAL;
                else if (special == QLatin1String("-inf"))
                    number = -HUGE_VAL;
                else
                    return false;
            }
            result.insert(it.key(), number);
        } else if (kind == QLatin1String("list") && raw.isArray()) {
            QStringList list;
            for (const auto &item : raw.toArray()) {
                if (!item.isString())
                    return false;
                list.append(item.toString());
            }
            result.insert(it.key(), list);
        } else {
            return false;
        }
    }
    out = result;
    return true;
}

// Goes by the exact type of each value. A plain int is QMetaType::Int, not LongLong, and would be
// left out of the file; Utils::storedForm widens integers to 64 bits before they reach the store.
QByteArray PreferenceStore::writeTyped(const QMap<QString, QVariant> &values)
{
    QJsonObject typedValues;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant &v = it.value();
        QJsonObject typed;
        switch (v.typeId()) {
        case QMetaType::QString:
            typed.insert(QLatin1String("text"), v.toString());
            break;
        case QMetaType::LongLong:
            typed.insert(QLatin1String("int"), QString::number(v.toLongLong()));
            break;
        case QMetaType::Bool:
            typed.insert(QLatin1String("bool"), v.toBool());
            break;
        case QMetaType::Double: {
            const double d = v.toDouble();
            // JSON has no such numbers: Qt would write null, and readTyped would then reject the
            // whole file.
            if (std::isnan(d))
                typed.insert(QLatin1String("double"), QStringLiteral("nan"));
            else if (std::isinf(d))
                typed.insert(QLatin1String("double"), d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
            else
                typed.insert(QLatin1String("double"), d);
            break;
        }
        case QMetaType::QStringList:
            typed.insert(QLatin1String("list"), QJsonArray::fromStringList(v.toStringList()));
            break;
        default:
            continue; // only the five kinds are ever stored
        }
        typedValues.insert(it.key(), typed);
    }
    QJsonObject root;
    root.insert(QLatin1String("format"), QLatin1String(kFormatName));
    root.insert(QLatin1String("version"), kFormatVersion);
    root.insert(QLatin1String("values"), typedValues);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
