// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation_bar.h"

#include "bible/study_texts.h"
#include "shell/theme.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// A round swatch of a highlight colour; a ring shows the colour in use.
QIcon swatch(const QColor &color, bool chosen)
{
    // Painted at 44 pixels and shown at the 20-pixel icon size the bar sets, so it is scaled down.
    // The circle spans 4 to 40; the 5-pixel ring is centred on that edge and reaches 1.5 to 42.5,
    // so it is not clipped.
    QPixmap pixmap(44, 44);
    // A new pixmap holds undefined pixels; the corners outside the circle must be cleared.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(QPen(chosen ? Theme::colors().accent : QColor(0x80, 0x80, 0x80, 120), chosen ? 5 : 2));
    painter.drawEllipse(QRectF(4, 4, 36, 36));
    QIcon icon;
    icon.addPixmap(pixmap);
    return icon;
}

// The button has no text yet: setScript fills it in.
QToolButton *textButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Reached by Tab but not by a click, so clicking the bar leaves the keyboard focus where it
    // was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

AnnotationBar::AnnotationBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("annotationBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    m_bookmark = textButton(this);
    // A click flips the check mark by itself before the signal goes out; showState then sets it to
    // the state it is given.
    m_bookmark->setCheckable(true);
    layout->addWidget(m_bookmark);
    connect(m_bookmark, &QToolButton::clicked, this, &AnnotationBar::bookmarkClicked);
    for (int i = 0; i < kHighlightColorCount; ++i) {
        // Colours count from 1 and the array from 0: index 0 is colour 1, and colorButton
        // subtracts the 1 again.
        const auto color = HighlightColor(i + 1);
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 20));
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QToolButton::clicked, this, [this, color] { Q_EMIT colorClicked(color); });
        m_colors[i] = button;
        layout->addWidget(button);
    }
    m_note = textButton(this);
    layout->addWidget(m_note);
    connect(m_note, &QToolButton::clicked, this, &AnnotationBar::noteClicked);
    m_copy = textButton(this);
    layout->addWidget(m_copy);
    connect(m_copy, &QToolButton::clicked, this, &AnnotationBar::copyClicked);
    // Must come after all the buttons are made, since it writes to every one of them.
    setScript(ScriptChoice::kDefault);
    // Built once with the reader, the bar wears the scheme on screen and
    // takes the next one's colours when it changes.
    Theme::follow(this, [this] {
        const Theme::Colors &colors = Theme::colors();
        setStyleSheet(QStringLiteral("#annotationBar { background: %1; border: 1px solid %2; border-radius: 6px; }"
                                     "#annotationBar QToolButton { padding: 2px 6px; color: %3; }"
                                     "#annotationBar QToolButton:checked { background: %4; border-radius: 4px; }")
                          .arg(colors.base.name(), colors.hintText.name(), colors.keyword.name(), colors.chip.name()));
        // The swatches are painted pixmaps that a style sheet cannot recolour, so they are drawn
        // again, with the bookmark state and the colour last shown.
        showState(m_bookmark->isChecked(), m_shownColor);
    });
}

void AnnotationBar::setScript(Script script)
{
    const std::pair<QToolButton *, StudyText> texts[] = {
        {m_bookmark, StudyText::Bookmark}, {m_note, StudyText::Note}, {m_copy, StudyText::Copy}};
    for (const auto &[button, id] : texts) {
        button->setText(StudyTexts::text(id, script));
        button->setAccessibleName(button->text());
    }
    // The swatches carry no text, so the colour's name goes to the tooltip and to screen readers.
    for (int i = 0; i < kHighlightColorCount; ++i) {
        const QString name = StudyTexts::inScript(AnnotationText::colorName(HighlightColor(i + 1)), script);
        m_colors[i]->setToolTip(name);
        m_colors[i]->setAccessibleName(name);
    }
}

void AnnotationBar::showState(bool bookmarked, HighlightColor color)
{
    // setChecked does not emit clicked, so showing a state is never reported as the user's choice.
    m_bookmark->setChecked(bookmarked);
    // Kept for the repaint when the theme changes.
    m_shownColor = color;
    // At most one swatch gets the ring: colour value 3 marks index 2, and a value outside 1 to
    // kHighlightColorCount marks none.
    for (int i = 0; i < kHighlightColorCount; ++i)
        m_colors[i]->setIcon(swatch(Theme::colors().highlight[i], int(color) == i + 1));
}

NoteDialog::NoteDialog(const QString &reference, const QString &text, bool existing, Script script, QWidget *parent)
    : QDialog(parent)
    , m_editor(new QPlainTextEdit(this))
{
    auto t = [script](StudyText id) { return StudyTexts::text(id, script); };
    setWindowTitle(t(StudyText::NoteTitle).arg(reference));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(t(StudyText::NoteTitle).arg(reference), this);
    // Keeps the label from reading the reference as rich text.
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);
    m_editor->setPlainText(text);
    m_editor->setPlaceholderText(t(StudyText::NoteHint));
    m_editor->setAccessibleName(t(StudyText::Note));
    // Tab leaves the text for the buttons: the dialog works by keyboard alone.
    m_editor->setTabChangesFocus(true);
    layout->addWidget(m_editor, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(t(StudyText::Save), QDialogButtonBox::AcceptRole);
    buttons->addButton(t(StudyText::Cancel), QDialogButtonBox::RejectRole);
    if (existing) {
        // The destructive role triggers neither accepted nor rejected of the button box, so this
        // button needs a connection of its own.
        QPushButton *remove = buttons->addButton(t(StudyText::Remove), QDialogButtonBox::DestructiveRole);
        connect(remove, &QPushButton::clicked, this, [this] {
            // Set before accept, whose signals may lead a listener to call text at once.
            m_remove = true;
            accept();
        });
    }
    save->setDefault(true);
    // Enter makes a new line in the note; Ctrl+Enter saves it, as in other
    // editors of many lines.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QDialog::accept);
    save->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 280);
    m_editor->setFocus();
}

// Empty after a removal, whatever the editor still holds, so removing looks the same as saving an
// emptied note; removeAsked tells them apart. After a cancel it still returns the edited text, so
// check the dialog's result first.
QString NoteDialog::text() const
{
    return m_remove ? QString() : m_editor->toPlainText();
}
