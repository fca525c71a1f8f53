// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_study.h"

#include "bible/annotation_bar.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/labels_dialog.h"
#include "bible/my_annotations_drawer.h"
#include "bible/reader_annotations.h"
#include "bible/reader_body.h"
#include "bible/reader_preferences.h"
#include "bible/reading_plan_drawer.h"
#include "bible/study_texts.h"
#include "bible/verse_list_view.h"
#include "shell/action_toast.h"
#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/theme.h"
#include "shell/toast.h"
#include "study/user_store.h"
#include "utils/detached_task.h"
#include "utils/utils.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QtConcurrent>

#include <utility>

namespace {

// Joins annotations and reading plans to the reader page. open creates the store and attachBody
// brings the verse list; either may come first, so much of the code checks for one or the other.
// Bar, menu and keys act on targetVerses through ReaderAnnotations, and marksChanged then
// refreshes the marks, the bar and the plan button. The drawers are made on first use and are
// given the shape and portions that loadShape reads on a worker. A jump to another chapter waits
// in m_pendingVerse until chapterChanged reports that chapter.
constexpr char16_t kBookmarksGlyph = 0xe431; // collections_bookmark
constexpr char16_t kTodayGlyph = 0xe8df;     // today

// The plan button's icon, with a small dot while today's portion waits.
QIcon planIcon(bool marked, const QColor &foreground)
{
    QIcon base = Icons::icon(kTodayGlyph, foreground);
    if (!marked)
        return base;
    // The dot is painted on a 48 by 48 picture. Its circle spans 30 to 46 across and 2 to 18 down,
    // and the 2-pixel outline adds one pixel on each side, so it stays inside the top right
    // corner.
    QPixmap pixmap = base.pixmap(48, 48);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(0xFF, 0x52, 0x52));
    painter.drawEllipse(QRectF(30, 2, 16, 16));
    // The painter must let go of the pixmap before the icon takes its copy.
    painter.end();
    QIcon icon;
    icon.addPixmap(pixmap);
    return icon;
}

// What the worker hands back in one value. The portions are keyed by the plan kind as an int; each
// entry is a list of days, and each day a list of chapters.
struct ShapeAndPortions
{
    BibleShape shape;
    QHash<int, QList<QList<ChapterRef>>> portions;
};

} // namespace

ReaderStudy::ReaderStudy(BibleHomePage *page, BibleHomePageState *state)
    : QObject(page)
    , m_page(page)
    , m_state(state)
{
    m_annotationsButton = page->appBar()->addIconAction(kBookmarksGlyph, QString());
    m_planButton = page->appBar()->addIconAction(kTodayGlyph, QString());
    connect(m_annotationsButton, &QToolButton::clicked, this, &ReaderStudy::openMyAnnotations);
    connect(m_planButton, &QToolButton::clicked, this, &ReaderStudy::openReadingPlans);
    connect(m_state, &BibleHomePageState::scriptChanged, this, &ReaderStudy::showScript);
    // Gives the buttons their first tooltips and names. It uses both buttons unchecked, so it must
    // come after they are made.
    showScript();
}

Script ReaderStudy::script() const
{
    return m_state->script();
}

QString ReaderStudy::text(StudyText id) const
{
    return StudyTexts::text(id, script());
}

void ReaderStudy::showScript()
{
    m_annotationsButton->setToolTip(text(StudyText::MyAnnotationsShortcut));
    m_annotationsButton->setAccessibleName(text(StudyText::MyAnnotations));
    m_planButton->setToolTip(text(m_planMark ? StudyText::TodayReadingWaiting : StudyText::TodayReading));
    m_planButton->setAccessibleName(text(StudyText::TodayReading));
    // The bar's texts change with the script and so may its width, which is why a visible bar is
    // placed again.
    if (m_bar) {
        m_bar->setScript(script());
        if (m_bar->isVisible())
            placeBar();
    }
    if (m_myAnnotations)
        m_myAnnotations->setScript(script());
    if (m_readingPlans)
        m_readingPlans->setScript(script());
}

ReaderStudy::~ReaderStudy() = default;

