// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/mpris_service.h"

#include "utils/debug_log.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Presents the player behind an MprisTarget on D-Bus as an MPRIS media player. The service's two
// adaptors turn remote calls and property writes into calls on the target; those that may change a
// property then call refresh. That compares the current properties with m_announced, the set last
// made known, and broadcasts the differences. Nothing is broadcast until registerOn has succeeded,
// nor after unregister, which the destructor runs too. The target counts in milliseconds and
// percent, the bus in microseconds and fractions of one.
constexpr qint64 kUsPerMs = 1000;
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Stopped leaves the switch by break, so a value outside the enum also ends as "Stopped" instead
// of running off the end of the function.
QString statusText(MprisTarget::Status status)
{
    switch (status) {
    case MprisTarget::Status::Playing:
        return QStringLiteral("Playing");
    case MprisTarget::Status::Paused:
        return QStringLiteral("Paused");
    case MprisTarget::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QString loopText(MprisTarget::Loop loop)
{
    switch (loop) {
    case MprisTarget::Loop::Track:
        return QStringLiteral("Track");
    case MprisTarget::Loop::Playlist:
        return QStringLiteral("Playlist");
    case MprisTarget::Loop::None:
        break;
    }
    return QStringLiteral("None");
}

// The same text goes out as mpris:trackid and is compared in SetPosition, so both must get it
// here. The id becomes part of a D-Bus object path, which allows only ASCII letters, digits and
// underscores between slashes.
QString trackPath(const MprisTarget::Track &track)
{
    return track.present ? QLatin1String(MprisService::kTrackPathPrefix) + track.id : kNoTrack;
}

// Only logs: the caller on the bus gets no error. It returns void so that a void setter or slot
// can leave with "return refused(...)".
void refused(const QString &what)
{
    DebugLog::line(QStringLiteral("mpris refused: ") + what);
}

} // namespace

// org.mpris.MediaPlayer2: the application as a whole.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supported)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supported)

public:
    MprisRootAdaptor(MprisService *service)
        : QDBusAbstractAdaptor(service)
        , m_service(service)
    {
    }

    // Quitting is the window's business, not a remote control's.
    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Pelmora"); }
    // Serves both list properties; being empty, they agree with OpenUri, which turns down every
    // address.
    QStringList supported() const { return {}; }

public Q_SLOTS:
    void Raise() { m_service->target()->raise(); }
    void Quit() { refused(QStringLiteral("Quit")); }

private:
    MprisService *m_service;
};

