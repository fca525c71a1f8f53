// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "shell/side_drawer.h"
#include "study/reading_plan.h"

#include <QDate>
#include <QHash>
#include <QSet>

class ActionToast;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QVBoxLayout;
class UserStore;

// 今日读经: each running plan with its progress ("第 37 天 · 已读 10%"), the
// day's portion (each chapter a row that opens it, with a tick), what is
// left from earlier days to catch up on, and the start of a new plan on a
// day the reader picks.
class ReadingPlanDrawer : public SideDrawer
{
    Q_OBJECT

public:
    ReadingPlanDrawer(UserStore *store, QWidget *parent);

    // The plans' portions, made from the Bible's shape (on a worker).
    void setPortions(const BibleShape &shape, const QHash<int, QList<QList<ChapterRef>>> &portions);
    bool hasPortions() const { return !m_portions.isEmpty(); }
    // The day the drawer counts as today (the clock's, unless a test sets it).
    void setToday(const QDate &today) { m_today = today; }
    QDate today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }
    void rebuild();
    // Shows every text in the reader's script.
    void setScript(Script script);

    QComboBox *planBox() const { return m_planBox; }
    QDateEdit *startBox() const { return m_startBox; }
    QPushButton *startButton() const { return m_startButton; }
    QWidget *plansArea() const { return m_plans; }
    ActionToast *undoToast() const { return m_undo; }

    static constexpr int kPanelWidth = 340;

Q_SIGNALS:
    void openChapter(const ChapterRef &chapter);

protected:
    void opening() override;

private:
    QWidget *planCard(const PlanRecord &plan);
    void stopWithUndo(const PlanRecord &plan);
    void undoStop();
    QString chapterName(const ChapterRef &chapter) const;

    UserStore *m_store;
    BibleShape m_shape;
    QHash<int, QList<QList<ChapterRef>>> m_portions; // PlanKind -> days
    QDate m_today;
    QWidget *m_plans;
    QVBoxLayout *m_plansLayout;
    QComboBox *m_planBox;
    QDateEdit *m_startBox;
    QPushButton *m_startButton;
    QLabel *m_title = nullptr;
    QLabel *m_newPlan = nullptr;
    QLabel *m_from = nullptr;
    Script m_script = ScriptChoice::kDefault;
    ActionToast *m_undo = nullptr;
    PlanRecord m_stopped; // the plan stopped last, with its ticks, for 撤销
    QSet<int> m_stoppedReads;
};
