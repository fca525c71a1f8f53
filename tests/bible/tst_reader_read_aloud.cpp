// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/reader_read_aloud.h"
#include "shell/toast.h"

#include "fake_speaker.h"
#include "reader_fixture.h"

#include <QSignalSpy>
#include <QScrollBar>
#include <QToolButton>

// Reading aloud in the reader window over the real database, with a speaker
// that speaks nothing: where it starts, the verse marked and kept in view,
// the keys, the step to the next chapter, and the missing engine.
class TestReaderReadAloud : public QObject, public ReaderFixture
{
    Q_OBJECT

private:
    FakeSpeaker *m_speaker = nullptr;

    void useFakeSpeaker(bool available = true)
    {
        reader()->readAloud()->setSpeakerMaker([this, available](QObject *parent) {
            m_speaker = new FakeSpeaker;
            m_speaker->setParent(parent);
            m_speaker->available = available;
            return m_speaker;
        });
    }
    int markedRow() const
    {
        for (int row = 0; row < verses()->model()->rowCount(); ++row) {
            if (verses()->verseModel()->item(row).reading)
                return row;
        }
        return -1;
    }
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

private Q_SLOTS:
    void init()
    {
        freshRun();
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        openApp(QSize(900, 600));
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        body()->takeFocus();
        useFakeSpeaker();
    }
    void cleanup() { closeApp(); }

    // From the first verse on the screen; titles were read before their
    // verse by the rules; the mark follows, and stays in view.
    void readsFromTheScreenAndMarks()
    {
        verses()->showVerseAtTop(10);
        QTRY_COMPARE(verses()->topVerse(), 10);
        reader()->readAloudButton()->click();
        QVERIFY(m_speaker);
        QCOMPARE(reader()->readAloud()->currentVerse(), 10);
        QCOMPARE(markedRow(), 9);
        QVERIFY(!m_speaker->spoken.isEmpty());
        QVERIFY(!m_speaker->spoken.first().contains(QChar(0x3000)));
        for (int i = 0; i < 12; ++i)
            m_speaker->finishLast();
        const int row = markedRow();
        QVERIFY(row > 9);
        const QRect marked = verses()->visualRect(verses()->model()->index(row, 0));
        QVERIFY(verses()->viewport()->rect().intersects(marked));
        // Space pauses and resumes; Escape stops and the mark goes.
        press(Qt::Key_Space);
        QCOMPARE(reader()->readAloud()->reading()->state(), ReadAloud::State::Paused);
        press(Qt::Key_Space);
        QCOMPARE(reader()->readAloud()->reading()->state(), ReadAloud::State::Reading);
        press(Qt::Key_Escape);
        QVERIFY(!reader()->readAloud()->isActive());
        QCOMPARE(markedRow(), -1);
        // Space reads the list again once reading has stopped.
        const int scrolled = verses()->verticalScrollBar()->value();
        press(Qt::Key_Space);
        QVERIFY(verses()->verticalScrollBar()->value() > scrolled);
    }

    // Ctrl+R from the selected verse; at the chapter's end the reader goes
    // on to the next chapter, and reads it from its start.
    void readsOnIntoTheNextChapter()
    {
        clickVerse(int(state()->verseList().size()) - 2);
        const qint64 selected = state()->verseList().at(state()->verseList().size() - 2).verseSN;
        press(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(reader()->readAloud()->currentVerse(), selected);
        m_speaker->finishLast();
        m_speaker->finishLast();
        waitForChapter(1, 2);
        QTRY_COMPARE(reader()->readAloud()->currentVerse(), 1);
        QCOMPARE(reader()->readAloud()->reading()->chapter().chapter, 2);
        QTRY_COMPARE(markedRow(), 0);
        // Going elsewhere stops reading.
        reader()->selectChapter(5);
        waitForChapter(1, 5);
        QTRY_VERIFY(!reader()->readAloud()->isActive());
    }

    void missingEngineSaidOnce()
    {
        useFakeSpeaker(false);
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        reader()->readAloudButton()->click();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), ReaderReadAloud::missingEngineText());
        QVERIFY(!reader()->readAloudButton()->isEnabled());
        press(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(toasts.size(), 1);
        QVERIFY(!reader()->readAloud()->isActive());
    }
};

QTEST_MAIN(TestReaderReadAloud)
#include "tst_reader_read_aloud.moc"
