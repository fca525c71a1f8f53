// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "bible/step_button.h"

#include <QWidget>

class BibleHomePageState;
class BookColumn;
class ChapterGrid;
class ChapterGridArea;
class QLabel;
class VerseListView;

// The reader's body: the Old and New Testament columns and the reading pane
// (book name, chapter grid, verses, chapter buttons). It is also the key
// listener that tracks the Control keys, and the pointer region whose enter
// and exit are logged. It draws the state, following its signals, and
// reports clicks.
//
// Keyboard: Tab goes through the book columns, the chapter grid and the
// verse list, which holds the focus whenever the body asks for it. Keys a column or the grid uses stay there; the reading keys (arrows,
// page keys, Space, Home, End) scroll the verses and step chapters; the rest
// goes on to the page.
class ReaderBody : public QWidget
{
    Q_OBJECT

public:
    explicit ReaderBody(BibleHomePageState *state, QWidget *parent = nullptr);

    // The headings and button texts in the script.
    void setScript(Script script);
    // The key listener asks for the focus: the verse list takes it, and the
    // keys it does not use come back here.
    void takeFocus();
    bool hasReaderFocus() const;

    BookColumn *oldTestament() const { return m_old; }
    BookColumn *newTestament() const { return m_new; }
    ChapterGrid *chapterGrid() const;
    ChapterGridArea *chapterGridArea() const { return m_grid; }
    VerseListView *verseList() const { return m_verses; }
    StepButton *previousButton() const { return m_previous; }
    StepButton *nextButton() const { return m_next; }
    QLabel *bookName() const { return m_bookName; }

    static constexpr int kOldTestamentBooks = 39;
    // The most of the body's height the chapter grid takes; a taller grid
    // scrolls in that box and the verse list keeps the rest.
    static constexpr double kGridHeightShare = 0.4;

Q_SIGNALS:
    void bookClicked(int entry);
    void chapterClicked(int chapter);
    void previousClicked();
    void nextClicked();
    void verseClicked(const QString &reference);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showBooks();
    // The book and chapter asked for: columns, book name, grid, buttons.
    void showPlace();
    // The rows of the shown chapter; the scroll position stays.
    void showChapter();
    void keyEvent(QKeyEvent *event, bool down);
    // Runs a reading key; whether the key was one.
    bool readingKey(QKeyEvent *event);

    BibleHomePageState *m_state;
    BookColumn *m_old;
    BookColumn *m_new;
    QLabel *m_bookName;
    ChapterGridArea *m_grid;
    VerseListView *m_verses;
    StepButton *m_previous;
    StepButton *m_next;
    qint64 m_gridVolume = 0;
};