// org.mpris.MediaPlayer2.Player: the player of the detail screen.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    MprisPlayerAdaptor(MprisService *service)
        : QDBusAbstractAdaptor(service)
        , m_service(service)
        , t(service->target())
    {
        // Seeked is emitted on this adaptor directly by announceSeeked, so no signal of the parent
        // needs relaying.
        setAutoRelaySignals(false);
    }

    QString playbackStatus() const { return statusText(t->playbackStatus()); }
    QString loopStatus() const { return loopText(t->loop()); }
    // The texts are those loopText gives, and matching is case-sensitive. Any other text leaves
    // the loop as it was and skips the refresh.
    void setLoopStatus(const QString &status)
    {
        if (status == QLatin1String("None"))
            t->setLoop(MprisTarget::Loop::None);
        else if (status == QLatin1String("Track"))
            t->setLoop(MprisTarget::Loop::Track);
        else if (status == QLatin1String("Playlist"))
            t->setLoop(MprisTarget::Loop::Playlist);
        else
            return refused(QStringLiteral("LoopStatus ") + status);
        m_service->refresh();
    }
    double rate() const { return t->rate(); }
    void setRate(double value)
    {
        // A client must not send 0.0; one that does is treated as Pause.
        if (value == 0.0 && t->canPause()) {
            // The rate itself stays as it was. When pausing is not possible, 0.0 goes on to the
            // range check below like any other value.
            t->pause();
        } else if (!std::isfinite(value) || value < t->minimumRate() || value > t->maximumRate()) {
            // NaN needs the isfinite test: both range comparisons are false for it, so it would
            // otherwise reach setRate.
            return refused(QStringLiteral("Rate ") + QString::number(value));
        } else {
            t->setRate(value);
        }
        m_service->refresh();
    }
    QVariantMap metadata() const { return m_service->metadata(); }
    double volume() const { return t->volumePercent() / 100.0; }
    void setVolume(double value)
    {
        // Infinities and NaN are turned away first, because clamp passes NaN through and lround
        // has no defined result for it.
        if (!std::isfinite(value))
            return refused(QStringLiteral("Volume"));
        // Rounds rather than cuts: 0.29 * 100 is slightly below 29 in floating point and would
        // become 28. Finite values out of range are clamped, so 1.7 gives 100 and -0.5 gives 0.
        t->setVolumePercent(int(std::lround(std::clamp(value, 0.0, 1.0) * 100)));
        m_service->refresh();
    }
    // Left out of playerProperties, since it changes all the time during playback: clients read it
    // when they need it and learn of jumps through Seeked.
    qlonglong position() const { return t->positionMs() * kUsPerMs; }
    double minimumRate() const { return t->minimumRate(); }
    double maximumRate() const { return t->maximumRate(); }
    bool canGoNext() const { return t->canGoNext(); }
    bool canGoPrevious() const { return t->canGoPrevious(); }
    bool canPlay() const { return t->canPlay(); }
    bool canPause() const { return t->canPause(); }
    bool canSeek() const { return t->canSeek(); }
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next()
    {
        if (t->canGoNext())
            t->next();
        m_service->refresh();
    }
    void Previous()
    {
        if (t->canGoPrevious())
            t->previous();
        m_service->refresh();
    }
    void Pause()
    {
        // Pausing a paused or stopped player does nothing, unlike PlayPause, which would start it.
        if (t->canPause() && t->playbackStatus() == MprisTarget::Status::Playing)
            t->pause();
        m_service->refresh();
    }
    void PlayPause()
    {
        // While playing, this can only pause: if pausing is not possible, nothing happens. Paused
        // and stopped both lead to play.
        if (t->playbackStatus() == MprisTarget::Status::Playing) {
            if (t->canPause())
                t->pause();
        } else if (t->canPlay()) {
            t->play();
        }
        m_service->refresh();
    }
    void Stop()
    {
        // The one playback command passed on without asking the target first.
        t->stop();
        m_service->refresh();
    }
    void Play()
    {
        if (t->canPlay() && t->playbackStatus() != MprisTarget::Status::Playing)
            t->play();
        m_service->refresh();
    }
    void Seek(qlonglong offsetUs)
    {
        if (!t->canSeek())
            return refused(QStringLiteral("Seek: cannot seek"));
        const qint64 length = t->track().lengthMs;
        // The division drops the part below a millisecond, towards zero: -1500 µs moves back by 1
        // ms.
        const qint64 target = t->positionMs() + offsetUs / kUsPerMs;
        // At 55000 ms of a 60000 ms track, an offset of 10000000 µs gives 65000 and goes to Next;
        // landing exactly on 60000 still seeks. A length of 0 or less counts as unknown and sets
        // no upper limit.
        if (length > 0 && target > length) {
            // Past the end is the same as Next.
            Next();
            return;
        }
        // Seeking back past the start lands on 0. No refresh follows, because the position is not
        // among the compared properties.
        t->seekTo(std::max<qint64>(0, target));
    }
    void SetPosition(const QDBusObjectPath &trackId, qlonglong positionUs)
    {
        // One copy of the track serves both the id and the length check, so the two cannot
        // disagree.
        const MprisTarget::Track track = t->track();
        if (!t->canSeek())
            return refused(QStringLiteral("SetPosition: cannot seek"));
        // The client names the track it meant. If the player has moved on in the meantime, the
        // position belongs to another track and must not be applied.
        if (trackId.path() != trackPath(track))
            return refused(QStringLiteral("SetPosition: stale track ") + trackId.path());
        // Out-of-range positions are dropped here, neither clamped nor taken as Next as in Seek.
        // For 180000 ms, 180000000 µs is accepted and 180000001 is not.
        if (positionUs < 0 || (track.lengthMs > 0 && positionUs > track.lengthMs * kUsPerMs))
            return refused(QStringLiteral("SetPosition: outside the track ") + QString::number(positionUs));
        t->seekTo(positionUs / kUsPerMs);
    }
    void OpenUri(const QString &, const QDBusMessage &message)
    {
        // No address scheme is supported: the catalogue is the only source.
        message.setDelayedReply(true);
        // The delayed-reply mark above stops Qt from sending its own empty success reply, so this
        // error is the only answer the client gets.
        m_service->connection().send(
                message.createErrorReply(QDBusError::NotSupported, QStringLiteral("Opening addresses is not supported")));
    }

Q_SIGNALS:
    // In microseconds; qlonglong travels as the 64-bit D-Bus integer that MPRIS asks for.
    void Seeked(qlonglong Position);

private:
    MprisService *m_service;
    // Fetched once at construction, so the target must outlive this adaptor's use.
    MprisTarget *t;
};

