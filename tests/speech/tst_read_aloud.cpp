// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/read_aloud.h"
#include "speech/spoken_text.h"

#include "fake_speaker.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QLocale kChinese(QLocale::Chinese, QLocale::China);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Verses "v1".."vN" of a chapter; titles by verse number.
ReadingChapter chapterOf(int verses, const QMap<int, QString> &titles = {}, qint64 number = 1)
{
    ReadingChapter chapter;
    chapter.volume = 43;
    chapter.chapter = number;
    chapter.name = QStringLiteral("约翰福音 %1").arg(number);
    for (int v = 1; v <= verses; ++v)
        chapter.verses.append({v, titles.value(v), QStringLiteral("c%1v%2").arg(number).arg(v), QString(), kEnglish});
    return chapter;
}

QList<qint64> versesOf(const QSignalSpy &spy)
{
    QList<qint64> verses;
    for (const QList<QVariant> &args : spy)
        verses.append(args.first().toLongLong());
    return verses;
}

} // namespace

class TestReadAloud : public QObject
{
    Q_OBJECT

private:
    FakeSpeaker *m_speaker = nullptr;
    ReadAloud *m_reading = nullptr;

    void settle(ReadAloud::ChapterEnd end, bool readSecond = false)
    {
        ReadAloud::Settings settings;
        settings.chapterEnd = end;
        settings.readSecond = readSecond;
        m_reading->setSettings(settings);
    }

private Q_SLOTS:
    void init()
    {
        m_speaker = new FakeSpeaker;
        m_reading = new ReadAloud(m_speaker);
    }
    void cleanup()
    {
        delete m_reading;
        delete m_speaker;
    }

