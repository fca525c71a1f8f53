// SPDX-License-Identifier: GPL-3.0-or-later
// Reading aloud and the parallel column on the reader screen: the 朗读
// button's start point and look, and the second text beside the chapter.

#include "bible_home_page.h"

#include "bible/bible_home_page_state.h"
#include "bible/parallel_column.h"
#include "bible/reader_body.h"
#include "bible/reader_read_aloud.h"
#include "bible/ui_texts.h"
#include "bible/verse_list_view.h"
#include "bible/verse_selection.h"
#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/toast.h"

#include <QShortcut>
#include <QToolButton>

void BibleHomePage::toggleReadAloud()
{
    if (!m_body || !m_readAloudButton->isEnabled())
        return;
    qint64 from = m_body->verseList()->topVerse();
    // The selected verse of the shown chapter, when there is one.
    const QString prefix = QStringLiteral("【") + m_state->shortNameOf(m_state->shownVolumeSN())
                           + QString::number(m_state->shownChapterSN()) + QLatin1Char(':');
    for (const QString &reference : m_state->selectedVerses()) {
        if (reference.startsWith(prefix)) {
            from = VerseSelection::verseNumberOf(reference);
            break;
        }
    }
    if (!m_readAloud->toggle(from)) {
        // Said once; the button stays off for the run.
        const QString missing = UiTexts::text(UiText::ReadAloudMissing, m_state->script());
        Toast::show(missing);
        m_readAloudButton->setEnabled(false);
        m_readAloudButton->setToolTip(missing);
    }
}

void BibleHomePage::loadParallel()
{
    if (!m_body)
        return;
    if (m_parallel->choice().isNone()) {
        showParallel();
        return;
    }
    m_parallel->load(m_state->shownVolumeSN(), m_state->shownChapterSN(), m_state->script());
    // Read while the chapter's own rows were on their way (it was asked for
    // as their load began): the rows take it now.
    if (m_parallel->holds(m_state->shownVolumeSN(), m_state->shownChapterSN(), m_state->script()))
        showParallel();
}

void BibleHomePage::showParallel()
{
    if (!m_body)
        return;
    VerseListView *verses = m_body->verseList();
    const bool shown = m_parallel->holds(m_state->shownVolumeSN(), m_state->shownChapterSN(), m_state->script());
    if (!shown && !verses->verseModel()->secondShown())
        return;
    // The rows grow or shrink: the verse at the top stays there.
    const qint64 top = verses->topVerse();
    verses->verseDelegate()->setSecondSizeOffset(m_parallel->sizeOffset());
    verses->verseDelegate()->clearCache();
    verses->verseModel()->setSecondTexts(shown ? m_parallel->verses() : QStringList(), shown);
    verses->doItemsLayout();
    if (top > 1)
        verses->showVerseAtTop(top);
}

void BibleHomePage::showReadAloudState()
{
    const bool active = m_readAloud->isActive();
    const bool paused = active && m_readAloud->reading()->state() == ReadAloud::State::Paused;
    m_pauseKey->setEnabled(active);
    m_stopKey->setEnabled(active);
    const char16_t glyph = !active ? Icons::kReadAloud : paused ? Icons::kPlay : Icons::kPause;
    // The bar paints its icons anew from this glyph when its colours change.
    m_readAloudButton->setProperty("glyph", int(glyph));
    m_readAloudButton->setIcon(Icons::icon(glyph, appBar()->foreground()));
}
