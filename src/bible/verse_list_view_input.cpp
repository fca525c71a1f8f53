// SPDX-License-Identifier: GPL-3.0-or-later
// The verse list's keys, focus, pointer, context menu and tooltips.
#include "verse_list_view.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

void VerseListView::keyPressEvent(QKeyEvent *event)
{
    // Moving about by keys shows the frame; a modifier held for a click
    // (Ctrl picks several verses) or a shortcut such as Ctrl+C does not.
    static const QList<int> modifiers = {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_AltGr,
                                         Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_CapsLock};
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!modifiers.contains(event->key()) && !shortcut && !m_keyboardInUse) {
        m_keyboardInUse = true;
        viewport()->update();
    }
    // The current verse is picked by Enter, by Space once ↑/↓ chose it (Space
    // pages the text until then) and by Ctrl+Space for several.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool space = event->key() == Qt::Key_Space;
    if (m_currentVerse >= 0 && m_currentVerse < m_model->rowCount()
        && ((held == Qt::NoModifier && (enter || space)) || (held == Qt::ControlModifier && space))) {
        event->accept();
        Q_EMIT versePicked(m_currentVerse, held == Qt::ControlModifier);
        return;
    }
    // Shift+F10 opens the menu as the menu key does (the window system
    // turns only the latter into a context-menu event).
    if (event->key() == Qt::Key_F10 && held == Qt::ShiftModifier) {
        event->accept();
        requestKeyboardMenu();
        return;
    }
    event->ignore(); // for the reader's key listener
}

bool VerseListView::stepCurrentVerse(int step)
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return false;
    int row = m_currentVerse;
    if (row < 0 || row >= rows) {
        // From the verse at the top of the view.
        // The first ↓ takes the first verse shown whole, the first ↑ the
        // one above it.
        const QModelIndex top = indexAt(QPoint(VerseDelegate::kSidePadding, 1));
        row = top.isValid() ? top.row() : 0;
        const bool cut = top.isValid() && visualRect(top).top() < 0;
        row = step > 0 ? (cut ? row + 1 : row) : (cut ? row : row - 1);
    } else {
        row += step;
    }
    row = qBound(0, row, rows - 1);
    m_currentVerse = row;
    const QModelIndex index = m_model->index(row);
    scrollTo(index, QAbstractItemView::PositionAtTop);
    // The toolkit tells a screen reader of the new current item.
    setCurrentIndex(index);
    viewport()->update();
    return true;
}

void VerseListView::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        m_keyboardInUse = true;
    else if (reason == Qt::MouseFocusReason)
        m_keyboardInUse = false;
    QListView::focusInEvent(event);
    viewport()->update();
}

void VerseListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

int VerseListView::verseRowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return -1;
    return m_delegate->verseRect(visualRect(index), index).contains(pos) ? index.row() : -1;
}

void VerseListView::setHovered(int row)
{
    if (row == m_hovered)
        return;
    const int old = m_hovered;
    m_hovered = row;
    m_delegate->setHoveredRow(row);
    if (old >= 0)
        viewport()->update(visualRect(m_model->index(old)));
    if (row >= 0)
        viewport()->update(visualRect(m_model->index(row)));
}

bool VerseListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // Over a note's mark: the start of the note.
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = verseRowAt(help->pos());
        const QModelIndex index = m_model->index(row);
        int kind = 0;
        const QString name = m_nameToolTip ? nameAt(help->pos(), &kind) : QString();
        const QString nameText = name.isEmpty() ? QString() : m_nameToolTip(name, kind);
        if (row >= 0 && m_delegate->isOnNoteMark(visualRect(index), index, help->pos())) {
            // The reader's own text, shown as typed: escaped inside a rich
            // paragraph (a tooltip renders what looks like markup).
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(m_model->item(row).note.toHtmlEscaped()),
                               viewport());
        } else if (!nameText.isEmpty()) {
            // Over an underlined name: 人名 or 地名 and its verses.
            QToolTip::showText(help->globalPos(), nameText, viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QListView::viewportEvent(event);
}

void VerseListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        const int row = verseRowAt(event->pos());
        if (row >= 0)
            Q_EMIT verseMenuRequested(row, event->globalPos());
    } else {
        requestKeyboardMenu();
    }
    event->accept();
}

void VerseListView::requestKeyboardMenu()
{
    // The verse ↑/↓ chose, or until one is chosen the verse at the top. The
    // menu opens at the start of its text, kept inside the list when the
    // verse has been scrolled out of view.
    QModelIndex index = m_currentVerse >= 0 && m_currentVerse < m_model->rowCount() ? m_model->index(m_currentVerse)
                                                                                     : indexAt(QPoint(VerseDelegate::kSidePadding, 0));
    if (!index.isValid())
        return;
    const QRect verse = m_delegate->verseRect(visualRect(index), index);
    const QRect inside = viewport()->rect().adjusted(0, 0, -1, -1);
    const QPoint at(qBound(inside.left(), verse.left() + VerseDelegate::kSidePadding, inside.right()),
                    qBound(inside.top(), verse.top(), inside.bottom()));
    Q_EMIT verseMenuRequested(index.row(), viewport()->mapToGlobal(at));
}

void VerseListView::mouseMoveEvent(QMouseEvent *event)
{
    m_pointer = event->position().toPoint();
    setHovered(verseRowAt(*m_pointer));
    QListView::mouseMoveEvent(event);
}

void VerseListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // The rows moved under a still pointer (the wheel, the keys, a search
    // result): the shade goes to the row now under it.
    if (m_pointer)
        setHovered(verseRowAt(*m_pointer));
}

void VerseListView::leaveEvent(QEvent *event)
{
    m_pointer.reset();
    setHovered(-1);
    QListView::leaveEvent(event);
}

void VerseListView::mousePressEvent(QMouseEvent *event)
{
    if (m_keyboardInUse) {
        m_keyboardInUse = false;
        viewport()->update();
    }
    m_pressed = event->button() == Qt::LeftButton ? verseRowAt(event->position().toPoint()) : -1;
    event->accept();
}

void VerseListView::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = verseRowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0 && row == m_pressed)
        Q_EMIT verseClicked(row);
    m_pressed = -1;
    event->accept();
}

QString VerseListView::nameAt(const QPoint &pos, int *kind) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    const int name = m_delegate->nameAt(index, visualRect(index), pos);
    if (name < 0)
        return {};
    const VerseListModel::Item &item = m_model->item(index.row());
    if (kind)
        *kind = item.names[name].kind;
    return item.text.mid(item.names[name].start, item.names[name].length);
}

QStringList VerseListView::namesOf(int row) const
{
    QStringList names;
    if (row < 0 || row >= m_model->rowCount())
        return names;
    const VerseListModel::Item &item = m_model->item(row);
    for (const VerseListModel::Name &name : item.names) {
        const QString text = item.text.mid(name.start, name.length);
        if (!names.contains(text))
            names.append(text);
    }
    return names;
}
