// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading_plan_drawer.h"

#include "bible/study_texts.h"
#include "shell/action_toast.h"
#include "shell/theme.h"
#include "study/annotation.h"
#include "study/user_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows the running reading plans as cards and lets the reader start, tick off and stop them. The
// store holds the plans and ticks, and the drawer keeps no copy but the plan stopped last: the
// controls write to the store, whose changed signal makes rebuild() draw all cards anew. A closed
// drawer skips that work and catches up in opening(). The portions come separately through
// setPortions(), and until they are there a line of text stands in for the cards.
constexpr int kCatchUpShown = 6;

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

ReadingPlanDrawer::ReadingPlanDrawer(UserStore *store, QWidget *parent)
    : SideDrawer(parent)
    , m_store(store)
    , m_plans(new QWidget)
    , m_plansLayout(new QVBoxLayout(m_plans))
    , m_planBox(new QComboBox)
    , m_startBox(new QDateEdit)
    , m_startButton(new QPushButton)
{
    setObjectName(QStringLiteral("readingPlanDrawer"));
    setPanelWidth(kPanelWidth, 56);
    m_undo = new ActionToast(panel());
    connect(m_undo, &ActionToast::triggered, this, &ReadingPlanDrawer::undoStop);
    QVBoxLayout *column = titledColumn(QString(), &m_title);
    const QFont bold = m_title->font();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_plansLayout->setContentsMargins(0, 0, 0, 0);
    m_plansLayout->setSpacing(10);
    scroll->setWidget(m_plans);
    column->addWidget(scroll, 1);

    m_newPlan = new QLabel;
    m_newPlan->setFont(bold);
    column->addWidget(m_newPlan);
    // The items start without text, and setScript() names them from the kind kept as item data.
    // The start button reads that data too, so the order of the list carries no meaning.
    for (PlanKind kind : {PlanKind::WholeBibleYear, PlanKind::NewTestament90, PlanKind::PsalmsProverbsMonth})
        m_planBox->addItem(QString(), int(kind));
    column->addWidget(m_planBox);
    auto *row = new QHBoxLayout;
    m_from = new QLabel;
    row->addWidget(m_from);
    m_startBox->setCalendarPopup(true);
    m_startBox->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    row->addWidget(m_startBox, 1);
    row->addWidget(m_startButton);
    column->addLayout(row);
    // Only stores the plan; its card appears when the store signals the change. Each click makes a
    // new id, so a plan of a kind already running is added beside it rather than replacing it.
    connect(m_startButton, &QPushButton::clicked, this, [this] {
        PlanRecord plan;
        plan.id = AnnotationText::newId();
        plan.kind = PlanKind(m_planBox->currentData().toInt());
        plan.start = m_startBox->date();
        plan.created = QDateTime::currentMSecsSinceEpoch();
        m_store->putPlan(plan);
    });
    connect(m_store, &UserStore::changed, this, [this] {
        if (isOpen())
            rebuild();
    });
    // Has to come last: it writes to the title, the labels and the plan box made above, and gives
    // them their first text.
    setScript(m_script);
}

void ReadingPlanDrawer::setScript(Script script)
{
    m_script = script;
    m_title->setText(StudyTexts::text(StudyText::TodayReading, script));
    m_newPlan->setText(StudyTexts::text(StudyText::StartNewPlan, script));
    for (int i = 0; i < m_planBox->count(); ++i)
        m_planBox->setItemText(i, StudyTexts::inScript(ReadingPlan::name(PlanKind(m_planBox->itemData(i).toInt())), script));
    m_planBox->setAccessibleName(StudyTexts::text(StudyText::Plan, script));
    m_from->setText(StudyTexts::text(StudyText::From, script));
    m_startBox->setAccessibleName(StudyTexts::text(StudyText::StartDay, script));
    m_startButton->setText(StudyTexts::text(StudyText::Start, script));
    if (isOpen())
        rebuild();
}

void ReadingPlanDrawer::setPortions(const BibleShape &shape, const QHash<int, QList<QList<ChapterRef>>> &portions)
{
    m_shape = shape;
    m_portions = portions;
    if (isOpen())
        rebuild();
}

void ReadingPlanDrawer::opening()
{
    // A start day picked earlier but not used is not kept: each opening offers today again.
    m_startBox->setDate(today());
    rebuild();
}

QString ReadingPlanDrawer::chapterName(const ChapterRef &chapter) const
{
    // Books count from 1 and the list from 0, so book 1 reads books[0]. A number outside the list,
    // as with a shape not yet set, is shown as the number itself.
    const QString book = chapter.book >= 1 && chapter.book <= m_shape.books.size()
        ? m_shape.books[chapter.book - 1].fullName
        : QString::number(chapter.book);
    return QStringLiteral("%1 %2").arg(book).arg(chapter.chapter);
}