    void spokenText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withNotes");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("respect blank") << QStringLiteral("起初，　神创造天地。") << false << QStringLiteral("起初，神创造天地。");
        QTest::newRow("name dot") << QStringLiteral("土八・该隐是打铜铁的") << false << QStringLiteral("土八该隐是打铜铁的");
        QTest::newRow("note dropped") << QStringLiteral("拉加（是废物的意思）的") << false << QStringLiteral("拉加的");
        QTest::newRow("note read") << QStringLiteral("拉加（是废物的意思）的") << true << QStringLiteral("拉加（是废物的意思）的");
        QTest::newRow("nested note") << QStringLiteral("甲（乙（丙）丁）戊") << false << QStringLiteral("甲戊");
        QTest::newRow("note never closed") << QStringLiteral("甲（乙丙") << false << QStringLiteral("甲乙丙");
        QTest::newRow("only a note") << QStringLiteral("（注）") << false << QString();
    }
    void spokenText()
    {
        QFETCH(QString, text);
        QFETCH(bool, withNotes);
        QFETCH(QString, spoken);
        QCOMPARE(SpokenText::ofVerse(text, withNotes), spoken);
    }

    // From the verse asked for, each title before its verse, verse by verse
    // to the chapter's end; the verse being read is announced.
    void readsInOrderWithTitlesFirst()
    {
        settle(ReadAloud::ChapterEnd::Stop);
        QSignalSpy verses(m_reading, &ReadAloud::verseChanged);
        m_reading->start(chapterOf(4, {{3, QStringLiteral("（小）标题")}}), 2);
        QCOMPARE(m_reading->state(), ReadAloud::State::Reading);
        for (int i = 0; i < 3; ++i)
            m_speaker->finishLast();
        QCOMPARE(m_speaker->spoken, (QStringList{"c1v2", "标题", "c1v3", "c1v4"}));
        QCOMPARE(m_reading->currentVerse(), 4);
        m_speaker->finishLast();
        QCOMPARE(m_reading->state(), ReadAloud::State::Stopped);
        QCOMPARE(versesOf(verses), (QList<qint64>{2, 3, 4, 0}));
        // A verse the chapter lacks: from its start.
        m_reading->start(chapterOf(2), 99);
        QCOMPARE(m_reading->currentVerse(), 1);
    }

    void pauseResumeAndStop()
    {
        m_reading->start(chapterOf(3), 1);
        m_reading->togglePause();
        QCOMPARE(m_reading->state(), ReadAloud::State::Paused);
        m_reading->togglePause();
        QCOMPARE(m_reading->state(), ReadAloud::State::Reading);
        QCOMPARE(m_speaker->calls, (QStringList{"speak", "pause", "resume"}));
        m_reading->stop();
        QCOMPARE(m_reading->state(), ReadAloud::State::Stopped);
        QCOMPARE(m_reading->currentVerse(), 0);
        QCOMPARE(m_speaker->calls.last(), QStringLiteral("stop"));
        // The stopped utterance's end, reported late, starts nothing.
        m_speaker->finishLast();
        QCOMPARE(m_speaker->spoken.size(), 1);
        QCOMPARE(m_reading->state(), ReadAloud::State::Stopped);
    }

    // Quick presses of "next" land on the verse they count to and speak only
    // there; the ends of the utterances they cut off, reported late, move
    // nothing.
    void rapidSteps()
    {
        m_reading->start(chapterOf(8), 1);
        const quint64 first = m_speaker->lastId;
        m_reading->nextVerse();
        const quint64 second = m_speaker->lastId;
        m_reading->nextVerse();
        m_reading->nextVerse();
        QCOMPARE(m_reading->currentVerse(), 4);
        Q_EMIT m_speaker->finished(first);
        Q_EMIT m_speaker->finished(second);
        QCOMPARE(m_reading->currentVerse(), 4);
        m_speaker->finishLast();
        QCOMPARE(m_reading->currentVerse(), 5);
        // "Previous" pressed twice at once goes two verses back...
        m_reading->previousVerse();
        m_reading->previousVerse();
        QCOMPARE(m_reading->currentVerse(), 3);
        QCOMPARE(m_speaker->spoken.last(), QStringLiteral("c1v3"));
        // ...and once a verse has been read for a while, to its start.
        QTest::qWait(2100);
        m_reading->previousVerse();
        QCOMPARE(m_reading->currentVerse(), 3);
        // The first verse's "previous" is its own start.
        m_reading->start(chapterOf(3), 1);
        m_reading->previousVerse();
        QCOMPARE(m_reading->currentVerse(), 1);
    }

    // A step while paused marks the new verse and waits; resuming speaks it.
    void stepWhilePaused()
    {
        m_reading->start(chapterOf(3), 1);
        m_reading->pause();
        m_reading->nextVerse();
        QCOMPARE(m_reading->currentVerse(), 2);
        QCOMPARE(m_speaker->spoken.size(), 1);
        m_reading->resume();
        QCOMPARE(m_speaker->spoken.last(), QStringLiteral("c1v2"));
        QCOMPARE(m_reading->state(), ReadAloud::State::Reading);
    }

    void chapterEnd_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("stop") << int(ReadAloud::ChapterEnd::Stop) << false;
        QTest::newRow("go on") << int(ReadAloud::ChapterEnd::GoOn) << true;
        QTest::newRow("sleep timer not yet run out") << int(ReadAloud::ChapterEnd::SleepTimer) << true;
    }
    void chapterEnd()
    {
        QFETCH(int, end);
        QFETCH(bool, goesOn);
        settle(ReadAloud::ChapterEnd(end));
        QSignalSpy wanted(m_reading, &ReadAloud::nextChapterWanted);
        m_reading->start(chapterOf(2), 2);
        // "Next" on the last verse is the chapter's end too.
        m_reading->nextVerse();
        QCOMPARE(wanted.size(), goesOn ? 1 : 0);
        QCOMPARE(m_reading->isActive(), goesOn);
        if (!goesOn)
            return;
        // Waiting for the next chapter: a late end and steps change nothing.
        m_speaker->finishLast();
        m_reading->nextVerse();
        QCOMPARE(wanted.size(), 1);
        m_reading->continueWith(chapterOf(3, {{1, QStringLiteral("新标题")}}, 2));
        QCOMPARE(m_speaker->spoken.mid(m_speaker->spoken.size() - 1), QStringList{QStringLiteral("新标题")});
        QCOMPARE(m_reading->currentVerse(), 1);
        QCOMPARE(m_reading->chapter().chapter, 2);
        // No chapter after the last one: reading ends.
        m_reading->stop();
        m_reading->start(chapterOf(1), 1);
        m_speaker->finishLast();
        m_reading->continueWith(ReadingChapter());
        QCOMPARE(m_reading->state(), ReadAloud::State::Stopped);
    }

    // The sleep timer ends reading at the end of a verse, never between a
    // title and its verse.
    void sleepTimer()
    {
        settle(ReadAloud::ChapterEnd::SleepTimer);
        m_reading->setSleepTimerForTest(0);
        m_reading->start(chapterOf(3, {{2, QStringLiteral("标题")}}), 1);
        m_speaker->finishLast();
        QCOMPARE(m_reading->state(), ReadAloud::State::Stopped);
        m_reading->start(chapterOf(3, {{2, QStringLiteral("标题")}}), 2);
        m_speaker->finishLast();
        QCOMPARE(m_reading->currentVerse(), 2);
        QCOMPARE(m_speaker->spoken.last(), QStringLiteral("c1v2"));
        m_speaker->finishLast();
        QCOMPARE(m_reading->state(), ReadAloud::State::Stopped);
    }

    // The parallel column is read after its verse, in its own language,
    // when the setting says so; the rate stays in its range.
    void parallelTextAndSettings()
    {
        settle(ReadAloud::ChapterEnd::Stop, true);
        ReadingChapter chapter = chapterOf(2);
        chapter.verses[0].second = QStringLiteral("In the beginning");
        m_reading->start(chapter, 1);
        m_speaker->finishLast();
        QCOMPARE(m_speaker->spoken, (QStringList{"c1v1", "In the beginning"}));
        QCOMPARE(m_speaker->languages, (QList<QLocale>{kChinese, kEnglish}));
        QCOMPARE(m_reading->currentVerse(), 1);
        m_speaker->finishLast();
        QCOMPARE(m_speaker->spoken.last(), QStringLiteral("c1v2"));
        ReadAloud::Settings settings = m_reading->settings();
        settings.rate = 3.0;
        m_reading->setSettings(settings);
        QCOMPARE(m_speaker->rate, 2.0);
        settings.rate = 0.1;
        m_reading->setSettings(settings);
        QCOMPARE(m_speaker->rate, 0.5);
    }

    void withoutEngineNothingStarts()
    {
        m_speaker->available = false;
        m_reading->start(chapterOf(2), 1);
        QCOMPARE(m_reading->state(), ReadAloud::State::Stopped);
        QVERIFY(m_speaker->spoken.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReadAloud)
#include "tst_read_aloud.moc"