void ReaderStudy::open(const QString &path)
{
    // One store serves the object's whole life: a later call does nothing, even with another path.
    if (m_store)
        return;
    m_store = new UserStore(path, this);
    m_annotations = new ReaderAnnotations(m_store, this);
    m_annotations->setShortNames(m_state->shortNames());
    connect(m_store, &UserStore::saveFailed, this, [this](quint64, const QString &message) {
        Toast::show(StudyTexts::messageInScript(message, script()));
    });
    connect(m_store, &UserStore::notice, this, &ReaderStudy::showNotice);
    // The bar and the plan button are refreshed along with the marks, since the bar shows the
    // bookmark and color state of the selected verses.
    connect(m_annotations, &ReaderAnnotations::marksChanged, this, [this] {
        showMarks();
        showBar();
        updatePlanMark();
    });
    connect(m_store, &UserStore::opened, this, &ReaderStudy::loadShape);
    connect(m_annotations, &ReaderAnnotations::lastColorChanged, this, [](HighlightColor color) {
        Async::detach(Utils::spWriteData(ReaderPreferences::kHighlightColor, AnnotationText::colorKey(color)));
    });
    // Opened after the connections are made, so that a signal sent while opening is not lost.
    m_store->open();
    Async::detach(readLastColor());
}

QCoro::Task<> ReaderStudy::readLastColor()
{
    // This object may be destroyed while the preference is being read, so the guard is tested
    // before any member is used.
    QPointer<ReaderStudy> self(this);
    const QVariant stored = co_await Utils::spReadData(ReaderPreferences::kHighlightColor);
    HighlightColor color = HighlightColor::None;
    // A missing or unknown key leaves the last color as it was.
    if (self && self->m_annotations && AnnotationText::colorFromKey(stored.toString(), &color))
        self->m_annotations->restoreLastColor(color);
}

void ReaderStudy::loadShape()
{
    // Verse counts for the plans and for checking imports; names in both
    // scripts for references typed either way.
    Async::onFinished(QtConcurrent::run([] {
        // The worker captures nothing of this object. Its result reaches the members only in the
        // continuation below.
        ShapeAndPortions result;
        result.shape = BibleShape::read(BibleDatabase::assetPath(Script::Simplified));
        const BibleShape other = BibleShape::read(BibleDatabase::assetPath(Script::Traditional));
        // The second script adds its names to the shape already read; the verse counts stay those
        // of the first.
        result.shape.addOtherNames(other);
        // Without a shape there are no portions, and the plan mark and the check for read chapters
        // both stay off while the portions are empty.
        if (!result.shape.isEmpty()) {
            for (PlanKind kind : {PlanKind::WholeBibleYear, PlanKind::NewTestament90, PlanKind::PsalmsProverbsMonth})
                result.portions.insert(int(kind), ReadingPlan::portions(kind, result.shape));
        }
        return result;
    }), this, [this](const ShapeAndPortions &result) {
        m_shape = result.shape;
        m_portions = result.portions;
        if (m_readingPlans)
            m_readingPlans->setPortions(shownShape(), m_portions);
        if (m_myAnnotations)
            m_myAnnotations->setShape(shownShape());
        // Both calls return early or find nothing until the portions are there, so they are made
        // up for here.
        updatePlanMark();
        checkChapterRead();
        Q_EMIT shapeReady();
    });
}

BibleShape ReaderStudy::shownShape() const
{
    // Names as the reader shows them (in its script), counts from the asset.
    BibleShape shape = m_shape;
    const QList<Book> &books = m_state->bookList();
    // The asset's shape may not be loaded yet or may be shorter than the book list. The added
    // entries then carry names but default counts.
    if (shape.books.size() < books.size())
        shape.books.resize(books.size());
    // The two lists are matched by position, so entry i must be the same book in both.
    for (qsizetype i = 0; i < books.size(); ++i) {
        BibleShape::Book &book = shape.books[i];
        // The asset's name is kept as another name before it is overwritten, so that a reference
        // written with it can still be matched.
        if (book.shortName != books[i].shortName && !book.shortName.isEmpty())
            book.otherNames.append(book.shortName);
        book.shortName = books[i].shortName;
        book.fullName = books[i].fullName;
    }
    return shape;
}

