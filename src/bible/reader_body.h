#pragma once

#include <QWidget>

class BibleHomePageState;
class BookColumn;
class ChapterGrid;
class NameMatcher;
class QLabel;
class QPushButton;
class VerseListView;

// The reader's body: the Old and New Testament columns and the reading pane
// (book name, chapter grid, verses, chapter buttons). It is also the key
// listener that tracks the Control keys, and the pointer region whose enter
// and exit are logged. It draws the state and reports clicks.
class ReaderBody : public QWidget
{
    Q_OBJECT

public:
    ReaderBody(BibleHomePageState *state, const NameMatcher *matcher, QWidget *parent = nullptr);

    void rebuild();

    BookColumn *oldTestament() const { return m_old; }
    BookColumn *newTestament() const { return m_new; }
    ChapterGrid *chapterGrid() const { return m_grid; }
    VerseListView *verseList() const { return m_verses; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QLabel *bookName() const { return m_bookName; }

    static constexpr int kOldTestamentBooks = 39;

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

private:
    void keyEvent(QKeyEvent *event, bool down);

    BibleHomePageState *m_state;
    const NameMatcher *m_matcher;
    BookColumn *m_old;
    BookColumn *m_new;
    QLabel *m_bookName;
    ChapterGrid *m_grid;
    VerseListView *m_verses;
    QPushButton *m_previous;
    QPushButton *m_next;
    quint64 m_bookListVersion = ~quint64(0);
    quint64 m_chapterVersion = ~quint64(0);
};
