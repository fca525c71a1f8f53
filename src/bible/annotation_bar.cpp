// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation_bar.h"

#include "shell/theme.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A round swatch of a highlight colour; a ring shows the colour in use.
QIcon swatch(const QColor &color, bool chosen)
{
    QPixmap pixmap(44, 44);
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

QToolButton *textButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

AnnotationBar::AnnotationBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("annotationBar"));
    const Theme::Colors &colors = Theme::colors();
    setStyleSheet(QStringLiteral("#annotationBar { background: %1; border: 1px solid %2; border-radius: 6px; }"
                                 "#annotationBar QToolButton { padding: 2px 6px; color: %3; }"
                                 "#annotationBar QToolButton:checked { background: %4; border-radius: 4px; }")
                      .arg(colors.base.name(), colors.hintText.name(), colors.keyword.name(), colors.chip.name()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    m_bookmark = textButton(QStringLiteral("书签"), this);
    m_bookmark->setCheckable(true);
    layout->addWidget(m_bookmark);
    connect(m_bookmark, &QToolButton::clicked, this, &AnnotationBar::bookmarkClicked);
    for (int i = 0; i < kHighlightColorCount; ++i) {
        const auto color = HighlightColor(i + 1);
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 20));
        button->setIcon(swatch(Theme::colors().highlight[i], false));
        button->setToolTip(AnnotationText::colorName(color));
        button->setAccessibleName(AnnotationText::colorName(color));
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QToolButton::clicked, this, [this, color] { Q_EMIT colorClicked(color); });
        m_colors[i] = button;
        layout->addWidget(button);
    }
    m_note = textButton(QStringLiteral("笔记"), this);
    layout->addWidget(m_note);
    connect(m_note, &QToolButton::clicked, this, &AnnotationBar::noteClicked);
    m_copy = textButton(QStringLiteral("复制"), this);
    layout->addWidget(m_copy);
    connect(m_copy, &QToolButton::clicked, this, &AnnotationBar::copyClicked);
    adjustSize();
}

void AnnotationBar::showState(bool bookmarked, HighlightColor color)
{
    m_bookmark->setChecked(bookmarked);
    for (int i = 0; i < kHighlightColorCount; ++i)
        m_colors[i]->setIcon(swatch(Theme::colors().highlight[i], int(color) == i + 1));
}

NoteDialog::NoteDialog(const QString &reference, const QString &text, bool existing, QWidget *parent)
    : QDialog(parent)
    , m_editor(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("笔记 · ") + reference);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("笔记 · ") + reference, this);
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);
    m_editor->setPlainText(text);
    m_editor->setPlaceholderText(QStringLiteral("写下你的笔记（可用 Markdown）"));
    m_editor->setAccessibleName(QStringLiteral("笔记"));
    // Tab leaves the text for the buttons: the dialog works by keyboard alone.
    m_editor->setTabChangesFocus(true);
    layout->addWidget(m_editor, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    if (existing) {
        QPushButton *remove = buttons->addButton(QStringLiteral("删除"), QDialogButtonBox::DestructiveRole);
        connect(remove, &QPushButton::clicked, this, [this] {
            m_remove = true;
            accept();
        });
    }
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 280);
    m_editor->setFocus();
}

QString NoteDialog::text() const
{
    return m_remove ? QString() : m_editor->toPlainText();
}