void ReaderStudy::attachBody(ReaderBody *body)
{
    m_body = body;
    // The store may have opened before the book list came.
    if (m_annotations)
        m_annotations->setShortNames(m_state->shortNames());
    VerseListView *verses = body->verseList();
    // The verse list is the bar's parent; placeBar and eventFilter rely on this to find the list.
    m_bar = new AnnotationBar(verses);
    m_bar->setScript(script());
    m_bar->hide();
    m_undo = new ActionToast(m_page);
    connect(m_undo, &ActionToast::triggered, this, [this] {
        if (m_annotations)
            m_annotations->undoRemove();
    });
    m_notice = new ActionToast(m_page);
    // A notice that came before this toast existed was kept for now. The exchange empties the
    // pending text as it is passed on.
    if (!m_pendingNotice.isEmpty())
        showNotice(std::exchange(m_pendingNotice, QString()));
    connect(m_bar, &AnnotationBar::bookmarkClicked, this, &ReaderStudy::bookmarkSelection);
    connect(m_bar, &AnnotationBar::colorClicked, this, &ReaderStudy::highlightSelection);
    connect(m_bar, &AnnotationBar::noteClicked, this, &ReaderStudy::noteOnSelection);
    connect(m_bar, &AnnotationBar::copyClicked, m_page, &BibleHomePage::copySelection);
    connect(verses, &VerseListView::verseMenuRequested, this, &ReaderStudy::showVerseMenu);
    connect(m_state, &BibleHomePageState::chapterChanged, this, [this] {
        showMarks();
        // The pending jump is used up only when the chapter asked for is the one shown. The
        // arrival of another chapter leaves it waiting.
        if (m_pendingVerse.isValid() && m_state->shownVolumeSN() == m_pendingVerse.book
            && m_state->shownChapterSN() == m_pendingVerse.chapter) {
            showAtTop(m_pendingVerse, m_pendingEnd);
            m_pendingVerse = {};
        }
        // Put off to the next turn of the event loop, so that the list can lay out the new chapter
        // before the position of its last verse is measured.
        QTimer::singleShot(0, this, &ReaderStudy::checkChapterRead);
    });
    connect(m_state, &BibleHomePageState::bookListChanged, this, [this] {
        if (m_annotations)
            m_annotations->setShortNames(m_state->shortNames());
    });
    connect(m_state, &BibleHomePageState::selectionChanged, this, &ReaderStudy::showBar);
    connect(verses->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReaderStudy::checkChapterRead);
    // The bar lies over the list outside any layout, so a resize of the list has to be watched to
    // move it.
    verses->installEventFilter(this);
    showMarks();
}

