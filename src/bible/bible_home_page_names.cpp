// SPDX-License-Identifier: GPL-3.0-or-later
// Proper names on the reader screen: the tooltip over an underlined name, the
// verse menu's entries for them and the card that tells about one.

#include "bible_home_page.h"

#include "bible/bible_home_page_state.h"
#include "bible/name_card.h"
#include "bible/reader_body.h"
#include "bible/verse_list_view.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"

#include <QApplication>
#include <QMenu>

QString BibleHomePage::nameToolTip(const QString &name, int kind)
{
    const bool hant = m_state->script() == Script::Traditional;
    const std::optional<ReaderNames::Summary> summary = m_state->names()->summary(name);
    if (!summary) {
        m_state->names()->prepare(); // the counts come with the next hover
        return ReaderNames::kindText(kind, hant);
    }
    return (hant ? QStringLiteral("%1 · 見於 %2 節經文") : QStringLiteral("%1 · 见于 %2 节经文"))
        .arg(ReaderNames::kindText(kind, hant))
        .arg(summary->verses);
}

void BibleHomePage::addNameActions(QMenu *menu, int row, const QPoint &globalPos)
{
    if (!m_body)
        return;
    // The name under the pointer, or every name of the verse (the menu key).
    const VerseListView *verses = m_body->verseList();
    const QString under = verses->nameAt(verses->viewport()->mapFromGlobal(globalPos));
    const QStringList names = under.isEmpty() ? verses->namesOf(row) : QStringList{under};
    if (names.isEmpty())
        return;
    menu->addSeparator();
    const bool hant = m_state->script() == Script::Traditional;
    for (const QString &name : names) {
        menu->addAction((hant ? QStringLiteral("關於「%1」") : QStringLiteral("关于「%1」")).arg(name), this,
                        [this, name] { openNameCard(name); });
    }
}

NameCard *BibleHomePage::nameCard()
{
    if (!m_nameCard) {
        m_nameCard = new NameCard(m_state, this);
        m_nameCard->setScript(m_state->script());
        connect(m_nameCard, &NameCard::closed, this, [this] {
            m_state->names()->closeCard();
            if (m_body && (!QApplication::focusWidget() || m_nameCard->isAncestorOf(QApplication::focusWidget())))
                m_body->takeFocus();
        });
    }
    return m_nameCard;
}

void BibleHomePage::openNameCard(const QString &name)
{
    DebugLog::line(QStringLiteral("name card ") + name);
    nameCard()->open();
    Async::detach(m_state->names()->openCard(name));
}
