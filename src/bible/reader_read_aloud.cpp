// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/reader_read_aloud.h"

#include "bible/bible_home_page_state.h"
#include "bible/parallel_column.h"
#include "bible/reader_preferences.h"
#include "speech/reading_mpris.h"
#include "speech/speaker.h"
#include "speech/speaker_module.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"

namespace {

// The reader's counting of books: the last is the 66th.
constexpr qint64 kLastBook = 66;

// The counterpart of chapterEndOf(): the three texts must stay the same in both, or a stored
// choice comes back as GoOn. GoOn leaves the switch, so the function also returns a text for a
// value outside the enumerators.
QString chapterEndValue(ReadAloud::ChapterEnd end)
{
    switch (end) {
    case ReadAloud::ChapterEnd::Stop:
        return QStringLiteral("stop");
    case ReadAloud::ChapterEnd::SleepTimer:
        return QStringLiteral("sleep");
    case ReadAloud::ChapterEnd::GoOn:
        break;
    }
    return QStringLiteral("goOn");
}

// An absent value reads as an empty text and, like an unknown one, gives GoOn.
ReadAloud::ChapterEnd chapterEndOf(const QVariant &stored)
{
    const QString value = stored.toString();
    if (value == QLatin1String("stop"))
        return ReadAloud::ChapterEnd::Stop;
    if (value == QLatin1String("sleep"))
        return ReadAloud::ChapterEnd::SleepTimer;
    return ReadAloud::ChapterEnd::GoOn;
}

} // namespace

// Only passes SpeakerModule::make on as the maker; it is not called before ensureMade() needs a
// speaker.
ReaderReadAloud::ReaderReadAloud(BibleHomePageState *state, QObject *parent)
    : ReaderReadAloud(state, &SpeakerModule::make, parent)
{
}

