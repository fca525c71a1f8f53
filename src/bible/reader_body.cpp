// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_body.h"

#include "bible/reader_accessibility.h"

#include "bible/bible_home_page_state.h"
#include "bible/book_column.h"
#include "bible/chapter_grid.h"
#include "bible/multi_select_keys.h"
#include "bible/ui_texts.h"
#include "bible/reader_keys.h"
#include "bible/verse_list_view.h"
#include "shell/theme.h"
#include "utils/debug_log.h"
#include "utils/text_scale.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Lays out the reader's columns, chapter grid, verse list and step buttons, and keeps them in line
// with the page state. State signals lead to the show methods, which copy the state into the
// widgets; clicks go out as signals and change no place here. Keys arrive from the focused child,
// first updating the multi-select mode and then scrolling or asking for another chapter. The place
// asked for and the chapter shown are separate values in the state: columns, grid and buttons
// follow the first, the verses the second.
constexpr int kBookNamePixels = 15;

bool isControlKey(const QKeyEvent *event)
{
#ifdef Q_OS_MACOS
    // Qt swaps the two on a Mac by default: Key_Control is the Command key there, and Key_Meta the
    // Control key.
    return event->key() == Qt::Key_Meta; // the Control key on a Mac keyboard
#else
    return event->key() == Qt::Key_Control;
#endif
}

// The key's label, as the debug line shows it.
QString keyLabel(const QKeyEvent *event)
{
    if (isControlKey(event)) {
        // X11 tells the two keys apart by keysym (Control_R is 0xffe4).
        return event->nativeVirtualKey() == 0xffe4 ? QStringLiteral("Control Right") : QStringLiteral("Control Left");
    }
    // Named keys give a word such as "Down"; a key without a name falls back to the text it typed.
    const QString name = QKeySequence(event->key()).toString(QKeySequence::PortableText);
    return name.isEmpty() ? event->text() : name;
}

} // namespace

// The child widgets are made without a parent and get one when their layout takes them in. The
// first showBooks() and showChapter() calls fill them from the state as it stands, since the
// signals connected after that report only later changes.
ReaderBody::ReaderBody(BibleHomePageState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_old(new BookColumn(UiTexts::text(UiText::OldTestament, ScriptChoice::kDefault), false))
    , m_new(new BookColumn(UiTexts::text(UiText::NewTestament, ScriptChoice::kDefault), true))
    , m_bookName(new QLabel)
    , m_grid(new ChapterGridArea)
    , m_verses(new VerseListView)
    , m_previous(new StepButton(UiTexts::text(UiText::PreviousChapter, ScriptChoice::kDefault)))
    , m_next(new StepButton(UiTexts::text(UiText::NextChapter, ScriptChoice::kDefault)))
{
    ReaderAccessibility::install();
    setAttribute(Qt::WA_Hover);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 0, 4);
    row->setSpacing(4);
    row->addWidget(m_old);
    row->addWidget(m_new);

    auto *pane = new QWidget;
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(6, 0, 6, 0);
    column->setSpacing(4);
    QFont nameFont = m_bookName->font();
    nameFont.setBold(true);
    m_bookName->setFont(TextScale::sized(nameFont, kBookNamePixels, 1.0));
    Theme::follow(m_bookName, [this] {
        QPalette namePalette = m_bookName->palette();
        namePalette.setColor(QPalette::WindowText, Theme::colors().secondaryText);
        m_bookName->setPalette(namePalette);
    });
    column->addWidget(m_bookName);
    column->addWidget(m_grid);
    column->addWidget(m_verses, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 0);
    buttons->setSpacing(20);
    buttons->addStretch(1);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addWidget(pane, 1);

    connect(m_old, &BookColumn::bookClicked, this, &ReaderBody::bookClicked);
    connect(m_new, &BookColumn::bookClicked, this, &ReaderBody::bookClicked);
    connect(m_grid->grid(), &ChapterGrid::chapterClicked, this, &ReaderBody::chapterClicked);
    // A key that the grid or a column uses does not travel up to keyPressEvent(). These
    // connections still pass it to the mode tracking and the debug line, without running it as a
    // reading key.
    connect(m_grid, &ChapterGridArea::keyPressUsed, this, [this](QKeyEvent *event) { keyEvent(event, true); });
    connect(m_old, &BookColumn::keyPressUsed, this, [this](QKeyEvent *event) { keyEvent(event, true); });
    connect(m_new, &BookColumn::keyPressUsed, this, [this](QKeyEvent *event) { keyEvent(event, true); });
    // setTabOrder() needs both widgets in the same window, so these calls come after the layouts
    // have adopted them.
    setTabOrder(m_old->list(), m_new->list());
    setTabOrder(m_new->list(), m_grid);
    setTabOrder(m_grid, m_verses);
    // The verse list holds the focus for the key listener (see takeFocus);
    // no focus proxy, since Tab would then leave the body from the proxy and
    // never reach the columns and the grid.
    setFocusPolicy(Qt::NoFocus);
    connect(m_previous, &QPushButton::clicked, this, &ReaderBody::previousClicked);
    connect(m_next, &QPushButton::clicked, this, &ReaderBody::nextClicked);
    connect(m_verses, &VerseListView::versePicked, this, [this](int row, bool multi) {
        // As a click, with Ctrl+Space as a click with Control held.
        m_state->setMultiSelectMode(multi);
        Q_EMIT verseClicked(m_verses->verseModel()->item(row).reference);
        m_state->setMultiSelectMode(false);
    });
    connect(m_verses, &VerseListView::verseClicked, this, [this](int row) {
        Q_EMIT verseClicked(m_verses->verseModel()->item(row).reference);
    });

    m_verses->setFontSize(m_state->fontSize());
    showBooks();
    showChapter();
    connect(m_state, &BibleHomePageState::bookListChanged, this, &ReaderBody::showBooks);
    connect(m_state, &BibleHomePageState::placeChanged, this, &ReaderBody::showPlace);
    connect(m_state, &BibleHomePageState::chapterChanged, this, &ReaderBody::showChapter);
    // Only the selected marks are replaced; the rows and the scroll position are left alone.
    connect(m_state, &BibleHomePageState::selectionChanged, this,
            [this] { m_verses->verseModel()->setSelected(m_state->selectedVerses()); });
    connect(m_state, &BibleHomePageState::fontSizeChanged, m_verses, &VerseListView::setFontSize);
    // Book names and chapter numbers grow with the verse text.
    TextScale::follow(this, [this](double factor) {
        m_old->setTextScale(factor);
        m_new->setTextScale(factor);
        m_grid->setTextScale(factor);
        // The size is worked out from the fixed base of 15 pixels and not from the label's current
        // size, so repeated changes of the factor do not add up.
        m_bookName->setFont(TextScale::sized(m_bookName->font(), kBookNamePixels, factor));
        Theme::setLabelText(m_bookName, m_bookName->text());
    });
}

