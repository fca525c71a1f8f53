// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/read_aloud.h"

#include "speech/speaker.h"
#include "speech/spoken_text.h"

#include <algorithm>

namespace {

// "上一节" within this time of a verse's start goes to the verse before, as
// a second press would; later it starts the verse again.
constexpr qint64 kRestartAfterMs = 2000;

} // namespace

// A null speaker is accepted: start() then returns early and the state stays Stopped. A failure of
// the speaker ends the reading through stop(), just as a call from outside would.
ReadAloud::ReadAloud(Speaker *speaker, QObject *parent)
    : QObject(parent)
    , m_speaker(speaker)
{
    if (m_speaker) {
        connect(m_speaker, &Speaker::finished, this, &ReadAloud::onFinished);
        connect(m_speaker, &Speaker::failed, this, &ReadAloud::stop);
    }
}

// Verse number of the queue entry at m_current, or 0 when stopped or when the index lies outside
// the queue.
qint64 ReadAloud::currentVerse() const
{
    if (m_state == State::Stopped || m_current < 0 || m_current >= m_queue.size())
        return 0;
    return m_chapter.verses.at(m_queue.at(m_current).verseIndex).verse;
}

void ReadAloud::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

// Flattens the chapter into utterances, in the order title, text, second text. A first verse with
// all three takes entries 0 to 2, and the next verse begins at 3. Each verse adds at least its
// text entry, so firstUtteranceOf() finds an entry for every valid verse index.
void ReadAloud::buildQueue()
{
    m_queue.clear();
    for (int i = 0; i < m_chapter.verses.size(); ++i) {
        const ReadingVerse &verse = m_chapter.verses.at(i);
        const QString title = SpokenText::ofVerse(verse.title, m_settings.readNotes);
        if (!title.isEmpty())
            m_queue.append({i, title, m_chapter.language});
        // A verse whose text reads as nothing still gets its turn, so that
        // it is marked and the steps count it.
        m_queue.append({i, SpokenText::ofVerse(verse.text, m_settings.readNotes), m_chapter.language});
        if (m_settings.readSecond && !verse.second.trimmed().isEmpty())
            m_queue.append({i, verse.second.simplified(), verse.secondLanguage});
    }
}

int ReadAloud::firstUtteranceOf(int verseIndex) const
{
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).verseIndex == verseIndex)
            return i;
    }
    return -1;
}

void ReadAloud::start(const ReadingChapter &chapter, qint64 fromVerse)
{
    if (!m_speaker || !m_speaker->isAvailable() || chapter.verses.isEmpty())
        return;
    m_chapter = chapter;
    m_waitingForChapter = false;
    buildQueue();
    // A fromVerse the chapter does not hold leaves the index at 0, so reading begins at the first
    // verse.
    int index = 0;
    for (int i = 0; i < m_chapter.verses.size(); ++i) {
        if (m_chapter.verses.at(i).verse == fromVerse) {
            index = i;
            break;
        }
    }
    // The sleep clock starts only from Stopped: a new start() during a reading does not prolong
    // the time left.
    if (m_state == State::Stopped)
        m_sinceStart.start();
    m_speaker->setRate(m_settings.rate);
    m_speaker->setVoice(m_settings.voice);
    // Must precede playFrom(), which speaks only in the Reading state.
    setState(State::Reading);
    playFrom(firstUtteranceOf(index));
}

// Answers nextChapterWanted(); a chapter that comes when none is awaited is ignored, and an empty
// one ends the reading. If paused meanwhile, the first utterance waits for resume().
void ReadAloud::continueWith(const ReadingChapter &chapter)
{
    if (!m_waitingForChapter || m_state == State::Stopped)
        return;
    m_waitingForChapter = false;
    if (chapter.verses.isEmpty()) {
        stop();
        return;
    }
    m_chapter = chapter;
    buildQueue();
    playFrom(0);
}

void ReadAloud::playFrom(int utterance)
{
    const qint64 before = currentVerse();
    m_current = utterance;
    // previousVerse() measures from here whether to restart the verse or go back one.
    m_verseClock.start();
    if (currentVerse() != before)
        Q_EMIT verseChanged(currentVerse());
    if (m_state == State::Reading)
        speakCurrent();
    else if (m_speaker)
        m_speaker->stop(); // paused: the new verse waits for resume
}

void ReadAloud::speakCurrent()
{
    const Utterance &utterance = m_queue.at(m_current);
    // A text that reads as nothing is passed as one space, not as an empty string; the queue moves
    // on only when finished() brings this utterance's id.
    m_speaking = m_speaker->speak(utterance.text.isEmpty() ? QStringLiteral(" ") : utterance.text,
                                  utterance.language);
}

void ReadAloud::onFinished(quint64 id)
{
    // The end of an utterance that a step has since replaced carries another id and must not
    // advance the queue.
    if (id != m_speaking || m_state != State::Reading || m_waitingForChapter)
        return;
    m_speaking = 0;
    // With entries of verse indexes 0, 0, 1, the end of the first leaves verse 0 unfinished and
    // the end of the second completes it. The sleep timer is asked only then, so it does not cut
    // in between a title and its text.
    const bool verseDone = m_current + 1 >= m_queue.size()
                           || m_queue.at(m_current + 1).verseIndex != m_queue.at(m_current).verseIndex;
    if (verseDone && sleepTimerDone()) {
        stop();
        return;
    }
    if (m_current + 1 < m_queue.size()) {
        const qint64 before = currentVerse();
        ++m_current;
        if (currentVerse() != before) {
            m_verseClock.start();
            Q_EMIT verseChanged(currentVerse());
        }
        speakCurrent();
        return;
    }
    atChapterEnd();
}

