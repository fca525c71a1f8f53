// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist_view.h"

#include "shell/theme.h"
#include "video/network_image_view.h"
#include "video/playlist_entry.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Shows the playlist as a column of entry widgets that answer to the mouse, the keys and a screen
// reader. setItems() rebuilds the entries only when the items differ, then marks the one being
// played. Two positions are kept apart: m_current is the item being played, m_focusIndex the one
// Tab stop, which the arrows move. A tap, Enter, Space and the accessible press all end in pick(),
// which only emits entryClicked(); the band follows with a later setItems().
const QString kEntriesName = QStringLiteral("playlistEntries");

// An entry as a screen reader hears it: a list item named by its title,
// its summary as the description, selected while it is being played, and
// pressed like a tap.
class PlaylistEntryAccessible : public QAccessibleWidget
{
public:
    explicit PlaylistEntryAccessible(PlaylistEntry *entry)
        : QAccessibleWidget(entry, QAccessible::ListItem)
    {
    }
    PlaylistEntry *entry() const { return static_cast<PlaylistEntry *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return entry()->title();
        if (t == QAccessible::Description)
            return entry()->summary();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Every entry can take the focus by the arrows, though only one is a Tab stop.
        s.focusable = true;
        s.selectable = true;
        s.selected = entry()->isCurrent();
        return s;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            entry()->pick();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Qt asks with the class name, so renaming PlaylistEntry means changing this text.
    if (className == QLatin1String("PlaylistEntry"))
        return new PlaylistEntryAccessible(static_cast<PlaylistEntry *>(object));
    // The list is a plain QWidget, told from others by its object name; a null answer leaves an
    // object to Qt's other factories.
    if (className == QLatin1String("QWidget") && object->objectName() == kEntriesName)
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::List);
    return nullptr;
}

} // namespace