// The empty-named connection is a disconnected placeholder until registerOn stores a real one.
MprisService::MprisService(MprisTarget *target, QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_connection(QString())
{
    // As children of the service, the adaptors are found by ExportAdaptors and deleted along with
    // it. The player adaptor asks for target() in its constructor, so m_target must be set before
    // this.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService()
{
    // Runs before QObject's destructor deletes the adaptors, so the object leaves the bus while
    // they still exist.
    unregister();
}

// Takes the name first, then exports the object, and sets the members only once both have worked.
// False means nothing was newly registered; a call while already registered also returns false and
// leaves that registration in place.
bool MprisService::registerOn(const QDBusConnection &connection)
{
    if (m_registered || !connection.isConnected() || !connection.interface())
        return false;
    const QString name = QLatin1String(kServiceName);
    // Never replace an owner and never queue behind it: the first instance
    // keeps the name until its detail screen closes.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = connection.interface()->registerService(
            name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    // registerObject is not const, so it needs a copy; copies refer to the same underlying
    // connection.
    QDBusConnection bus = connection;
    if (!bus.registerObject(QLatin1String(kObjectPath), this, QDBusConnection::ExportAdaptors)) {
        // Gives the name back, or it would stay taken with no player object behind it.
        bus.interface()->unregisterService(name);
        return false;
    }
    m_connection = connection;
    m_registered = true;
    // The starting point for refresh: clients read the first values themselves, and only later
    // differences are broadcast.
    m_announced = playerProperties();
    return true;
}

void MprisService::unregister()
{
    if (!m_registered)
        return;
    // Cleared first, so refresh and announceSeeked do nothing from here on and a second call
    // returns at once.
    m_registered = false;
    m_connection.unregisterObject(QLatin1String(kObjectPath));
    // The bus may have gone away in the meantime, and then there is no name to give back.
    if (m_connection.isConnected() && m_connection.interface())
        m_connection.interface()->unregisterService(QLatin1String(kServiceName));
    m_connection = QDBusConnection(QString());
}

QVariantMap MprisService::metadata() const
{
    const MprisTarget::Track track = m_target->track();
    QVariantMap map;
    // Wrapped as QDBusObjectPath so that it travels as an object path, not a string. It is present
    // even without a track, as the NoTrack path.
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackPath(track))));
    if (!track.present)
        return map;
    map.insert(QStringLiteral("xesam:title"), track.title);
    // MPRIS defines the artist as a list of strings, hence the list of one. Unknown fields are
    // left out rather than sent empty.
    if (!track.artist.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{track.artist});
    if (!track.artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), track.artUrl);
    if (track.lengthMs > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(track.lengthMs * kUsPerMs));
    return map;
}

// Keys and value types must match the player adaptor's properties, since refresh sends these
// values in place of a read. Position and the constant CanControl are left out.
QVariantMap MprisService::playerProperties() const
{
    return {
        {QStringLiteral("PlaybackStatus"), statusText(m_target->playbackStatus())},
        {QStringLiteral("LoopStatus"), loopText(m_target->loop())},
        {QStringLiteral("Rate"), m_target->rate()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Volume"), m_target->volumePercent() / 100.0},
        {QStringLiteral("MinimumRate"), m_target->minimumRate()},
        {QStringLiteral("MaximumRate"), m_target->maximumRate()},
        {QStringLiteral("CanGoNext"), m_target->canGoNext()},
        {QStringLiteral("CanGoPrevious"), m_target->canGoPrevious()},
        {QStringLiteral("CanPlay"), m_target->canPlay()},
        {QStringLiteral("CanPause"), m_target->canPause()},
        {QStringLiteral("CanSeek"), m_target->canSeek()},
    };
}

// Sends one signal with just the properties that differ: after a volume change from 50 to 60
// percent it carries Volume 0.6 alone. Calling it without a change is harmless, as nothing is
// sent.
void MprisService::refresh()
{
    if (!m_registered)
        return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const QVariant before = m_announced.value(it.key());
        // Metadata holds a QDBusObjectPath, which QVariant cannot compare:
        // compare the maps by their entries' text forms and the path.
        bool same = before.metaType() == it->metaType();
        if (same && it->metaType().id() == QMetaType::QVariantMap) {
            const QVariantMap a = before.toMap();
            const QVariantMap b = it->toMap();
            // QMap keeps its keys sorted, so equal key lists mean the same entries. A field that
            // comes or goes, such as the artist, counts as a change.
            same = a.keys() == b.keys();
            for (auto e = b.cbegin(); same && e != b.cend(); ++e) {
                const QVariant &old = a.value(e.key());
                if (e->canConvert<QDBusObjectPath>() && e->metaType() == QMetaType::fromType<QDBusObjectPath>())
                    same = old.value<QDBusObjectPath>() == e->value<QDBusObjectPath>();
                else
                    same = old == *e;
            }
        } else if (same) {
            same = before == *it;
        }
        if (!same)
            changed.insert(it.key(), *it);
    }
    if (changed.isEmpty())
        return;
    // Stores the full set, not just the changes, so the next call compares with what clients now
    // know.
    m_announced = now;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument would name properties that changed without a value being sent; it is empty
    // because each value goes along.
    signal << kPlayerInterface << changed << QStringList();
    // Built and sent by hand, because Qt's adaptors do not send PropertiesChanged for their
    // properties themselves.
    m_connection.send(signal);
}

void MprisService::announceSeeked(qint64 positionMs)
{
    if (!m_registered)
        return;
    // Finds the child made in the constructor. A signal emitted on an adaptor goes out on the bus
    // where its parent is registered.
    auto *player = findChild<MprisPlayerAdaptor *>();
    Q_EMIT player->Seeked(positionMs * kUsPerMs);
}

#include "mpris_service.moc"
