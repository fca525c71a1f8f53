// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

class Speaker;

// One verse as it is read: its section title (read first), its text, and the
// text of a parallel column, which is read after it when that setting is on.
struct ReadingVerse
{
    qint64 verse = 0;
    QString title;
    QString text;
    QString second;
    QLocale secondLanguage;
};

// The chapter being read, and how it is named for the desktop ("约翰福音 3").
struct ReadingChapter
{
    qint64 volume = 0;
    qint64 chapter = 0;
    QString name;
    QLocale language = QLocale(QLocale::Chinese, QLocale::China);
    QList<ReadingVerse> verses;
};

// The rules of reading a chapter aloud, verse by verse, through a Speaker:
// where it starts, what it reads of each verse, pause and resume, the step
// to the previous or next verse, and what happens at the chapter's end. The
// verse being read is announced so the screen can mark it and keep it in
// view. Knows no widgets; the chapter comes from the caller, which also loads
// the next one when asked.
class ReadAloud : public QObject
{
    Q_OBJECT

public:
    enum class State { Stopped, Reading, Paused };
    enum class ChapterEnd { Stop, GoOn, SleepTimer };

    struct Settings
    {
        double rate = 1.0;
        QString voice;
        ChapterEnd chapterEnd = ChapterEnd::GoOn;
        int sleepMinutes = 30;
        bool readNotes = false;
        bool readSecond = false;
    };

    static constexpr double kMinimumRate = 0.5;
    static constexpr double kMaximumRate = 2.0;

    explicit ReadAloud(Speaker *speaker, QObject *parent = nullptr);

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Stopped; }
    // The verse being read; 0 when stopped.
    qint64 currentVerse() const;
    const ReadingChapter &chapter() const { return m_chapter; }
    const Settings &settings() const { return m_settings; }

    // Starts reading the chapter at a verse (the selected one, or the first
    // on the screen), its title first. A verse the chapter lacks starts at
    // its first verse.
    void start(const ReadingChapter &chapter, qint64 fromVerse);
    // After nextChapterWanted: the next chapter, read from its start.
    void continueWith(const ReadingChapter &chapter);
    void pause();
    void resume();
    void togglePause();
    void stop();
    void nextVerse();
    // Back to the start of the verse being read when it has been read for a
    // while, else to the verse before; on the first verse, its start.
    void previousVerse();

    void setSettings(const Settings &settings);
    // The sleep timer's length, for tests that cannot wait minutes.
    void setSleepTimerForTest(qint64 milliseconds) { m_sleepForTestMs = milliseconds; }

Q_SIGNALS:
    void stateChanged(ReadAloud::State state);
    // The verse being read changed (0: none).
    void verseChanged(qint64 verse);
    // The chapter has been read and the setting says to go on: the caller
    // loads the next chapter and hands it to continueWith, or stops.
    void nextChapterWanted();

private:
    struct Utterance
    {
        int verseIndex;
        QString text;
        QLocale language;
    };

    void setState(State state);
    void buildQueue();
    void playFrom(int utterance);
    void speakCurrent();
    void onFinished(quint64 id);
    void atChapterEnd();
    int firstUtteranceOf(int verseIndex) const;
    bool hasTitle(int verseIndex) const;
    bool sleepTimerDone() const;

    QPointer<Speaker> m_speaker;
    ReadingChapter m_chapter;
    Settings m_settings;
    State m_state = State::Stopped;
    QList<Utterance> m_queue;
    int m_current = -1;
    quint64 m_speaking = 0;
    bool m_waitingForChapter = false;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_verseClock;
    qint64 m_sleepForTestMs = -1;
};