PlaylistEntry::PlaylistEntry(const NewVideoListModel &item, int index, PlaylistView *view, QWidget *parent)
    : QWidget(parent)
    , m_title(item.title.value_or(QString()))
    , m_summary(item.summary.value_or(QString()))
    , m_index(index)
    , m_view(view)
{
    setObjectName(QStringLiteral("playlistEntry"));
    setAccessibleName(m_title);
    setFixedHeight(PlaylistView::kEntryHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    m_cover = new NetworkImageView(this);
    m_cover->setCornerRadius(4);
    // Clicks on the cover go through to the entry, which picks on release.
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cover->setGeometry(10, 8, 100, 50);
    m_cover->setUrl(item.img.value_or(QString()));
}

void PlaylistEntry::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    setProperty("current", current);
    update();
    QAccessible::State changed;
    // The flag says which state changed, not its value; that is read through state(), so m_current
    // has to be set by now.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PlaylistEntry::pick()
{
    Q_EMIT m_view->entryClicked(m_index);
}

void PlaylistEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme::Colors &colors = Theme::colors();
    if (m_current)
        painter.fillRect(rect(), colors.currentItemBand);
    // The text starts at 116, 6 past the cover; in an entry 300 wide it has 174 and is cut with an
    // ellipsis.
    const int left = 10 + 100 + 6;
    const int textWidth = width() - left - 10;
    QFont title = font();
    title.setPixelSize(16);
    painter.setPen(colors.onMedia);
    painter.setFont(title);
    const QFontMetrics titleMetrics(title);
    painter.drawText(QRect(left, 8, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    painter.setFont(font());
    painter.drawText(QRect(left, 8 + titleMetrics.height() + 2, textWidth, fontMetrics().height()),
                     Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(m_summary, Qt::ElideRight, textWidth));
    if (hasFocus()) {
        painter.setPen(QPen(colors.focusRingOnMedia, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void PlaylistEntry::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging out of the entry before letting go picks nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pick();
}

void PlaylistEntry::keyPressEvent(QKeyEvent *event)
{
    // Keypad arrows and Enter carry KeypadModifier and count as plain; with Ctrl, Shift or Alt the
    // key goes to the default branch.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    int target = -1;
    switch (plain ? event->key() : Qt::Key_unknown) {
    case Qt::Key_Up:
        target = m_index - 1;
        break;
    case Qt::Key_Down:
        target = m_index + 1;
        break;
    case Qt::Key_PageUp:
        target = m_index - m_view->entriesPerPage();
        break;
    case Qt::Key_PageDown:
        target = m_index + m_view->entriesPerPage();
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = m_view->count() - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // One pick per press: a held key does not load the item again and again.
        if (!event->isAutoRepeat())
            pick();
        // Accepted for repeats too, so a held key does not travel on to the parent.
        event->accept();
        return;
    default:
        // ←/→, M, Escape...: the screen's.
        QWidget::keyPressEvent(event);
        return;
    }
    // Held to the list: from index 8 of 10 entries, Page Down by 4 asks for 12 and lands on 9.
    m_view->focusEntry(qBound(0, target, m_view->count() - 1));
    event->accept();
}

void PlaylistEntry::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void PlaylistEntry::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

PlaylistView::PlaylistView(QWidget *parent)
    : QScrollArea(parent)
    , m_list(new QWidget)
{
    static bool factoryInstalled = false;
    if (!std::exchange(factoryInstalled, true))
        QAccessible::installFactory(&factory);
    setObjectName(QStringLiteral("playlistView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The entries are the stops; the area and its bar take no focus.
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setAccessibleName(QStringLiteral("滚动条"));
    m_list->setObjectName(kEntriesName);
    m_list->setAccessibleName(QStringLiteral("播放列表"));
    auto *layout = new QVBoxLayout(m_list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Entries go in before this stretch, which keeps a short list at the top.
    layout->addStretch(1);
    setWidget(m_list);
}

QWidget *PlaylistView::entryAt(int index) const
{
    return m_entries.value(index);
}

void PlaylistView::setItems(const QList<NewVideoListModel> &items, qint64 currentIndex)
{
    // A change of the current index alone keeps the entries, with their covers and the focus.
    if (items != m_items || m_entries.size() != items.size()) {
        m_items = items;
        qDeleteAll(m_entries);
        m_entries.clear();
        m_focusIndex = -1;
        // Deleted widgets leave the layout by themselves, so only the stretch remains and i is the
        // right place again.
        auto *layout = static_cast<QVBoxLayout *>(m_list->layout());
        for (int i = 0; i < items.size(); ++i) {
            auto *entry = new PlaylistEntry(items.at(i), i, this, m_list);
            layout->insertWidget(i, entry);
            m_entries.append(entry);
        }
    }
    // An index outside the list, such as -1, leaves no entry marked.
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries.at(i)->setCurrent(i == currentIndex);
    // The stop follows the entry being played unless the keys are on the list.
    PlaylistEntry *focused = m_entries.value(m_focusIndex);
    if (!focused || !focused->hasFocus())
        setTabStop(currentIndex >= 0 && currentIndex < m_entries.size() ? int(currentIndex) : 0);
    if (currentIndex != m_current) {
        m_current = currentIndex;
        revealCurrent();
    }
}

void PlaylistView::setTabStop(int index)
{
    // The old stop gives up its policy first, so two entries are never Tab stops at once.
    if (PlaylistEntry *old = m_entries.value(m_focusIndex); old && m_focusIndex != index)
        old->setFocusPolicy(Qt::NoFocus);
    // On an empty list index 0 becomes -1: no stop.
    m_focusIndex = index < m_entries.size() ? index : -1;
    if (PlaylistEntry *entry = m_entries.value(m_focusIndex))
        entry->setFocusPolicy(Qt::TabFocus);
}

void PlaylistView::focusCurrent()
{
    focusEntry(m_current >= 0 && m_current < m_entries.size() ? int(m_current) : 0);
}

void PlaylistView::focusEntry(int index)
{
    PlaylistEntry *entry = m_entries.value(index);
    if (!entry)
        return;
    // The stop moves along, so Tab out of the list and back returns to this entry until setItems()
    // moves it.
    setTabStop(index);
    entry->setFocus(Qt::OtherFocusReason);
    // At once when laid out, else once the entries have their places.
    ensureWidgetVisible(entry, 0, 0);
    // Looked up again by index, as setItems() may have replaced the entries meanwhile; the focus
    // test keeps a late call from scrolling back after the keys moved on.
    QTimer::singleShot(0, this, [this, index] {
        if (QWidget *e = m_entries.value(index); e && e->hasFocus())
            ensureWidgetVisible(e, 0, 0);
    });
}

int PlaylistView::entriesPerPage() const
{
    // One less than fits, so an entry of the old page stays in sight: a viewport 330 high gives 5
    // - 1 = 4, and a low one still moves by 1.
    return qMax(1, viewport()->height() / kEntryHeight - 1);
}

void PlaylistView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // A scroll asked for while the view was hidden may have run before its layout.
    revealCurrent();
}

void PlaylistView::revealCurrent()
{
    // Once the entries have their places: new entries are laid out later.
    QTimer::singleShot(0, this, [this] {
        // m_current is read when the timer fires, so several waiting calls all reveal the latest
        // item.
        if (QWidget *entry = m_entries.value(m_current))
            ensureWidgetVisible(entry, 0, 0);
    });
}
