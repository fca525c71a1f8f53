// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player that plays nothing: it keeps what it is told, reports like an
// engine would, and lets the test play the engine's part (the media ends,
// the position moves, the length becomes known).

#include "video/media_player.h"
#include "video/player.h"

#include <QList>
#include <QPointer>

#include <memory>

// Models playback as a few fields that the commands change directly, emitting the matching signals
// within the call. Media begins with open(); play(), pause() and stop() then go through
// setPlaying(), which flips the playing flag and reports it. Nothing moves by itself: a test calls
// advance() or finish() to supply the progress. After release() the player stays invalid and
// further commands are ignored or refused.
class FakePlayer : public Player
{
    Q_OBJECT

public:
    using Player::Player;

    // Every player a factory of makers() made, in order; null once gone.
    static QList<QPointer<FakePlayer>> &made()
    {
        // The list lives as long as the program, so players made by earlier tests stay in it
        // unless a test clears it.
        static QList<QPointer<FakePlayer>> players;
        return players;
    }
    static PlayerFactory maker()
    {
        return [](const QStringList &options, QObject *parent) -> Player * {
            auto *player = new FakePlayer(parent);
            // Set directly, not through setOptions(), so the options a player is made with do not
            // count in optionChanges.
            player->m_options = options;
            made().append(player);
            return player;
        };
    }

    QStringList options() const override { return m_options; }
    bool setOptions(const QStringList &options, Carry carry) override
    {
        // Unchanged options succeed without being counted; after release() the result is false
        // whatever is passed.
        if (!m_valid || options == m_options)
            return m_valid;
        m_options = options;
        ++optionChanges;
        if (carry == Carry::Nothing) {
            m_url.clear();
            m_playing = false;
            m_position = 0;
            m_duration = 0;
        }
        return true;
    }
    QImage picture() const override { return {}; }
    bool isValid() const override { return m_valid; }

    bool open(const QString &url) override
    {
        if (!m_valid || !MediaPlayer::isPlayableAddress(url))
            return false;
        opened.append(url);
        m_url = url;
        m_position = 0;
        m_duration = 0;
        // Cleared before the first signal, so a slot on currentMediaChanged already sees the new
        // address, at position 0 and not completed.
        m_completed = false;
        Q_EMIT currentMediaChanged(url);
        setPlaying(true);
        return true;
    }
    QString mediaUrl() const override { return m_url; }

    void play() override
    {
        if (!m_valid || m_url.isEmpty())
            return;
        ++plays;
        // Has to come before setPlaying(true), which clears both flags. Stopped at 5000 ms, the
        // media restarts from 0; paused there, it goes on from 5000.
        if (m_completed || m_stopped)
            m_position = 0;
        setPlaying(true);
    }
    void playOrPause() override { m_playing ? pause() : play(); }
    void pause() override
    {
        if (m_valid && m_playing)
            setPlaying(false);
    }
    void stop() override
    {
        if (!m_valid)
            return;
        calls->append(QStringLiteral("stop"));
        // Set before setPlaying(false), so slots on the state change already see isStopped() true.
        // A paused player is marked as well, but without a signal.
        m_stopped = true;
        if (m_playing)
            setPlaying(false);
    }
    void setRate(double rate) override
    {
        if (m_valid)
            m_rate = rate;
    }
    double rate() const override { return m_rate; }
    void seek(qint64 positionMs) override
    {
        if (!m_valid)
            return;
        m_position = positionMs;
        Q_EMIT seeked(positionMs);
    }
    void setVolume(int volume) override
    {
        if (!m_valid || volume == m_volume)
            return;
        m_volume = volume;
        Q_EMIT volumeChanged(volume);
    }
    int volume() const override { return m_volume; }
    bool isPlaying() const override { return m_playing; }
    bool isCompleted() const override { return m_completed; }
    bool isStopped() const override { return m_stopped; }
    qint64 position() const override { return m_position; }
    qint64 duration() const override { return m_duration; }
    void release() override
    {
        if (m_valid)
            calls->append(QStringLiteral("release"));
        m_valid = false;
        m_playing = false;
    }

    // ---- the engine's part ----
    // The media plays on by step milliseconds, its length being duration.
    void advance(qint64 stepMs, qint64 durationMs)
    {
        m_duration = durationMs;
        // Not limited to the length. From 0, advance(1000, 60000) and then advance(500, 60000)
        // report 1000 and 1500.
        m_position += stepMs;
        Q_EMIT positionChanged(m_position, m_duration);
    }
    // The media has played to its end.
    void finish()
    {
        // Emits the signal itself because setPlaying(false) would report completed as false. The
        // position stays at the end until play() sees m_completed and rewinds.
        m_completed = true;
        m_playing = false;
        Q_EMIT playbackStateChanged(false, true);
    }

    QStringList opened;
    // stop() and release() in the order called; outlives the player.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    int plays = 0;
    int optionChanges = 0;

private:
    void setPlaying(bool playing)
    {
        m_playing = playing;
        if (playing) {
            m_completed = false;
            m_stopped = false;
        }
        Q_EMIT playbackStateChanged(playing, false);
    }

    QStringList m_options;
    QString m_url;
    bool m_valid = true;
    bool m_playing = false;
    bool m_completed = false;
    bool m_stopped = true;
    double m_rate = 1.0;
    int m_volume = 100;
    qint64 m_position = 0;
    qint64 m_duration = 0;
};
