// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mpris/mpris_target.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

// The MPRIS 2 interfaces (org.mpris.MediaPlayer2 and its .Player) for one
// target, at /org/mpris/MediaPlayer2 under the bus name
// org.mpris.MediaPlayer2.pelmora.
//
// The name is taken only when nobody holds it: a second instance of the
// application goes without, and the first keeps its controls. Without a
// bus nothing is offered and nothing fails. The name and the object are
// given back by unregister() and by the destructor.
//
// Requests that MPRIS 2 says to ignore (a position outside the
// track, a stale track id, a rate outside the range, a loop status that is
// not one of the three) change nothing and are written to the debug log.
class MprisService : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kServiceName = "org.mpris.MediaPlayer2.pelmora";
    static constexpr auto kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr auto kTrackPathPrefix = "/org/pelmora/track/";

    explicit MprisService(MprisTarget *target, QObject *parent = nullptr);
    ~MprisService() override;

    // Offers the interfaces on connection; false (and nothing offered) when
    // the connection is down or the name is held by someone else.
    bool registerOn(const QDBusConnection &connection);
    void unregister();
    bool isRegistered() const { return m_registered; }

    // The target's state may have changed: PropertiesChanged goes out for
    // the properties whose values differ from those last announced.
    // Position is never among them.
    void refresh();
    // The position jumped (a seek, a restart): the Seeked signal.
    void announceSeeked(qint64 positionMs);

    MprisTarget *target() const { return m_target; }
    QDBusConnection connection() const { return m_connection; }
    QVariantMap playerProperties() const;
    QVariantMap metadata() const;

private:
    MprisTarget *m_target;
    QDBusConnection m_connection;
    bool m_registered = false;
    QVariantMap m_announced;
};