bool ReadAloud::sleepTimerDone() const
{
    if (m_settings.chapterEnd != ChapterEnd::SleepTimer)
        return false;
    // A test value of 0 or more replaces the minutes; otherwise 15 minutes give 900000 ms. Time
    // spent paused counts too, as resume() leaves the clock alone.
    const qint64 limit = m_sleepForTestMs >= 0 ? m_sleepForTestMs : qint64(m_settings.sleepMinutes) * 60 * 1000;
    return m_sinceStart.elapsed() >= limit;
}

void ReadAloud::atChapterEnd()
{
    if (m_settings.chapterEnd == ChapterEnd::Stop) {
        stop();
        return;
    }
    // Set before the signal, so that a listener may call continueWith() straight from its slot.
    m_waitingForChapter = true;
    Q_EMIT nextChapterWanted();
}

void ReadAloud::pause()
{
    if (m_state != State::Reading)
        return;
    if (m_speaker)
        m_speaker->pause();
    setState(State::Paused);
}

void ReadAloud::resume()
{
    if (m_state != State::Paused)
        return;
    setState(State::Reading);
    // Nothing is left to speak yet; with the state back at Reading, continueWith() will speak at
    // once.
    if (m_waitingForChapter)
        return;
    // A step taken while paused stopped the old utterance: speak the new one.
    if (m_speaking == 0)
        speakCurrent();
    else if (m_speaker)
        m_speaker->resume();
}

void ReadAloud::togglePause()
{
    if (m_state == State::Reading)
        pause();
    else if (m_state == State::Paused)
        resume();
}

void ReadAloud::stop()
{
    if (m_state == State::Stopped)
        return;
    // Cleared before the speaker stops, so an end reported during the stop matches no utterance.
    m_speaking = 0;
    m_waitingForChapter = false;
    if (m_speaker)
        m_speaker->stop();
    setState(State::Stopped);
    m_current = -1;
    Q_EMIT verseChanged(0);
}

void ReadAloud::nextVerse()
{
    if (m_state == State::Stopped || m_waitingForChapter)
        return;
    const int verseIndex = m_queue.at(m_current).verseIndex;
    // Stepping past the last verse counts as the chapter's end: the speaker is silenced, then the
    // chapter-end setting decides between stopping and asking for the next chapter.
    if (verseIndex + 1 >= m_chapter.verses.size()) {
        m_speaking = 0;
        if (m_speaker)
            m_speaker->stop();
        atChapterEnd();
        return;
    }
    // Zero tells resume() to speak the new verse instead of continuing the old utterance.
    if (m_state == State::Paused)
        m_speaking = 0;
    playFrom(firstUtteranceOf(verseIndex + 1));
}

void ReadAloud::previousVerse()
{
    if (m_state == State::Stopped || m_waitingForChapter)
        return;
    int verseIndex = m_queue.at(m_current).verseIndex;
    // At verse index 3, a press after 1500 ms goes to 2, while one after 2500 ms starts 3 again.
    // Index 0 has none before it and restarts.
    if (m_verseClock.isValid() && m_verseClock.elapsed() < kRestartAfterMs)
        verseIndex = std::max(0, verseIndex - 1);
    if (m_state == State::Paused)
        m_speaking = 0;
    playFrom(firstUtteranceOf(verseIndex));
}

void ReadAloud::setSettings(const Settings &settings)
{
    Settings next = settings;
    next.rate = std::clamp(next.rate, kMinimumRate, kMaximumRate);
    next.sleepMinutes = std::max(1, next.sleepMinutes);
    // Only these two settings alter what buildQueue() produces; rate and voice go straight to the
    // speaker. During a wait for a chapter the rebuild is left to continueWith().
    const bool textChanged = next.readNotes != m_settings.readNotes || next.readSecond != m_settings.readSecond;
    m_settings = next;
    if (!m_speaker || m_state == State::Stopped)
        return;
    m_speaker->setRate(m_settings.rate);
    m_speaker->setVoice(m_settings.voice);
    if (textChanged && !m_waitingForChapter) {
        // Takes effect from the next utterance on: the one being spoken goes
        // on, and the queue is found again at the same verse and part.
        const int verseIndex = m_queue.at(m_current).verseIndex;
        const bool wasTitle = m_current == firstUtteranceOf(verseIndex) && hasTitle(verseIndex);
        buildQueue();
        // A title pushes the text one entry on: if the verse now begins at entry 4 and its title
        // is already past, the place is 5.
        m_current = firstUtteranceOf(verseIndex) + (!wasTitle && hasTitle(verseIndex) ? 1 : 0);
    }
}

// Has to apply the same test as buildQueue(), or the offset computed in setSettings() would point
// at the wrong entry.
bool ReadAloud::hasTitle(int verseIndex) const
{
    return !SpokenText::ofVerse(m_chapter.verses.at(verseIndex).title, m_settings.readNotes).isEmpty();
}
