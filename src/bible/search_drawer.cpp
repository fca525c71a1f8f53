// SPDX-License-Identifier: GPL-3.0-or-later
#include "search_drawer.h"

#include "bible/chip_row.h"

#include "shell/icons.h"
#include "shell/theme.h"
#include "bible/bible_home_page_state.h"
#include "bible/search_results_view.h"
#include "bible/ui_texts.h"
#include "utils/detached_task.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the search panel and ties it to the reader's state in both directions. Typing, chips and
// the check box are passed to the state; its signals come back here and redraw the list, the chip
// texts and the row that offers a typed reference. Result lists are counted as they are published,
// and rebuild() compares that count with the one last drawn, so changes made while the drawer is
// closed cost nothing until opening() runs. Style changes are held back the same way with a stale
// flag.
SearchDrawer::SearchDrawer(BibleHomePageState *state, QWidget *parent)
    : SideDrawer(parent)
    , m_state(state)
    , m_box(new QLineEdit)
    , m_magnifier(new QToolButton)
    , m_hint(new QLabel)
    , m_within(new QCheckBox)
    , m_results(new SearchResultsView)
    , m_scopeBar(new QWidget)
    , m_goToRow(new QPushButton)
    , m_scopes(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("searchDrawer"));
    setAccessibleName(QStringLiteral("搜索"));
    // The toolkit's usual end drawer: 304 wide, leaving at least 56 of the
    // screen beside it.
    setPanelWidth(kPanelWidth, 56);

    panel()->setObjectName(QStringLiteral("searchPanel"));
    // A child widget paints its palette's Window colour only with this set; without it the drawer
    // colour below would not show.
    panel()->setAutoFillBackground(true);
    Theme::follow(panel(), [this] {
        QPalette pal = panel()->palette();
        pal.setColor(QPalette::Window, Theme::colors().drawer);
        panel()->setPalette(pal);
    });
    auto *column = new QVBoxLayout(panel());
    // With 10 on each side, the 304 wide panel leaves 284 for its contents.
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);

    // The search box: white, 200 x 30, rounded, 10 above and below.
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("searchBoxFrame"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedSize(200, 30);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    m_magnifier->setObjectName(QStringLiteral("searchMagnifier"));
    Theme::follow(m_magnifier, [this] { m_magnifier->setIcon(Icons::icon(Icons::kSearch, Theme::colors().accent)); });
    m_magnifier->setIconSize(QSize(20, 20));
    m_magnifier->setAutoRaise(true);
    m_magnifier->setCursor(Qt::PointingHandCursor);
    m_magnifier->setToolTip(UiTexts::text(UiText::Search, ScriptChoice::kDefault));
    m_magnifier->setAccessibleName(UiTexts::text(UiText::Search, ScriptChoice::kDefault));
    row->addWidget(m_magnifier);
    m_box->setPlaceholderText(UiTexts::text(UiText::SearchHint, ScriptChoice::kDefault));
    m_box->setAccessibleName(UiTexts::text(UiText::SearchHint, ScriptChoice::kDefault));
    m_box->setFrame(false);
    row->addWidget(m_box, 1);
    column->addSpacing(10);
    column->addWidget(box, 0, Qt::AlignLeft);
    column->addSpacing(10);

    // How to write several words, while the box is empty.
    m_hint->setObjectName(QStringLiteral("searchSyntaxHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setText(UiTexts::text(UiText::SearchSyntaxHint, ScriptChoice::kDefault));
    QFont small = m_hint->font();
    small.setPixelSize(12);
    m_hint->setFont(small);
    Theme::follow(m_hint, [this] {
        QPalette grey = m_hint->palette();
        grey.setColor(QPalette::WindowText, Theme::colors().drawerHint);
        m_hint->setPalette(grey);
    });
    m_hint->setContentsMargins(2, 0, 0, 6);
    column->addWidget(m_hint);
    // textChanged also fires when the text is set from code, so the hint follows the box however
    // it is filled.
    connect(m_box, &QLineEdit::textChanged, this, [this](const QString &text) { m_hint->setVisible(text.isEmpty()); });

    // Scope chips: each narrows the shown results and tells how many verses
    // it holds. Large counts make them wider than the panel: they wrap.
    auto *scopeColumn = new QVBoxLayout(m_scopeBar);
    scopeColumn->setContentsMargins(0, 0, 0, 6);
    auto *chips = new ChipRow(m_scopeBar);
    chips->setSpacing(4);
    scopeColumn->addWidget(chips);
    for (const SearchScope scope : SearchScopes::kAll) {
        auto *chip = new QPushButton;
        chip->setCheckable(true);
        chip->setChecked(scope == SearchScope::All);
        chip->setCursor(Qt::PointingHandCursor);
        // Tab reaches the chosen scope, the arrows the others, Space picks.
        chip->setFocusPolicy(Qt::TabFocus);
        chip->setObjectName(QStringLiteral("scopeChip"));
        // The scope's number becomes the button's id: idClicked turns it back into a scope, and
        // scopeChip() finds the chip by it.
        m_scopes->addButton(chip, int(scope));
        chips->addChip(chip);
    }
    m_scopeBar->hide();
    // A keyword that reads as a reference offers to go there.
    m_goToRow->setObjectName(QStringLiteral("goToRow"));
    m_goToRow->setFlat(true);
    m_goToRow->setCursor(Qt::PointingHandCursor);
    m_goToRow->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 2px;"));
    m_goToRow->hide();
    column->addWidget(m_goToRow);
    connect(m_goToRow, &QPushButton::clicked, this, &SearchDrawer::goToTyped);
    connect(m_box, &QLineEdit::textChanged, this, &SearchDrawer::showGoToRow);
    // The row names the book, so it depends on the book list as well as on the text; a list that
    // changes after the typing has to refresh it too.
    connect(m_state->goTo(), &ReaderGoTo::booksChanged, this, &SearchDrawer::showGoToRow);
    column->addWidget(m_scopeBar);
    // Shown with the chips: there are results to search within.
    m_within->setObjectName(QStringLiteral("searchWithinResults"));
    m_within->setText(UiTexts::text(UiText::SearchWithinResults, ScriptChoice::kDefault));
    m_within->setFont(small);
    m_within->setCursor(Qt::PointingHandCursor);
    m_within->hide();
    column->addWidget(m_within);
    connect(m_within, &QCheckBox::toggled, m_state, &BibleHomePageState::setSearchWithinResults);
    // The way back from the state to the box. This does not loop: setChecked() with the value the
    // box already has emits no toggled().
    connect(m_state, &BibleHomePageState::searchWithinResultsChanged, this,
            [this] { m_within->setChecked(m_state->searchWithinResults()); });
    // The stretch of 1 gives the list the height the other rows leave over.
    column->addWidget(m_results, 1);
    // idClicked comes from a user's click only, so the setChecked() in showScope() does not set
    // the scope a second time.
    connect(m_scopes, &QButtonGroup::idClicked, this, [this](int id) { m_state->setSearchScope(SearchScope(id)); });
    connect(m_state, &BibleHomePageState::searchScopeChanged, this, &SearchDrawer::showScope);

    connect(m_box, &QLineEdit::returnPressed, this, &SearchDrawer::submit);
    connect(m_magnifier, &QToolButton::clicked, this, &SearchDrawer::submit);
    connect(m_results, &SearchResultsView::resultClicked, this, [this](int row) {
        const auto &item = m_results->resultsModel()->item(row);
        Async::detach(m_state->goToChapter(item.volumeSN, item.chapterSN));
    });
    // Unlike a plain click, which opens the chapter, this goes to a passage that starts and ends
    // at the one verse. The passage list is emptied first, with -1 for no current entry, so that a
    // list left by an earlier typed reference does not stay beside the new place.
    connect(m_results, &SearchResultsView::goToVerseRequested, this, [this](int row) {
        const auto &item = m_results->resultsModel()->item(row);
        const int verse = int(item.verseSN);
        m_state->goTo()->setPassages({}, -1);
        Async::detach(m_state->goToPassage({int(item.volumeSN), int(item.chapterSN), verse, int(item.chapterSN), verse}));
        Q_EMIT goToRequested();
    });
    // (The prefix's tag is no place in the table: it does nothing.)
    connect(m_results, &SearchResultsView::highlightClicked, m_state, &BibleHomePageState::tapHighlight);
    connect(m_state, &BibleHomePageState::searchScrollToTopRequested, this, [this] { m_results->animateToTop(300); });
    // What changed is drawn now while the drawer is open, else when it opens.
    connect(m_state, &BibleHomePageState::searchResultsChanged, this, [this] {
        // Only counted while the drawer is closed: after two searches the count is 2 ahead, and
        // the next rebuild() loads the latest list once.
        ++m_resultsVersion;
        if (isOpen())
            rebuild();
    });
    auto restyle = [this] {
        m_styleStale = true;
        if (isOpen())
            rebuild();
    };
    // A search's new highlights are drawn with its rows, in one change of
    // the list; until then the old rows keep theirs.
    connect(m_state, &BibleHomePageState::highlightsChanged, this, [this, restyle] {
        if (m_state->isSearching())
            m_styleStale = true;
        else
            restyle();
    });
    connect(m_state, &BibleHomePageState::fontSizeChanged, this, restyle);
    // The current volume is part of what the scope and the chip counts are made from. A closed
    // drawer can skip this, since opening() rebuilds.
    connect(m_state, &BibleHomePageState::placeChanged, this, [this] {
        if (isOpen())
            showScope();
    });
}

// Reads the box anew on each call, so it can run after a change of text, books or script alike. A
// text that does not read as a reference hides the row and leaves its old label in place, unseen.
void SearchDrawer::showGoToRow()
{
    const ParsedReference parsed = m_state->goTo()->read(m_box->text());
    m_goToRow->setVisible(parsed.ok());
    if (!parsed.ok())
        return;
    const QString where = ReferenceParser::describe(parsed.passages, m_state->goTo()->books());
    const QString text = (m_script == Script::Traditional ? QStringLiteral("轉到 ") : QStringLiteral("转到 ")) + where;
    // The tool tip keeps the whole text, because the label is cut to 304 - 30 = 274 pixels to stay
    // inside the panel's margins and the row's own padding.
    m_goToRow->setToolTip(text);
    m_goToRow->setText(m_goToRow->fontMetrics().elidedText(text, Qt::ElideRight, kPanelWidth - 30));
}

// Parses the box again instead of keeping what showGoToRow() read, so the row and the jump cannot
// disagree with the text. first() needs a list that is not empty, hence the early return.
void SearchDrawer::goToTyped()
{
    const ParsedReference parsed = m_state->goTo()->read(m_box->text());
    if (!parsed.ok())
        return;
    // Several passages are stored as a list with the first, index 0, as the current one; a single
    // passage needs no list and clears the old one with -1.
    m_state->goTo()->setPassages(parsed.passages.size() > 1 ? parsed.passages : QList<Passage>{},
                                 parsed.passages.size() > 1 ? 0 : -1);
    Async::detach(m_state->goToPassage(parsed.passages.first()));
    Q_EMIT goToRequested();
}

// Catches up on whatever changed while the drawer was closed, then puts the cursor in the box so
// that typing can start at once.
void SearchDrawer::opening()
{
    m_state->goTo()->prepare();
    rebuild();
    m_box->setFocus();
}

// Only starts the search. Its results arrive later through searchResultsChanged, which is what
// redraws the list.
void SearchDrawer::submit()
{
    Async::detach(m_state->search(m_box->text()));
    Q_EMIT submitted(m_box->text());
}

// The section goes to the end of the panel's column, below the list, and the layout makes the
// panel its parent.
void SearchDrawer::addSection(QWidget *section)
{
    panel()->layout()->addWidget(section);
}

// Null for a scope that was given no chip; those in SearchScopes::kAll each have one.
QPushButton *SearchDrawer::scopeChip(SearchScope scope) const
{
    return qobject_cast<QPushButton *>(m_scopes->button(int(scope)));
}

void SearchDrawer::setScript(Script script)
{
    // Set before showGoToRow() is called, which picks its wording by m_script.
    m_script = script;
    m_results->setScript(script);
    showGoToRow();
    m_box->setPlaceholderText(UiTexts::text(UiText::SearchHint, script));
    m_magnifier->setToolTip(UiTexts::text(UiText::Search, script));
    m_hint->setText(UiTexts::text(UiText::SearchSyntaxHint, script));
    m_within->setText(UiTexts::text(UiText::SearchWithinResults, script));
    // The chips take their script from the state, not from the argument: their texts change here
    // only if the state already holds the new script.
    showScope();
}

// Filters the rows and checks the chip on every call, but rewrites the chip texts only when the
// result list, the current volume or the script differs from what they were made from. That spares
// counting the whole verse list again at each change of place within a volume.
void SearchDrawer::showScope()
{
    const qint64 current = m_state->volumeSN();
    const SearchScope chosen = m_state->searchScope();
    m_results->resultsModel()->setScope(chosen, current);
    scopeChip(chosen)->setChecked(true);
    if (m_shownResults == 0)
        return; // no search has ended yet: no chips
    const Labels labels{m_shownResults, current, m_state->script()};
    if (labels == m_labels)
        return;
    m_labels = labels;
    const SearchScopes::Counts counts = SearchScopes::count(m_state->searchVerseList(), current);
    for (const SearchScope scope : SearchScopes::kAll)
        scopeChip(scope)->setText(SearchScopes::chipText(scope, counts.of(scope), labels.script));
    m_scopeBar->show();
    m_within->show();
}

// The order matters: the new rows go in first, since showScope() needs m_shownResults set and
// filters the rows just loaded, and the styles come last, when the rows to measure are known. With
// nothing changed, only the scope is applied again.
void SearchDrawer::rebuild()
{
    if (m_shownResults != m_resultsVersion) {
        m_shownResults = m_resultsVersion;
        m_results->resultsModel()->setResults(m_state->searchVerseList(), m_state->shortNames());
        m_styleStale = true; // the rows are measured anew
    }
    showScope();
    if (m_styleStale) {
        m_styleStale = false;
        m_results->setStyleSource(m_state->fontSize(), &m_state->highlightWords());
    }
}
