// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/parallel_search_panel.h"

#include "bible/parallel_column.h"
#include "bible/ui_texts.h"
#include "utils/detached_task.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Searches the Bible module shown beside the text and lists what it finds. search() keeps the
// keyword and starts searchNow() under a fresh m_generation; that coroutine waits for the column's
// answer and fills the list only if its number is still the current one. Unticking the box or
// leaving the module raises the same counter, so a late answer is dropped. Each list item carries
// its book and chapter, which a click sends out in hitClicked.
constexpr int kBookRole = Qt::UserRole;
constexpr int kChapterRole = Qt::UserRole + 1;
// The hits take at most this share of the drawer; the reader's own results
// keep the rest.
constexpr int kListHeight = 180;

} // namespace

ParallelSearchPanel::ParallelSearchPanel(ParallelColumn *column, QWidget *parent)
    : QWidget(parent)
    , m_column(column)
    , m_toggle(new QCheckBox)
    , m_heading(new QLabel)
    , m_hits(new QListWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);
    QFont small = m_toggle->font();
    small.setPixelSize(13);
    m_toggle->setFont(small);
    m_toggle->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_toggle);
    m_heading->setTextFormat(Qt::PlainText); // a module's own description
    m_heading->setFont(small);
    m_heading->setObjectName(QStringLiteral("settingsLabel"));
    m_heading->hide();
    layout->addWidget(m_heading);
    m_hits->setWordWrap(true);
    m_hits->setMaximumHeight(kListHeight);
    m_hits->setTextElideMode(Qt::ElideNone);
    m_hits->hide();
    layout->addWidget(m_hits);

    connect(m_column, &ParallelColumn::choiceChanged, this, &ParallelSearchPanel::follow);
    // Ticking the box runs the last submitted keyword at once, since search() keeps it even while
    // the box is off.
    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !m_lastKeyword.isEmpty())
            search(m_lastKeyword);
        if (!on) {
            // Without this a search still running would fill and show the list again.
            ++m_generation;
            m_hits->clear();
            m_hits->hide();
            m_heading->hide();
        }
    });
    connect(m_hits, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        Q_EMIT hitClicked(item->data(kBookRole).toLongLong(), item->data(kChapterRole).toLongLong());
    });
    setScript(m_script);
    // choiceChanged reports later changes only, so the choice in force now is applied by hand.
    follow();
}

void ParallelSearchPanel::setScript(Script script)
{
    m_script = script;
    m_toggle->setText(UiTexts::text(UiText::SearchParallel, script));
}

void ParallelSearchPanel::follow()
{
    const bool module = m_column->choice().kind == ParallelChoice::Kind::Module;
    setVisible(module);
    if (!module) {
        ++m_generation;
        m_hits->clear();
    }
}

void ParallelSearchPanel::search(const QString &keyword)
{
    m_lastKeyword = keyword.trimmed();
    if (m_lastKeyword.isEmpty() || !m_toggle->isChecked() || m_column->choice().kind != ParallelChoice::Kind::Module)
        return;
    Async::detach(searchNow(++m_generation, m_lastKeyword));
}

QCoro::Task<> ParallelSearchPanel::searchNow(quint64 generation, QString keyword)
{
    QPointer<ParallelSearchPanel> self(this);
    const QList<ModuleSearchHit> hits = co_await m_column->search(keyword);
    // The panel may be destroyed during the wait; self is tested first because m_generation is
    // itself a member.
    if (!self || generation != m_generation)
        co_return;
    m_hits->clear();
    for (const ModuleSearchHit &hit : hits) {
        auto *item = new QListWidgetItem(QStringLiteral("%1 %2:%3  %4").arg(hit.bookName).arg(hit.chapter).arg(hit.verse).arg(hit.text));
        item->setData(kBookRole, qint64(hit.book));
        item->setData(kChapterRole, qint64(hit.chapter));
        m_hits->addItem(item);
    }
    // The heading shows even for no hits, ending in (0), while the empty list stays hidden.
    m_heading->setText(QStringLiteral("%1 (%2)").arg(m_column->moduleDescription()).arg(hits.size()));
    m_heading->show();
    m_hits->setVisible(!hits.isEmpty());
}
