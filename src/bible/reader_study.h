// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "study/annotation.h"
#include "study/annotation_json.h"
#include "study/bible_shape.h"
#include "study/reading_plan.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <qcoro/qcorotask.h>

class ActionToast;
class AnnotationBar;
class BibleHomePage;
class BibleHomePageState;
class MyAnnotationsDrawer;
class QKeyEvent;
class QToolButton;
class ReaderAnnotations;
class ReaderBody;
class ReadingPlanDrawer;
class UserStore;
enum class StudyText;

// The reader's own marks on the reader screen: the selection bar over the
// verse list, its keys (B, H, N, Delete) and a verse's menu, the marks drawn
// in the verse rows, 我的标注 (Ctrl+B and a toolbar button) and 今日读经 with
// its toolbar mark. The user store is opened only after the first frame.
class ReaderStudy : public QObject
{
    Q_OBJECT

public:
    ReaderStudy(BibleHomePage *page, BibleHomePageState *state);
    ~ReaderStudy() override;

    // Opens the user store (on its worker), then reads the Bible's shape for
    // the plans and the imports. Once; after the first frame.
    void open(const QString &path);
    bool isOpen() const { return m_store != nullptr; }
    // The reader's body is there: its verse list shows the marks and the bar.
    void attachBody(ReaderBody *body);
    // B, H, N, Delete and Ctrl+B; whether the key was one of them.
    bool handleKey(QKeyEvent *event);

    UserStore *store() const { return m_store; }
    ReaderAnnotations *annotations() const { return m_annotations; }
    AnnotationBar *bar() const { return m_bar; }
    ActionToast *undoToast() const { return m_undo; }
    ActionToast *noticeToast() const { return m_notice; }
    QToolButton *annotationsButton() const { return m_annotationsButton; }
    QToolButton *planButton() const { return m_planButton; }
    bool planMarkShown() const { return m_planMark; }
    MyAnnotationsDrawer *myAnnotations();
    ReadingPlanDrawer *readingPlans();
    // The day counted as today (tests set one).
    void setToday(const QDate &today);

    // The selection bar's actions, on the selected verses (or on the verse
    // whose menu is open).
    void bookmarkSelection();
    void highlightSelection(HighlightColor color);
    void removeHighlightOfSelection();
    void noteOnSelection();
    void openMyAnnotations();
    void openReadingPlans();
    // Shows the verse at the top of the list, marked (to end, within its chapter).
    void goTo(const VerseRef &verse, const VerseRef &end = {});
    // By value: the drawer hands in its own row, which the removal's
    // refresh of the drawer replaces.
    void removeWithUndo(Annotation annotation);

Q_SIGNALS:
    // The Bible's shape is read and the plans' portions made.
    void shapeReady();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<VerseRef> targetVerses() const;
    void showAtTop(const VerseRef &verse, const VerseRef &end);
    void showMarks();
    void showBar();
    void placeBar();
    void showVerseMenu(int row, const QPoint &at);
    void checkChapterRead();
    void updatePlanMark();
    void loadShape();
    // The colour H used last, from an earlier run.
    QCoro::Task<> readLastColor();
    BibleShape shownShape() const;
    void editAnnotation(Annotation annotation);
    void exportAnnotations(bool markdown);
    // Every text in the reader's script (toolbar buttons, bar, drawers).
    void showScript();
    Script script() const;
    QString text(StudyText id) const;
    QString importSummary(const AnnotationJson::Parsed &parsed, const AnnotationJson::Merge &merge) const;
    void importAnnotations();
    void showNotice(const QString &notice);

    BibleHomePage *m_page;
    BibleHomePageState *m_state;
    UserStore *m_store = nullptr;
    ReaderAnnotations *m_annotations = nullptr;
    QPointer<ReaderBody> m_body;
    AnnotationBar *m_bar = nullptr;
    ActionToast *m_undo = nullptr;
    ActionToast *m_notice = nullptr; // the store's notices, until dismissed
    QString m_pendingNotice;         // a notice that came before the body
    QToolButton *m_annotationsButton;
    QToolButton *m_planButton;
    MyAnnotationsDrawer *m_myAnnotations = nullptr;
    ReadingPlanDrawer *m_readingPlans = nullptr;
    BibleShape m_shape; // verse counts, from the shipped asset
    QHash<int, QList<QList<ChapterRef>>> m_portions;
    QList<VerseRef> m_menuVerses; // while a verse's menu is open
    VerseRef m_pendingVerse;      // to bring to the top once its chapter shows
    VerseRef m_pendingEnd;
    QDate m_today;
    bool m_planMark = false;
};
