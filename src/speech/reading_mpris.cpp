// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/reading_mpris.h"

#include "mpris/mpris_service.h"
#include "speech/read_aloud.h"

#include <QDBusConnection>

// Connects a ReadAloud to an MprisService and answers the service's questions about it. Both
// signals lead to follow(), which makes the service when reading becomes active, refreshes it on
// later signals and drops it when reading stops; a null m_service means nothing is offered. The
// getters ask ReadAloud at each call and keep no copy, and the controls are passed straight on to
// it. The ReadAloud is held by a plain pointer and not owned, so it must outlive the calls made
// here.
ReadingMpris::ReadingMpris(ReadAloud *reading, QObject *parent)
    : QObject(parent)
    , m_reading(reading)
{
    connect(m_reading, &ReadAloud::stateChanged, this, &ReadingMpris::follow);
    connect(m_reading, &ReadAloud::verseChanged, this, &ReadingMpris::follow);
}

ReadingMpris::~ReadingMpris()
{
    // Deleted here, while the MprisTarget overrides of this class still exist; a child left to the
    // QObject base destructor would go after them. Null after a stop, which delete accepts.
    delete m_service;
}

bool ReadingMpris::isOffered() const
{
    // A service can exist without having got its name, so both are tested.
    return m_service && m_service->isRegistered();
}

void ReadingMpris::follow()
{
    if (!m_reading->isActive()) {
        // A Stop from the desktop ends reading inside the service's own
        // handler, which goes on to use the service: it goes once that
        // call has returned, its name at once.
        if (m_service) {
            m_service->unregister();
            m_service->deleteLater();
            // Cleared at once, so that a start before the deferred deletion has run makes a new
            // service.
            m_service = nullptr;
        }
        return;
    }
    if (!m_service) {
        m_service = new MprisService(this);
        // Without a bus, or with the name held (the player of the video
        // section), reading goes on without the desktop's controls.
        m_service->registerOn(QDBusConnection::sessionBus());
        // The service is kept even when registering failed, so there is no second try until
        // reading has stopped and begun again.
        return;
    }
    m_service->refresh();
}

MprisTarget::Status ReadingMpris::playbackStatus() const
{
    switch (m_reading->state()) {
    case ReadAloud::State::Reading:
        return Status::Playing;
    case ReadAloud::State::Paused:
        return Status::Paused;
    case ReadAloud::State::Stopped:
        break;
    }
    return Status::Stopped;
}

MprisTarget::Track ReadingMpris::track() const
{
    Track track;
    const qint64 verse = m_reading->currentVerse();
    // No verse is being read, so the track goes back as it was constructed.
    if (verse <= 0)
        return track;
    const ReadingChapter &chapter = m_reading->chapter();
    track.present = true;
    // Volume 43, chapter 3, verse 16 gives verse_43_3_16: a new id for each verse, in characters
    // that a D-Bus object path allows.
    track.id = QStringLiteral("verse_%1_%2_%3").arg(chapter.volume).arg(chapter.chapter).arg(verse);
    track.title = QStringLiteral("%1:%2").arg(chapter.name).arg(verse);
    track.artist = QStringLiteral("圣经和合本");
    return track;
}

double ReadingMpris::rate() const
{
    return m_reading->settings().rate;
}

double ReadingMpris::minimumRate() const
{
    return ReadAloud::kMinimumRate;
}

double ReadingMpris::maximumRate() const
{
    return ReadAloud::kMaximumRate;
}

bool ReadingMpris::canGoNext() const
{
    // Active includes paused, so stepping stays on offer during a pause.
    return m_reading->isActive();
}

bool ReadingMpris::canGoPrevious() const
{
    return m_reading->isActive();
}

bool ReadingMpris::canPlay() const
{
    return m_reading->isActive();
}

bool ReadingMpris::canPause() const
{
    return m_reading->isActive();
}

void ReadingMpris::play()
{
    // Only resumes: choosing a chapter to start is left to the program's own window.
    m_reading->resume();
}

void ReadingMpris::pause()
{
    m_reading->pause();
}

void ReadingMpris::stop()
{
    m_reading->stop();
}

void ReadingMpris::next()
{
    m_reading->nextVerse();
}

void ReadingMpris::previous()
{
    m_reading->previousVerse();
}

void ReadingMpris::setRate(double rate)
{
    // setSettings takes the whole set, so the current one is copied and only the rate replaced.
    ReadAloud::Settings settings = m_reading->settings();
    settings.rate = rate;
    m_reading->setSettings(settings);
    // follow() listens for state and verse changes only, so the new rate is announced from here.
    if (m_service)
        m_service->refresh();
}

void ReadingMpris::raise()
{
    Q_EMIT raiseRequested();
}
