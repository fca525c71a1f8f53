// SPDX-License-Identifier: GPL-3.0-or-later
#include "name_card.h"

#include "bible/bible_home_page_state.h"
#include "bible/search_results_view.h"
#include "shell/theme.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"

#include <QLabel>
#include <QVBoxLayout>

// Shows the proper name that the state's names object currently holds, with its facts, numbers and
// verses. showCard() rewrites the whole card on cardChanged and after a change of script, so no
// part is left from an earlier name. A clicked row, or a request to go to its verse, ends in the
// same handler, which asks the state to go there.
NameCard::NameCard(BibleHomePageState *state, QWidget *parent)
    : SideDrawer(parent)
    , m_state(state)
    , m_title(new QLabel)
    , m_facts(new QLabel)
    , m_strongs(new QLabel)
    , m_verses(new SearchResultsView)
{
    setObjectName(QStringLiteral("nameCard"));
    setPanelWidth(kPanelWidth, 56);
    panel()->setObjectName(QStringLiteral("searchPanel"));
    panel()->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(12, 10, 10, 0);
    column->setSpacing(4);
    for (QLabel *label : {m_title, m_facts, m_strongs}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    QFont big = m_title->font();
    big.setPixelSize(22);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setObjectName(QStringLiteral("nameCardTitle"));
    m_facts->setObjectName(QStringLiteral("nameCardFacts"));
    m_strongs->setObjectName(QStringLiteral("nameCardStrongs"));
    m_strongs->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addSpacing(4);
    column->addWidget(m_verses, 1);

    connect(m_state->names(), &ReaderNames::cardChanged, this, &NameCard::showCard);
    connect(m_verses, &SearchResultsView::resultClicked, this, [this](int row) {
        const auto &item = m_verses->resultsModel()->item(row);
        const int chapter = int(item.chapterSN);
        const int verse = int(item.verseSN);
        m_state->goTo()->setPassages({}, -1);
        // A single verse is a passage that ends where it starts: chapter 3, verse 16 goes in as 3,
        // 16, 3, 16. The task is detached because a click handler can't wait for it.
        Async::detach(m_state->goToPassage({int(item.volumeSN), chapter, verse, chapter, verse}));
    });
    connect(m_verses, &SearchResultsView::goToVerseRequested, m_verses, &SearchResultsView::resultClicked);
}

void NameCard::setScript(Script script)
{
    // Stored before showCard(), which picks its wording by it.
    m_script = script;
    m_verses->setScript(script);
    showCard();
}

void NameCard::showCard()
{
    const std::optional<ReaderNames::Card> &card = m_state->names()->card();
    // Without a card the rows are emptied too, or the last name's verses would stay.
    if (!card) {
        m_title->clear();
        m_facts->clear();
        m_strongs->clear();
        m_verses->resultsModel()->setResults({}, {});
        return;
    }
    const bool hant = m_script == Script::Traditional;
    m_title->setText(card->name);
    m_facts->setText((hant ? QStringLiteral("%1 · %2 節經文 · %3 卷書") : QStringLiteral("%1 · %2 节经文 · %3 卷书"))
                         .arg(ReaderNames::kindText(card->kind, hant))
                         .arg(card->verseCount)
                         .arg(card->bookCount));
    m_strongs->setText(card->strongs.isEmpty()
                           ? QString()
                           : (hant ? QStringLiteral("Strong's 編號：") : QStringLiteral("Strong's 编号："))
                               + card->strongs.join(QStringLiteral("、")));
    // Hidden when there are no numbers, so that no empty line takes up room.
    m_strongs->setVisible(!card->strongs.isEmpty());
    // Read from the theme at each showing, so a card shown after a change of scheme has the new
    // colours.
    QPalette pal = m_facts->palette();
    pal.setColor(QPalette::WindowText, Theme::colors().secondaryText);
    m_facts->setPalette(pal);
    m_strongs->setPalette(pal);
    Highlight mark;
    mark.color = Theme::colors().keyword;
    mark.fontSize = m_state->fontSize();
    // Handed to the view by address below, so it is a member: a local table would be gone once
    // this returns.
    m_marks = {{card->name, mark}};
    m_verses->resultsModel()->setResults(card->verses, m_state->shortNames());
    m_verses->setStyleSource(m_state->fontSize(), &m_marks);
    m_verses->scrollToTop();
}