bool ReaderStudy::eventFilter(QObject *watched, QEvent *event)
{
    if (m_bar && watched == m_bar->parentWidget() && event->type() == QEvent::Resize && m_bar->isVisible())
        placeBar();
    // The event is passed on, not consumed, so the list still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void ReaderStudy::showMarks()
{
    if (!m_body || !m_annotations)
        return;
    // The shown chapter is set before its marks are read, or the marks of the previous chapter
    // would be taken.
    m_annotations->setShownChapter(int(m_state->shownVolumeSN()), int(m_state->shownChapterSN()));
    QHash<qint64, VerseListModel::Marks> marks;
    const auto shown = m_annotations->shownMarks();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        marks.insert(it.key(), {it->highlight, it->bookmarked, it->note});
    // Handed over even when empty, so that a chapter without marks clears those of the one before.
    m_body->verseList()->setMarks(marks);
}

void ReaderStudy::showBar()
{
    if (!m_bar)
        return;
    // Without annotations the list is empty and the bar is hidden, which is why m_annotations can
    // be used unchecked further down.
    const QList<VerseRef> verses = m_annotations ? m_annotations->versesOf(m_state->selectedVerses()) : QList<VerseRef>();
    if (verses.isEmpty()) {
        m_bar->hide();
        return;
    }
    // The state is set before placing, since the bar's size hint may depend on what it shows.
    m_bar->showState(m_annotations->allBookmarked(verses), m_annotations->sharedColor(verses));
    placeBar();
    m_bar->show();
    m_bar->raise();
}

void ReaderStudy::placeBar()
{
    // Over the top right of the verse list, clear of the scroll bar.
    const QWidget *list = m_bar->parentWidget();
    const QSize size = m_bar->sizeHint();
    // With a list 600 wide and a bar of 300, the bar starts at 600 - 300 - 18 = 282 and leaves 18
    // pixels for the scroll bar. With a list of 200 it shrinks to 192 and starts at 4.
    const int width = qMin(size.width(), list->width() - 8);
    m_bar->setGeometry(qMax(4, list->width() - width - 18), 4, width, size.height());
}

QList<VerseRef> ReaderStudy::targetVerses() const
{
    if (!m_annotations)
        return {};
    // While the verse menu is open its verses come before the selection, so the same slots serve
    // the menu, the bar and the keys.
    if (!m_menuVerses.isEmpty())
        return m_menuVerses;
    return m_annotations->versesOf(m_state->selectedVerses());
}

void ReaderStudy::bookmarkSelection()
{
    if (m_annotations)
        m_annotations->toggleBookmark(targetVerses());
}

void ReaderStudy::highlightSelection(HighlightColor color)
{
    if (m_annotations)
        m_annotations->highlight(targetVerses(), color);
}

void ReaderStudy::removeHighlightOfSelection()
{
    if (m_annotations)
        m_annotations->removeHighlights(targetVerses());
}

void ReaderStudy::noteOnSelection()
{
    // Held in a local list, so the note stays with these verses even if the selection changes
    // while the dialog runs its own event loop. An empty list also covers the case without
    // annotations.
    const QList<VerseRef> verses = targetVerses();
    if (verses.isEmpty())
        return;
    const auto existing = m_annotations->noteOn(verses);
    const BibleShape shape = shownShape();
    NoteDialog dialog(shape.referenceText(verses.first(), verses.last()), existing ? existing->text : QString(),
                      existing.has_value(), script(), m_page->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The id of an existing note makes this a change to that note; an empty id stands for a new
    // one.
    m_annotations->saveNote(verses, dialog.text(), existing ? existing->id : QString());
}

bool ReaderStudy::handleKey(QKeyEvent *event)
{
    // Keys on the number pad carry an extra modifier. It is dropped so that Delete there works
    // like the other one.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_B && modifiers == Qt::ControlModifier) {
        openMyAnnotations();
        return true;
    }
    // Ctrl+B above works without a selection. The plain keys need one, and false tells the caller
    // that the key was not used.
    if (modifiers != Qt::NoModifier || !m_annotations || m_state->selectedVerses().isEmpty())
        return false;
    switch (event->key()) {
    case Qt::Key_B:
        bookmarkSelection();
        return true;
    case Qt::Key_H:
        // The key offers no choice of color, so it takes the one used last.
        highlightSelection(m_annotations->lastColor());
        return true;
    case Qt::Key_N:
        noteOnSelection();
        return true;
    case Qt::Key_Delete:
        removeHighlightOfSelection();
        return true;
    default:
        return false;
    }
}

void ReaderStudy::showVerseMenu(int row, const QPoint &at)
{
    if (!m_annotations || !m_body)
        return;
    const QString reference = m_body->verseList()->verseModel()->item(row).reference;
    // The selection when the verse is in it, that verse alone otherwise.
    m_menuVerses = m_state->selectedVerses().contains(reference) ? m_annotations->versesOf(m_state->selectedVerses())
                                                                  : m_annotations->versesOf({reference});
    QMenu menu(m_page);
    menu.addAction(text(m_annotations->allBookmarked(m_menuVerses) ? StudyText::RemoveBookmark : StudyText::Bookmark),
                   this, &ReaderStudy::bookmarkSelection);
    QMenu *colors = menu.addMenu(text(StudyText::HighlightColors));
    // Colors count from 1 and the theme's array from 0, so color 1 is drawn with highlight[0].
    for (int i = 1; i <= kHighlightColorCount; ++i) {
        const auto color = HighlightColor(i);
        QPixmap dot(16, 16);
        dot.fill(Theme::colors().highlight[i - 1]);
        colors->addAction(QIcon(dot), StudyTexts::inScript(AnnotationText::colorName(color), script()), this,
                          [this, color] { highlightSelection(color); });
    }
    if (m_annotations->sharedColor(m_menuVerses) != HighlightColor::None)
        menu.addAction(text(StudyText::RemoveHighlight), this, &ReaderStudy::removeHighlightOfSelection);
    menu.addAction(text(m_annotations->noteOn(m_menuVerses) ? StudyText::EditNote : StudyText::Note), this,
                   &ReaderStudy::noteOnSelection);
    // Copying works on the page's selection and not on the menu's verses, so it is disabled when
    // nothing is selected.
    menu.addAction(text(StudyText::Copy), m_page, &BibleHomePage::copySelection)
        ->setEnabled(!m_state->selectedVerses().isEmpty());
    m_page->addNameActions(&menu, row, at);
    // exec returns after the chosen action has run, so the slots still find m_menuVerses filled.
    // Clearing it any earlier would send them to the selection, and leaving it filled would tie
    // the bar and the keys to this menu's verses.
    menu.exec(at);
    m_menuVerses.clear();
}

MyAnnotationsDrawer *ReaderStudy::myAnnotations()
{
    // Null until open has made the store. After that the drawer is made once and kept.
    if (!m_myAnnotations && m_store) {
        m_myAnnotations = new MyAnnotationsDrawer(m_store, m_page);
        m_myAnnotations->setScript(script());
        // If the asset is still being read, this shape has the names only, and loadShape sends the
        // full one later.
        m_myAnnotations->setShape(shownShape());
        connect(m_myAnnotations, &MyAnnotationsDrawer::openRequested, this, [this](const Annotation &a) {
            m_myAnnotations->close();
            goTo(a.start, a.end);
        });
        connect(m_myAnnotations, &MyAnnotationsDrawer::editRequested, this, &ReaderStudy::editAnnotation);
        connect(m_myAnnotations, &MyAnnotationsDrawer::removeRequested, this, &ReaderStudy::removeWithUndo);
        connect(m_myAnnotations, &MyAnnotationsDrawer::exportJsonRequested, this, [this] { exportAnnotations(false); });
        connect(m_myAnnotations, &MyAnnotationsDrawer::exportMarkdownRequested, this, [this] { exportAnnotations(true); });
        connect(m_myAnnotations, &MyAnnotationsDrawer::importRequested, this, &ReaderStudy::importAnnotations);
        connect(m_myAnnotations, &MyAnnotationsDrawer::closed, this, [this] {
            if (m_body)
                m_body->takeFocus();
        });
    }
    return m_myAnnotations;
}

ReadingPlanDrawer *ReaderStudy::readingPlans()
{
    if (!m_readingPlans && m_store) {
        m_readingPlans = new ReadingPlanDrawer(m_store, m_page);
        m_readingPlans->setScript(script());
        // An invalid date means that setToday has not been called, and the drawer is then left
        // with its own date.
        if (m_today.isValid())
            m_readingPlans->setToday(m_today);
        // When the portions are not there yet, loadShape hands them to the existing drawer as it
        // finishes.
        if (!m_portions.isEmpty())
            m_readingPlans->setPortions(shownShape(), m_portions);
        connect(m_readingPlans, &ReadingPlanDrawer::openChapter, this, [this](const ChapterRef &chapter) {
            m_readingPlans->close();
            // A plan names whole chapters, so the jump goes to verse 1.
            goTo({chapter.book, chapter.chapter, 1});
        });
        connect(m_readingPlans, &ReadingPlanDrawer::closed, this, [this] {
            if (m_body)
                m_body->takeFocus();
        });
    }
    return m_readingPlans;
}

void ReaderStudy::setToday(const QDate &today)
{
    // Once set to a valid date, this replaces the system's date in updatePlanMark.
    m_today = today;
    if (m_readingPlans)
        m_readingPlans->setToday(today);
    updatePlanMark();
}

void ReaderStudy::openMyAnnotations()
{
    if (MyAnnotationsDrawer *drawer = myAnnotations())
        drawer->open();
}

void ReaderStudy::openReadingPlans()
{
    if (ReadingPlanDrawer *drawer = readingPlans())
        drawer->open();
}

void ReaderStudy::goTo(const VerseRef &verse, const VerseRef &end)
{
    if (!verse.isValid())
        return;
    // The chapter is already on the screen, so the verse is shown at once without waiting for a
    // chapterChanged that may not come.
    if (m_state->shownVolumeSN() == verse.book && m_state->shownChapterSN() == verse.chapter) {
        showAtTop(verse, end);
        return;
    }
    // Stored before the chapter is asked for, because the task starts running at once and may
    // report the chapter before the call returns. A newer jump replaces one still waiting.
    m_pendingVerse = verse;
    m_pendingEnd = end;
    Async::detach(m_state->goToChapter(verse.book, verse.chapter));
}

void ReaderStudy::showAtTop(const VerseRef &verse, const VerseRef &end)
{
    if (!m_body)
        return;
    // From verse 3 to verse 7 of one chapter, 3 to 7 are marked. With an invalid end, or one in
    // another chapter, only verse 3 is.
    const int last = end.isValid() && end.book == verse.book && end.chapter == verse.chapter ? end.verse : verse.verse;
    m_body->verseList()->showVerseAtTop(verse.verse);
    m_body->verseList()->markVerses(verse.verse, last);
}

// What the store says once (a damaged file moved aside and restored, a file
// from a newer version kept read-only) names a file and what became of it:
// more than a toast's moment to read, so it stays until dismissed or for a
// good while.
void ReaderStudy::showNotice(const QString &notice)
{
    // The toast is made by attachBody. Until then one notice is kept, and a later one takes its
    // place.
    if (!m_notice) {
        m_pendingNotice = notice;
        return;
    }
    // Shown for 30000 ms, half a minute, unless dismissed sooner.
    m_notice->showMessage(StudyTexts::messageInScript(notice, script()), text(StudyText::Understood), 30000);
}

void ReaderStudy::removeWithUndo(Annotation annotation)
{
    if (!m_annotations)
        return;
    // The annotation was passed by value, so its kind and verses can still be named in the toast
    // after it is removed from the store.
    m_annotations->remove(annotation.id);
    if (m_undo)
        m_undo->showMessage(text(StudyText::Removed)
                                .arg(StudyTexts::inScript(AnnotationText::kindName(annotation.kind), script()),
                                     shownShape().referenceText(annotation.start, annotation.end)),
                            text(StudyText::Undo));
}

void ReaderStudy::editAnnotation(Annotation annotation)
{
    // A note is edited by its id alone, so no verses are passed when it is saved. A bookmark has
    // its labels edited, and any other kind is left as it is.
    if (annotation.kind == AnnotationKind::Note) {
        NoteDialog dialog(shownShape().referenceText(annotation.start, annotation.end), annotation.text, true, script(),
                          m_page->window());
        if (dialog.exec() == QDialog::Accepted)
            m_annotations->saveNote({}, dialog.text(), annotation.id);
        return;
    }
    if (annotation.kind == AnnotationKind::Bookmark) {
        LabelsDialog dialog(shownShape().referenceText(annotation.start, annotation.end), annotation.labels,
                            m_store->labels(), script(), m_page->window());
        if (dialog.exec() == QDialog::Accepted)
            m_annotations->setLabels(annotation.id, dialog.labels());
    }
}

void ReaderStudy::checkChapterRead()
{
    // A chapter is read once its last verse has been on the screen.
    if (!m_store || !m_body || m_portions.isEmpty() || m_store->plans().isEmpty())
        return;
    VerseListView *verses = m_body->verseList();
    const int rows = verses->verseModel()->rowCount();
    // Rows in a hidden list have not been seen, so they do not count as read.
    if (rows == 0 || !verses->isVisible())
        return;
    const QRect last = verses->visualRect(verses->verseModel()->index(rows - 1));
    // The lower edge of the last verse must lie within the viewport. A verse taller than the
    // viewport therefore counts once its end is reached.
    if (!last.isValid() || last.bottom() > verses->viewport()->height() || last.bottom() < 0)
        return;
    const ChapterRef chapter{int(m_state->shownVolumeSN()), int(m_state->shownChapterSN())};
    for (const PlanRecord &plan : m_store->plans()) {
        // This runs on every scroll step, so a chapter already recorded is passed over and not
        // written again.
        if (m_store->readChapters(plan.id).contains(chapter.key()))
            continue;
        // All days of the plan are looked through, so a chapter read ahead or late counts too. The
        // break ends the search in this plan only, and the next plan is still checked.
        for (const auto &day : m_portions.value(int(plan.kind))) {
            if (day.contains(chapter)) {
                m_store->setChapterRead(plan.id, chapter, true);
                break;
            }
        }
    }
}

void ReaderStudy::updatePlanMark()
{
    bool marked = false;
    if (m_store && !m_portions.isEmpty()) {
        const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
        for (const PlanRecord &plan : m_store->plans()) {
            const PlanProgress p =
                ReadingPlan::progress(m_portions.value(int(plan.kind)), plan.start, today, m_store->readChapters(plan.id));
            // One plan that has started, is not finished and has today's portion open is enough to
            // show the dot.
            if (p.started && !p.finished && !p.todayDone)
                marked = true;
        }
    }
    // The icon is painted again only when the mark changes. A change of script is handled by
    // showScript, which reads m_planMark for the tooltip.
    if (marked == m_planMark)
        return;
    m_planMark = marked;
    m_planButton->setIcon(planIcon(marked, m_page->appBar()->foreground()));
    m_planButton->setToolTip(text(marked ? StudyText::TodayReadingWaiting : StudyText::TodayReading));
}

