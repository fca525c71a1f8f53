// SPDX-License-Identifier: GPL-3.0-or-later
#include "go_to_bar.h"

#include "bible/bible_home_page_state.h"
#include "shell/icons.h"
#include "shell/theme.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns a reference typed in a strip into a jump to a passage. A change of the text or of the
// books refreshes the preview line; Enter reads the text again, hands a list of several passages
// to the state's go-to object and starts the jump. That object holds the list and the current
// index, and its change signal rebuilds the chips. Chips and Alt+Page keys both go through step,
// which sets the new index there. Escape and the close button clear the list as they hide the
// strip.
QString placeholder(Script script)
{
    return script == Script::Traditional ? QStringLiteral("輸入出處，如 約3:16、詩23、John 3:16")
                                         : QStringLiteral("输入出处，如 约3:16、诗23、John 3:16");
}

} // namespace

GoToBar::GoToBar(BibleHomePageState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_field(new QLineEdit)
    , m_closeButton(new QToolButton)
    , m_preview(new QLabel)
    , m_chips(new QWidget)
    , m_chipArea(new QScrollArea)
    , m_chipLayout(new QHBoxLayout(m_chips))
{
    setObjectName(QStringLiteral("goToBar"));
    setAutoFillBackground(true);
    // The chips take the search drawer's chip look from the sheet.
    Theme::wearStyleSheet(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_field->setObjectName(QStringLiteral("goToField"));
    m_field->setClearButtonEnabled(true);
    // The whole text is parsed again at every change, so its length is bounded.
    m_field->setMaxLength(1000);
    row->addWidget(m_field, 1);
    Theme::follow(m_closeButton, [this] { m_closeButton->setIcon(Icons::icon(Icons::kClose, Theme::colors().secondaryText)); });
    m_closeButton->setAutoRaise(true);
    // Without focus of its own, the button leaves the keyboard in the field when clicked, so
    // closed() still reports that the strip had it.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_closeButton);
    column->addLayout(row);

    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setObjectName(QStringLiteral("goToPreview"));
    // One line however long the text: the answer is elided by the width.
    m_preview->setMinimumWidth(1);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_preview);

    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    m_chipLayout->setSpacing(4);
    // The stretch stays last: showChips inserts chip i at position i, before it, which keeps the
    // chips packed to the left.
    m_chipLayout->addStretch(1);
    QScrollArea *chipArea = m_chipArea;
    chipArea->setWidget(m_chips);
    chipArea->setWidgetResizable(true);
    chipArea->setFrameShape(QFrame::NoFrame);
    chipArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipArea->setFixedHeight(30);
    chipArea->viewport()->setAutoFillBackground(false);
    m_chips->setAutoFillBackground(false);
    chipArea->hide();
    column->addWidget(chipArea);

    connect(m_field, &QLineEdit::textChanged, this, &GoToBar::showPreview);
    connect(m_field, &QLineEdit::returnPressed, this, &GoToBar::submit);
    connect(m_closeButton, &QToolButton::clicked, this, &GoToBar::close);
    connect(m_state->goTo(), &ReaderGoTo::booksChanged, this, &GoToBar::showPreview);
    connect(m_state->goTo(), &ReaderGoTo::passagesChanged, this, &GoToBar::showChips);
    // Fills in the texts that depend on the script and runs showPreview and showChips once, so the
    // widgets they touch must be set up by here.
    setScript(m_state->script());
    hide();
}

void GoToBar::setScript(Script script)
{
    m_script = script;
    m_field->setPlaceholderText(placeholder(script));
    m_closeButton->setToolTip(script == Script::Traditional ? QStringLiteral("關閉") : QStringLiteral("关闭"));
    showPreview();
    showChips();
}

QWidget *GoToBar::chipRow() const
{
    // The scroll area is what showChips shows and hides, so it stands for the row rather than the
    // widget inside it.
    return m_chipArea;
}

void GoToBar::open()
{
    // The colour is taken afresh at each opening, so a theme changed since the last one shows.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::colors().drawer);
    setPalette(pal);
    m_state->goTo()->prepare();
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void GoToBar::close()
{
    // Closing a hidden strip must neither clear the passages nor emit closed() a second time.
    if (isHidden())
        return;
    // An empty list with index -1 stands for no list to step through.
    m_state->goTo()->setPassages({}, -1);
    hideStrip();
}

void GoToBar::hideStrip()
{
    const QWidget *focused = QApplication::focusWidget();
    // Read before hide(), since hiding a widget takes the keyboard focus away from it and its
    // children.
    const bool hadFocus = focused && isAncestorOf(focused);
    hide();
    Q_EMIT closed(hadFocus);
}

void GoToBar::showPreview()
{
    const QString text = m_state->goTo()->preview(m_field->text());
    // An empty preview is no problem, so a blank field does not turn to the warning colour.
    const bool problem = !text.isEmpty() && !m_state->goTo()->read(m_field->text()).ok();
    m_preview->setProperty("problem", problem);
    QPalette pal = m_preview->palette();
    pal.setColor(QPalette::WindowText, problem ? Theme::colors().warning : Theme::colors().secondaryText);
    m_preview->setPalette(pal);
    const QString shown = text.isEmpty() ? QString() : (problem ? text : QStringLiteral("→ ") + text);
    m_preview->setToolTip(shown);
    // The text is cut to the label's present width, with 40 pixels as the least, for a label that
    // has hardly any width yet; the tooltip keeps it whole.
    m_preview->setText(m_preview->fontMetrics().elidedText(shown, Qt::ElideRight, qMax(40, m_preview->width())));
}

bool GoToBar::submit()
{
    const ParsedReference parsed = m_state->goTo()->read(m_field->text());
    if (!parsed.ok()) {
        showPreview();
        return false;
    }
    DebugLog::line(QStringLiteral("go to ") + m_state->goTo()->describe(parsed.passages.first()));
    // Three passages are stored with index 0 and give three chips with the first one checked; a
    // single passage stores an empty list with index -1, which also drops the list of an earlier
    // entry.
    m_state->goTo()->setPassages(parsed.passages.size() > 1 ? parsed.passages : QList<Passage>{},
                                 parsed.passages.size() > 1 ? 0 : -1);
    Async::detach(m_state->goToPassage(parsed.passages.first()));
    // A list keeps the strip open so that its chips can be used. The single passage goes straight
    // to hideStrip, as the passages were already cleared above.
    if (parsed.passages.size() == 1)
        hideStrip();
    return true;
}

void GoToBar::step(int index)
{
    // A copy, because setPassages below replaces the list this one comes from, and the passage is
    // still read from it afterwards.
    const QList<Passage> passages = m_state->goTo()->passages();
    // Callers pass current plus or minus one unchecked. With no list, current is -1 and the keys
    // ask for 0 or -2; both end here, as does a step past either end.
    if (index < 0 || index >= passages.size())
        return;
    m_state->goTo()->setPassages(passages, index);
    Async::detach(m_state->goToPassage(passages[index]));
}

void GoToBar::showChips()
{
    const QList<Passage> &passages = m_state->goTo()->passages();
    const int current = m_state->goTo()->current();
    qDeleteAll(m_chipButtons);
    m_chipButtons.clear();
    for (int i = 0; i < passages.size(); ++i) {
        auto *chip = new QPushButton(m_state->goTo()->describe(passages[i]));
        chip->setObjectName(QStringLiteral("scopeChip"));
        chip->setCheckable(true);
        chip->setChecked(i == current);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, i] { step(i); });
        m_chipLayout->insertWidget(i, chip);
        m_chipButtons.append(chip);
    }
    m_chipArea->setVisible(!passages.isEmpty());
}

void GoToBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    // Alt+Page keys step through a list without leaving the field.
    const int current = m_state->goTo()->current();
    // The modifiers are compared as a whole, so Ctrl+Alt+PageDown is not taken here and goes on to
    // the base class.
    if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_PageDown) {
        step(current + 1);
        return;
    }
    if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_PageUp) {
        step(current - 1);
        return;
    }
    QWidget::keyPressEvent(event);
}
