// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/read_aloud.h"

#include <QObject>
#include <QPointer>

#include <functional>

class BibleHomePageState;
class ParallelColumn;
class ReadingMpris;
class Speaker;

// Reading the shown chapter aloud: hands the chapter of the reader state
// (its verses and section titles, in the shown script) to the reading
// rules, moves the reader on to the next chapter when they ask for it, and
// stops when the reader goes elsewhere. The speech engine, the reading rules
// and the desktop's media controls are made at the first press of the
// button, never before.
class ReaderReadAloud : public QObject
{
    Q_OBJECT

public:
    using SpeakerMaker = std::function<Speaker *(QObject *parent)>;

    explicit ReaderReadAloud(BibleHomePageState *state, QObject *parent = nullptr);
    // With a speaker of the caller's (tests).
    ReaderReadAloud(BibleHomePageState *state, SpeakerMaker makeSpeaker, QObject *parent = nullptr);

    // Another speaker, before the first use (tests).
    void setSpeakerMaker(SpeakerMaker makeSpeaker) { m_makeSpeaker = std::move(makeSpeaker); }

    // The button and Ctrl+R: reads from the verse given (the selected one
    // or the first on the screen), or pauses and resumes while reading.
    // False when there is no speech engine.
    bool toggle(qint64 fromVerse);
    void stop();
    void togglePause();
    bool isActive() const;
    // The rules, once the button made them; null before.
    ReadAloud *reading() const { return m_reading; }
    qint64 currentVerse() const;
    // Whether the engine was looked for and is missing.
    bool engineMissing() const { return m_missing; }

    ReadAloud::Settings settings() const { return m_settings; }
    // Applies and stores the settings.
    void setSettings(const ReadAloud::Settings &settings);
    // The voices the engine offers for Chinese, once the engine is open.
    QStringList voicesIfOpen() const;
    // The column read after each verse when the setting says so.
    void setParallel(ParallelColumn *parallel);

    static QString missingEngineText();

Q_SIGNALS:
    // The verse being read (0: none), for the screen to mark.
    void verseChanged(qint64 verse);
    void activeChanged(bool active);
    void pausedChanged(bool paused);
    void raiseRequested();

private:
    bool ensureMade();
    ReadingChapter shownChapter() const;
    void goOn();
    void followChapter();
    void readStoredSettings();

    BibleHomePageState *m_state;
    SpeakerMaker m_makeSpeaker;
    Speaker *m_speaker = nullptr;
    ReadAloud *m_reading = nullptr;
    ReadingMpris *m_mpris = nullptr;
    QPointer<ParallelColumn> m_parallel;
    ReadAloud::Settings m_settings;
    bool m_missing = false;
    // The chapter reading asked the reader to show next.
    qint64 m_awaitVolume = 0;
    qint64 m_awaitChapter = 0;
};