ReaderReadAloud::ReaderReadAloud(BibleHomePageState *state, SpeakerMaker makeSpeaker, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_makeSpeaker(std::move(makeSpeaker))
{
}

QString ReaderReadAloud::missingEngineText()
{
    return QStringLiteral("未找到朗读引擎：请安装 speech-dispatcher");
}

// Rate and minutes keep their defaults when the stored value is absent or not a number. An absent
// voice becomes empty, and absent switches for the notes and the second text become false.
void ReaderReadAloud::readStoredSettings()
{
    const PreferenceStore &store = PreferenceStore::instance();
    bool ok = false;
    const double rate = store.value(ReaderPreferences::kReadAloudRate).toDouble(&ok);
    if (ok)
        m_settings.rate = rate;
    m_settings.voice = store.value(ReaderPreferences::kReadAloudVoice).toString();
    m_settings.chapterEnd = chapterEndOf(store.value(ReaderPreferences::kReadAloudChapterEnd));
    const qint64 minutes = store.value(ReaderPreferences::kReadAloudSleepMinutes).toLongLong(&ok);
    // Capped at a day, 1440 minutes, while still 64 bits wide, so the narrowing to int cannot
    // overflow: 2000 becomes 1440. Zero and negative values leave the default.
    if (ok && minutes > 0)
        m_settings.sleepMinutes = int(std::min<qint64>(minutes, 24 * 60));
    m_settings.readNotes = store.value(ReaderPreferences::kReadAloudNotes).toBool();
    m_settings.readSecond = store.value(ReaderPreferences::kReadAloudSecond).toBool();
}

// Builds speaker, rules and media controls once. A failure is kept in m_missing, so later presses
// return false without looking for an engine again; after a success the early return keeps the
// signals from being connected twice.
bool ReaderReadAloud::ensureMade()
{
    if (m_reading)
        return true;
    if (m_missing)
        return false;
    if (!m_speaker)
        m_speaker = m_makeSpeaker(this);
    if (!m_speaker || !m_speaker->isAvailable()) {
        m_missing = true;
        return false;
    }
    // Read before the rules are made, so they get the stored settings before any reading starts.
    readStoredSettings();
    m_reading = new ReadAloud(m_speaker, this);
    m_reading->setSettings(m_settings);
    m_mpris = new ReadingMpris(m_reading, this);
    connect(m_mpris, &ReadingMpris::raiseRequested, this, &ReaderReadAloud::raiseRequested);
    connect(m_reading, &ReadAloud::verseChanged, this, &ReaderReadAloud::verseChanged);
    connect(m_reading, &ReadAloud::stateChanged, this, [this](ReadAloud::State state) {
        if (state == ReadAloud::State::Stopped) {
            // Forgets a chapter still on its way. Otherwise, if reading were started again before
            // that chapter arrived, followChapter() would take it for the one asked for and carry
            // on there instead of stopping.
            m_awaitVolume = 0;
            m_awaitChapter = 0;
        }
        // Both signals go out at each change of state, so a listener can get the same value twice:
        // pausing sends activeChanged(true) again along with pausedChanged(true).
        Q_EMIT activeChanged(state != ReadAloud::State::Stopped);
        Q_EMIT pausedChanged(state == ReadAloud::State::Paused);
    });
    connect(m_reading, &ReadAloud::nextChapterWanted, this, &ReaderReadAloud::goOn);
    connect(m_state, &BibleHomePageState::chapterChanged, this, &ReaderReadAloud::followChapter);
    return true;
}

bool ReaderReadAloud::isActive() const
{
    return m_reading && m_reading->isActive();
}

qint64 ReaderReadAloud::currentVerse() const
{
    return m_reading ? m_reading->currentVerse() : 0;
}

// The verse given counts only when reading starts; while reading or paused it is ignored and the
// place is kept.
bool ReaderReadAloud::toggle(qint64 fromVerse)
{
    if (!ensureMade())
        return false;
    if (m_reading->isActive()) {
        m_reading->togglePause();
        return true;
    }
    m_reading->start(shownChapter(), fromVerse);
    return true;
}

// Does not call ensureMade(), so stopping never opens the speech engine.
void ReaderReadAloud::stop()
{
    if (m_reading)
        m_reading->stop();
}

void ReaderReadAloud::togglePause()
{
    if (m_reading)
        m_reading->togglePause();
}

// Gathers the shown chapter into a value of its own, for a fresh start and for going on into the
// next chapter alike.
ReadingChapter ReaderReadAloud::shownChapter() const
{
    ReadingChapter chapter;
    chapter.volume = m_state->shownVolumeSN();
    chapter.chapter = m_state->shownChapterSN();
    const QList<Book> &books = m_state->bookList();
    // Volumes count from 1, hence the index one lower. A volume outside the list gives an empty
    // book name rather than an access past its end.
    const QString book = chapter.volume >= 1 && chapter.volume <= books.size()
                             ? books.at(chapter.volume - 1).fullName : QString();
    chapter.name = QStringLiteral("%1 %2").arg(book).arg(chapter.chapter);
    // The same Mandarin voice reads either script.
    chapter.language = QLocale(QLocale::Chinese, QLocale::China);
    for (const Verse &verse : m_state->verseList()) {
        ReadingVerse item;
        item.verse = verse.verseSN;
        item.text = verse.lection;
        // The last title row over a verse is its title, as on the screen.
        for (const SectionTitle &title : m_state->titleList()) {
            if (title.verse == verse.verseSN)
                item.title = title.scripture;
        }
        // Verses are matched by number alone, so the column must stand at the same book and
        // chapter; otherwise verse 3 would be paired with verse 3 of another chapter. Without a
        // match the second text stays empty.
        if (m_parallel && m_parallel->volume() == chapter.volume && m_parallel->chapter() == chapter.chapter) {
            item.second = m_parallel->verseText(verse.verseSN);
            item.secondLanguage = m_parallel->isLatin() ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                        : chapter.language;
        }
        chapter.verses.append(item);
    }
    return chapter;
}

// Finds the chapter after the shown one, crossing into the next book at a book's end: after
// chapter 50 of a first book with 50 chapters, 51 exceeds the count and it becomes volume 2,
// chapter 1.
void ReaderReadAloud::goOn()
{
    qint64 volume = m_state->shownVolumeSN();
    qint64 chapter = m_state->shownChapterSN() + 1;
    const QList<Book> &books = m_state->bookList();
    if (volume >= 1 && volume <= books.size() && chapter > books.at(volume - 1).chapterNumber) {
        ++volume;
        chapter = 1;
    }
    // Past the last book there is nothing to go on to: after the end of book 66 the volume is 67
    // and reading stops. An empty book list gives a limit of 0 and stops as well.
    if (volume > std::min<qint64>(kLastBook, books.size())) {
        m_reading->stop();
        return;
    }
    // Noted before the move starts, because followChapter() compares the chapter that arrives with
    // these two.
    m_awaitVolume = volume;
    m_awaitChapter = chapter;
    Async::detach(m_state->goToChapter(volume, chapter));
}

// Runs at each chapterChanged and tells the chapter goOn() asked for from a move by the reader.
// When the chapter being read is merely signalled again, neither branch applies and reading
// continues.
void ReaderReadAloud::followChapter()
{
    if (!isActive())
        return;
    const bool asked = m_state->shownVolumeSN() == m_awaitVolume && m_state->shownChapterSN() == m_awaitChapter;
    if (asked) {
        // Cleared first, so the request is used up once and a later return to this chapter is not
        // taken for it.
        m_awaitVolume = 0;
        m_awaitChapter = 0;
        m_reading->continueWith(shownChapter());
        return;
    }
    // The reader went elsewhere (a book, a chapter, a search result): the
    // verses being read are no longer on the screen.
    if (m_state->shownVolumeSN() != m_reading->chapter().volume || m_state->shownChapterSN() != m_reading->chapter().chapter)
        m_reading->stop();
}

void ReaderReadAloud::setSettings(const ReadAloud::Settings &settings)
{
    m_settings = settings;
    if (m_reading) {
        m_reading->setSettings(settings);
        // Taken back from the rules, so that what is stored below is what they hold, should they
        // have adjusted a value. Before the first use the settings are stored as given, and
        // ensureMade() reads them from the store.
        m_settings = m_reading->settings();
    }
    PreferenceStore &store = PreferenceStore::instance();
    store.setValue(ReaderPreferences::kReadAloudRate, m_settings.rate);
    store.setValue(ReaderPreferences::kReadAloudVoice, m_settings.voice);
    store.setValue(ReaderPreferences::kReadAloudChapterEnd, chapterEndValue(m_settings.chapterEnd));
    store.setValue(ReaderPreferences::kReadAloudSleepMinutes, qint64(m_settings.sleepMinutes));
    store.setValue(ReaderPreferences::kReadAloudNotes, m_settings.readNotes);
    store.setValue(ReaderPreferences::kReadAloudSecond, m_settings.readSecond);
}

void ReaderReadAloud::setParallel(ParallelColumn *parallel)
{
    // Looked at when shownChapter() next gathers a chapter; one already handed to the rules is not
    // changed. The QPointer turns null if the column is destroyed.
    m_parallel = parallel;
}

QStringList ReaderReadAloud::voicesIfOpen() const
{
    // m_reading is made only after the speaker was found available, so testing it also covers the
    // use of m_speaker.
    return m_reading ? m_speaker->voices(QLocale(QLocale::Chinese, QLocale::China)) : QStringList();
}
