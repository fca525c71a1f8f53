// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reader in a whole program window, over a preference file and a
// database folder of its own: what the reader's screen tests share.

#include "app/home_page.h"
#include "app/my_app.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/reader_body.h"
#include "bible/search_drawer.h"
#include "bible/verse_list_view.h"
#include "test_support.h"

#include <QDir>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ReaderFixture
{
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MyApp> m_app;

    BibleHomePage *reader() const { return m_app->homePage()->reader(); }
    BibleHomePageState *state() const { return reader()->state(); }
    ReaderBody *body() const { return reader()->readerBody(); }
    VerseListView *verses() const { return body()->verseList(); }
    SearchDrawer *drawer() const { return reader()->searchDrawer(); }

    // Each test starts as a first run: new preferences, nothing installed.
    void freshRun()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        usePrivatePreferences(*m_dir);
        QDir(BibleDatabase::databasesPath()).removeRecursively();
    }

    // Closes the window; what it stored reaches the file.
    void closeApp()
    {
        m_app.reset();
        PreferenceStore::instance().waitForSaves();
    }

    // Opens the window and waits for the first chapter's rows.
    void openApp(QSize size = QSize(800, 700))
    {
        m_app = std::make_unique<MyApp>();
        m_app->resize(size);
        m_app->show();
        reader()->start();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        QTRY_VERIFY_WITH_TIMEOUT(body() != nullptr, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(verses()->model()->rowCount() > 0, 30000);
    }

    // Waits for the chapter load that a click or a key started.
    void waitForChapter(qint64 book, qint64 chapter)
    {
        QTRY_VERIFY_WITH_TIMEOUT(state()->shownVolumeSN() == book && state()->shownChapterSN() == chapter, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(verses()->model()->rowCount(), int(state()->verseList().size()), 30000);
    }

    void clickVerse(int row)
    {
        const QModelIndex index = verses()->model()->index(row, 0);
        verses()->scrollTo(index);
        const QRect rect = verses()->verseDelegate()->verseRect(verses()->visualRect(index), index);
        QTest::mouseClick(verses()->viewport(), Qt::LeftButton, {}, rect.center());
    }
};