void ReaderBody::setScript(Script script)
{
    m_old->setHeading(UiTexts::text(UiText::OldTestament, script));
    m_new->setHeading(UiTexts::text(UiText::NewTestament, script));
    m_previous->setText(UiTexts::text(UiText::PreviousChapter, script));
    m_next->setText(UiTexts::text(UiText::NextChapter, script));
}

void ReaderBody::showBooks()
{
    const QList<Book> &books = m_state->bookList();
    // Both columns get the whole list and a range of it: entries 0 to 38 go to the old one, 39 up
    // to the end to the new one. Entry numbers therefore stay positions in the whole list. The
    // selection is shown again afterwards, for the new rows.
    m_old->setBooks(books, 0, kOldTestamentBooks);
    m_new->setBooks(books, kOldTestamentBooks, int(books.size()));
    showPlace();
}

void ReaderBody::showPlace()
{
    const BibleHomePageState &s = *m_state;
    // Volumes count from 1 and entries from 0, so volume 40 is entry 39, the first of the new
    // column. Both columns are told, so that the one without the entry can drop its old selection.
    const int entry = int(s.volumeSN() - 1);
    m_old->setSelectedEntry(entry);
    m_new->setSelectedEntry(entry);
    // value() gives an empty book for an entry outside the list, so the name is blank while no
    // books are loaded.
    Theme::setLabelText(m_bookName, s.bookList().value(entry).fullName);

    const qint64 chapters = s.currentChapterCount();
    m_grid->setChapters(int(chapters), int(s.chapterSN()));
    // Only a change of book scrolls the grid to the selected cell from here; stepping within a
    // book skips this. The member starts at 0, below the first volume number, so the first book
    // counts as a change.
    if (m_gridVolume != s.volumeSN()) {
        // Another book whose grid looks the same still starts at its first cell.
        m_gridVolume = s.volumeSN();
        m_grid->revealSelected();
    }

    // Blue while a step leads somewhere in the book, grey at its ends.
    m_previous->setLeads(s.chapterSN() >= 2);
    m_next->setLeads(s.chapterSN() < chapters);
}

