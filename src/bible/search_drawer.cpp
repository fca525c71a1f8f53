#include "search_drawer.h"

#include "shell/icons.h"
#include "bible/bible_home_page_state.h"
#include "bible/search_results_view.h"
#include "bible/ui_texts.h"
#include "utils/app_config.h"
#include "utils/detached_task.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

SearchDrawer::SearchDrawer(BibleHomePageState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_panel(new QWidget(this))
    , m_box(new QLineEdit)
    , m_magnifier(new QToolButton)
    , m_results(new SearchResultsView)
    , m_scopeBar(new QWidget)
    , m_scopes(new QButtonGroup(this))
    , m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("searchDrawer"));
    hide();

    m_panel->setObjectName(QStringLiteral("searchPanel"));
    m_panel->setAutoFillBackground(true);
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, QColor(0xDD, 0xDD, 0xDD));
    m_panel->setPalette(pal);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);

    // The search box: white, 200 x 30, rounded, 10 above and below.
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("searchBoxFrame"));
    box->setFixedSize(200, 30);
    box->setStyleSheet(QStringLiteral("#searchBoxFrame { background: white; border-radius: 15px; }"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    m_magnifier->setIcon(Icons::icon(Icons::kSearch, AppConfig::mainQColor()));
    m_magnifier->setIconSize(QSize(20, 20));
    m_magnifier->setAutoRaise(true);
    m_magnifier->setCursor(Qt::PointingHandCursor);
    m_magnifier->setToolTip(UiTexts::text(UiText::Search, ScriptChoice::kDefault));
    m_magnifier->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    row->addWidget(m_magnifier);
    m_box->setPlaceholderText(UiTexts::text(UiText::SearchHint, ScriptChoice::kDefault));
    m_box->setFrame(false);
    m_box->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    row->addWidget(m_box, 1);
    column->addSpacing(10);
    column->addWidget(box, 0, Qt::AlignLeft);
    column->addSpacing(10);

    // Scope chips: each narrows the shown results and tells how many verses
    // it holds.
    auto *chips = new QHBoxLayout(m_scopeBar);
    chips->setContentsMargins(0, 0, 0, 6);
    chips->setSpacing(4);
    const QString accent = AppConfig::mainQColor().name();
    for (const SearchScope scope : SearchScopes::kAll) {
        auto *chip = new QPushButton;
        chip->setCheckable(true);
        chip->setChecked(scope == SearchScope::All);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setStyleSheet(QStringLiteral(
            "QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 11px;"
            " padding: 2px 6px; font-size: 12px; } QPushButton:checked { background: %1; color: white; }").arg(accent));
        m_scopes->addButton(chip, int(scope));
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    m_scopeBar->hide();
    column->addWidget(m_scopeBar);
    column->addWidget(m_results, 1);
    connect(m_scopes, &QButtonGroup::idClicked, this, [this](int id) { m_state->setSearchScope(SearchScope(id)); });
    connect(m_state, &BibleHomePageState::searchScopeChanged, this, &SearchDrawer::showScope);

    connect(m_box, &QLineEdit::returnPressed, this, &SearchDrawer::submit);
    connect(m_magnifier, &QToolButton::clicked, this, &SearchDrawer::submit);
    connect(m_results, &SearchResultsView::resultClicked, this, [this](int row) {
        const auto &item = m_results->resultsModel()->item(row);
        Async::detach(m_state->goToChapter(item.volumeSN, item.chapterSN));
    });
    // (The prefix's tag is no place in the table: it does nothing.)
    connect(m_results, &SearchResultsView::highlightClicked, m_state, &BibleHomePageState::tapHighlight);
    connect(m_state, &BibleHomePageState::searchScrollToTopRequested, this, [this] { m_results->animateToTop(300); });
    // What changed is drawn now while the drawer is open, else when it opens.
    connect(m_state, &BibleHomePageState::searchResultsChanged, this, [this] {
        ++m_resultsVersion;
        if (m_open)
            rebuild();
    });
    auto restyle = [this] {
        m_styleStale = true;
        if (m_open)
            rebuild();
    };
    connect(m_state, &BibleHomePageState::highlightsChanged, this, restyle);
    connect(m_state, &BibleHomePageState::fontSizeChanged, this, restyle);
    connect(m_state, &BibleHomePageState::placeChanged, this, [this] {
        if (m_open)
            showScope();
    });

    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { place(v.toDouble()); });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });
}

void SearchDrawer::open()
{
    if (m_open)
        return;
    m_open = true;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    rebuild();
    m_slide->stop();
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(1.0);
    m_slide->start();
    m_box->setFocus();
}

void SearchDrawer::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_slide->stop();
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(0.0);
    m_slide->start();
    Q_EMIT closed();
}

void SearchDrawer::submit()
{
    Async::detach(m_state->search(m_box->text()));
}

QPushButton *SearchDrawer::scopeChip(SearchScope scope) const
{
    return qobject_cast<QPushButton *>(m_scopes->button(int(scope)));
}

void SearchDrawer::setScript(Script script)
{
    m_box->setPlaceholderText(UiTexts::text(UiText::SearchHint, script));
    m_magnifier->setToolTip(UiTexts::text(UiText::Search, script));
    showScope();
}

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
}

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

void SearchDrawer::place(double shown)
{
    m_shown = shown;
    const int width = qMin(kPanelWidth, qMax(0, this->width() - 56));
    m_panel->setGeometry(this->width() - int(width * shown), 0, width, height());
    update();
}

void SearchDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(m_shown);
}

void SearchDrawer::mousePressEvent(QMouseEvent *event)
{
    // A click on the dimmed area closes the drawer.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void SearchDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SearchDrawer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(138 * m_shown))); // black 54 % when open
}