void ReadingPlanDrawer::rebuild()
{
    // takeAt() hands over the layout item but not its widget, so both are disposed of. The widget
    // goes by deleteLater() because a rebuild can start from a click on a tick or button inside
    // the very card being removed, which must outlive its own signal. The stretch at the end has
    // no widget.
    while (QLayoutItem *item = m_plansLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const QList<PlanRecord> plans = m_store->plans();
    if (plans.isEmpty()) {
        m_plansLayout->addWidget(plainLabel(StudyTexts::text(StudyText::NoPlans, m_script), m_plans));
    } else if (m_portions.isEmpty()) {
        m_plansLayout->addWidget(plainLabel(StudyTexts::text(StudyText::PreparingPlan, m_script), m_plans));
    } else {
        for (const PlanRecord &plan : plans)
            m_plansLayout->addWidget(planCard(plan));
    }
    m_plansLayout->addStretch(1);
}

// Stopping asks nothing, as removing an annotation does, but offers 撤销 for
// a while: a plan's days of ticked chapters are not lost to one stray click.
void ReadingPlanDrawer::stopWithUndo(const PlanRecord &plan)
{
    m_stopped = plan;
    // The ticks are read before the plan is removed, while the store still has them under its id.
    // There is room for one stopped plan: stopping a second one overwrites the first, which can
    // then no longer be brought back.
    m_stoppedReads = m_store->readChapters(plan.id);
    m_store->removePlan(plan.id);
    m_undo->showMessage(StudyTexts::text(StudyText::PlanStopped, m_script)
                            .arg(StudyTexts::inScript(ReadingPlan::name(plan.kind), m_script)),
                        StudyTexts::text(StudyText::Undo, m_script));
}

void ReadingPlanDrawer::undoStop()
{
    // An empty id means nothing is waiting to be restored. The fields are cleared below, so a
    // second trigger ends here.
    if (m_stopped.id.isEmpty())
        return;
    // The plan returns under its old id, and the ticks follow under that same id, so the card
    // shows the progress it had.
    m_store->putPlan(m_stopped);
    for (const int key : std::as_const(m_stoppedReads))
        m_store->setChapterRead(m_stopped.id, ChapterRef::fromKey(key), true);
    m_stopped = {};
    m_stoppedReads.clear();
}

QWidget *ReadingPlanDrawer::planCard(const PlanRecord &plan)
{
    auto *card = new QFrame(m_plans);
    card->setObjectName(QStringLiteral("planCard"));
    // The #planCard selector keeps the border and background on the frame itself; without it the
    // labels and buttons inside would inherit them.
    card->setStyleSheet(QStringLiteral("#planCard { background: %1; border: 1px solid %2; border-radius: 6px; }")
                            .arg(Theme::colors().base.name(), Theme::colors().hintText.name()));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(4);
    const auto &days = m_portions.value(int(plan.kind));
    const QSet<int> read = m_store->readChapters(plan.id);
    const PlanProgress p = ReadingPlan::progress(days, plan.start, today(), read);

    auto *name = plainLabel(StudyTexts::inScript(ReadingPlan::name(plan.kind), m_script), card);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);
    QString status;
    if (!p.started)
        status = StudyTexts::text(StudyText::StartsOn, m_script).arg(plan.start.toString(Qt::ISODate));
    else if (p.finished)
        status = p.readChapters == p.totalChapters ? StudyTexts::text(StudyText::PlanDone, m_script)
                                                   : StudyTexts::text(StudyText::PlanOver, m_script).arg(p.percent);
    else
        status = StudyTexts::text(StudyText::DayProgress, m_script)
                     .arg(qBound(1, p.day, qMax(1, p.totalDays)))
                     .arg(p.percent);
    layout->addWidget(plainLabel(status, card));

    auto addChapter = [&](const ChapterRef &chapter) {
        auto *row = new QHBoxLayout;
        auto *tick = new QCheckBox(card);
        // Set before toggled is connected, so drawing a chapter already read does not write it to
        // the store again.
        tick->setChecked(read.contains(chapter.key()));
        tick->setAccessibleName(StudyTexts::text(StudyText::ChapterRead, m_script).arg(chapterName(chapter)));
        auto *open = new QToolButton(card);
        open->setText(chapterName(chapter));
        open->setAccessibleName(chapterName(chapter));
        open->setAutoRaise(true);
        open->setStyleSheet(QStringLiteral("QToolButton { color: %1; text-align: left; }").arg(Theme::colors().keyword.name()));
        row->addWidget(tick);
        row->addWidget(open);
        row->addStretch(1);
        layout->addLayout(row);
        // Copied for the lambda, since plan refers to an entry in rebuild()'s local list, which is
        // gone by the time a tick is clicked.
        const QString planId = plan.id;
        connect(tick, &QCheckBox::toggled, this, [this, planId, chapter](bool on) { m_store->setChapterRead(planId, chapter, on); });
        connect(open, &QToolButton::clicked, this, [this, chapter] { Q_EMIT openChapter(chapter); });
    };

    if (p.started && !p.finished) {
        layout->addWidget(plainLabel(StudyTexts::text(p.todayDone ? StudyText::TodayDone : StudyText::TodayPortion, m_script), card));
        for (const ChapterRef &chapter : p.today)
            addChapter(chapter);
    }
    // Stands outside the check above, so a plan past its last day can still offer its unread
    // chapters.
    if (!p.catchUp.isEmpty()) {
        // Gently: what is left, and a few to go on with.
        layout->addWidget(plainLabel(StudyTexts::text(StudyText::CatchUp, m_script).arg(p.daysBehind), card));
        // With 20 chapters left the first six get rows, with four all four do. The heading counts
        // days behind, not chapters, so the two numbers need not match.
        for (qsizetype i = 0; i < p.catchUp.size() && i < kCatchUpShown; ++i)
            addChapter(p.catchUp[i]);
    }
    auto *stop = new QPushButton(StudyTexts::text(StudyText::StopPlan, m_script), card);
    // The lambda owns its copy of the plan, which stopWithUndo() can still name in the toast after
    // the store has removed it.
    connect(stop, &QPushButton::clicked, this, [this, plan] { stopWithUndo(plan); });
    layout->addWidget(stop, 0, Qt::AlignRight);
    return card;
}
