// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's ways between places: the history of places behind and ahead
// (the toolbar's back and forward, the list behind back) and the go-to field.

#include "bible_home_page.h"

#include "bible/bible_home_page_state.h"
#include "bible/go_to_bar.h"
#include "bible/reader_body.h"
#include "utils/detached_task.h"

#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

// Shows the place history in the toolbar and opens the go-to field, while BibleHomePageState does
// the moving. A pick from the back list calls stepHistory, which starts the state's coroutine and
// returns without waiting for the chapter.
void BibleHomePage::stepHistory(int by)
{
    Async::detach(m_state->stepHistory(by));
}

void BibleHomePage::showHistory()
{
    m_backButton->setVisible(m_state->history().canGoBack());
    m_forwardButton->setVisible(m_state->history().canGoForward());
}

void BibleHomePage::fillBackList()
{
    m_backList->clear();
    const QList<ReadingPosition> places = m_state->history().backList(20);
    for (int i = 0; i < places.size(); ++i) {
        const ReadingPosition &place = places[i];
        const int chapter = int(place.chapterSN);
        const int verse = int(place.verseSN);
        const QString name = m_state->goTo()->describe({int(place.volumeSN), chapter, verse, chapter, verse});
        // Entry i lies i + 1 places back: the first steps by 1, the third by 3. The distance is
        // fixed when the list is filled, so it holds only until the history moves.
        m_backList->addAction(name, this, [this, i] { stepHistory(i + 1); });
    }
}

GoToBar *BibleHomePage::goToBar()
{
    if (!m_goToBar) {
        m_goToBar = new GoToBar(m_state);
        m_bodyColumn->insertWidget(0, m_goToBar);
        // If another widget has taken the focus meanwhile, closing the bar leaves it there.
        connect(m_goToBar, &GoToBar::closed, this, [this](bool hadFocus) {
            if (m_body && (hadFocus || !QApplication::focusWidget()))
                m_body->takeFocus();
        });
    }
    return m_goToBar;
}

void BibleHomePage::openGoTo()
{
    goToBar()->open();
}