void ReaderBody::showChapter()
{
    const BibleHomePageState &s = *m_state;
    // A new chapter keeps the scroll position; only "下一章" scrolls (to the top).
    const int scrolled = m_verses->verticalScrollBar()->value();
    m_verses->resetChapter();
    m_verses->verseModel()->setChapter(s.verseList(), s.titleList(), s.nameSpanList(), s.shortNameOf(s.shownVolumeSN()),
                                       s.shownChapterSN(), s.selectedVerses());
    // The window tells a screen reader which chapter it shows.
    if (QWidget *top = window(); top && top != this) {
        const QString book = s.bookList().value(int(s.shownVolumeSN() - 1)).fullName;
        top->setAccessibleDescription(QStringLiteral("%1 第 %2 章").arg(book).arg(s.shownChapterSN()));
    }
    // Laid out now, so that the scroll position carries over; a list not
    // shown yet has no width to lay out at and does it when it is shown.
    if (!m_verses->isVisible())
        return;
    m_verses->layOutChapter(scrolled);
}

void ReaderBody::takeFocus()
{
    // The list takes the focus in the body's place, as the body's own focus policy is NoFocus.
    m_verses->setFocus();
}

bool ReaderBody::hasReaderFocus() const
{
    return m_verses->hasFocus();
}

ChapterGrid *ReaderBody::chapterGrid() const
{
    return m_grid->grid();
}

void ReaderBody::resizeEvent(QResizeEvent *event)
{
    // The cap follows the body's height, cut to whole pixels: a body 600 high gives the grid at
    // most 240.
    m_grid->setHeightCap(int(height() * kGridHeightShare));
    QWidget::resizeEvent(event);
}

void ReaderBody::keyEvent(QKeyEvent *event, bool down)
{
    using MultiSelectKeys::KeyEventKind;
    // Auto-repeat is tested first, since some platforms send repeated releases as well as presses
    // while a key is held. A held key is thus logged once, and its repeats count neither as a new
    // press nor as a release.
    const KeyEventKind kind = event->isAutoRepeat() ? KeyEventKind::Repeat : down ? KeyEventKind::Down : KeyEventKind::Up;
    if (kind == KeyEventKind::Down)
        DebugLog::line(keyLabel(event));
    m_state->setMultiSelectMode(MultiSelectKeys::next(m_state->multiSelectMode(), kind, isControlKey(event)));
}

void ReaderBody::keyPressEvent(QKeyEvent *event)
{
    // Runs before the reading keys, so the mode follows each press that arrives here, including
    // those that scroll.
    keyEvent(event, true);
    if (readingKey(event)) {
        event->accept();
        return;
    }
    // The base class ignores a key it has no use for, which lets it travel on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}

bool ReaderBody::readingKey(QKeyEvent *event)
{
    using ReaderKeys::Action;
    Action action = ReaderKeys::actionFor(event);
    if (!ReaderKeys::isReadingKey(action))
        return false;
    QScrollBar *bar = m_verses->verticalScrollBar();
    // The two flags say whether the verses are at their top and at their bottom; a chapter that
    // fits without scrolling is at both. The action returned replaces the key's own, so a page key
    // can end in the chapter cases below.
    action = ReaderKeys::pageKeyAt(action, bar->value() <= bar->minimum(), bar->value() >= bar->maximum());
    switch (action) {
    case Action::PreviousChapter:
        // Only asks for the step; the new chapter comes back through the state's signals.
        Q_EMIT previousClicked();
        break;
    case Action::NextChapter:
        Q_EMIT nextClicked();
        break;
    case Action::LineUp:
    case Action::LineDown:
        // In the verses ↑/↓ go verse by verse; elsewhere they scroll a line.
        if (m_verses->hasFocus() && m_verses->stepCurrentVerse(action == Action::LineUp ? -1 : 1))
            break;
        bar->triggerAction(action == Action::LineUp ? QAbstractSlider::SliderSingleStepSub
                                                    : QAbstractSlider::SliderSingleStepAdd);
        break;
    case Action::PageUp:
    case Action::ScreenUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Action::PageDown:
    case Action::ScreenDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Action::Top:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Action::Bottom:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        return false;
    }
    return true;
}

void ReaderBody::keyReleaseEvent(QKeyEvent *event)
{
    // A release only updates the mode; the reading action already ran on the press.
    keyEvent(event, false);
    QWidget::keyReleaseEvent(event);
}

void ReaderBody::enterEvent(QEnterEvent *event)
{
    const QPointF at = event->position();
    DebugLog::line(QStringLiteral("pointer enter (%1, %2)").arg(at.x()).arg(at.y()));
    QWidget::enterEvent(event);
}

void ReaderBody::leaveEvent(QEvent *event)
{
    // A leave event carries no position, so the cursor is asked for it. The point is in the body's
    // own coordinates, as on entering, and can lie outside it, with negative values to the left or
    // above.
    const QPointF at = mapFromGlobal(QCursor::pos());
    DebugLog::line(QStringLiteral("pointer exit (%1, %2)").arg(at.x()).arg(at.y()));
    QWidget::leaveEvent(event);
}
