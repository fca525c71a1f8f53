// SPDX-License-Identifier: GPL-3.0-or-later
#include "book_column.h"

#include "shell/theme.h"
#include "utils/text_scale.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// An entry's box and its two lines at the default text size; they grow with
// the window's text scale (as does the column's width), the spacing does not.
constexpr int kEntryHeight = 40;
constexpr int kEntrySpacing = 4;
constexpr int kShortNameTop = 2;
constexpr int kShortNameHeight = 20;
constexpr int kFullNameTop = 21;
constexpr int kFullNameHeight = 16;
constexpr int kFullNamePixels = 11;
constexpr int kHeadingPixels = 16;
} // namespace

class BookColumn::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    struct Entry
    {
        int index = 0; // place in the whole book list
        QString shortName;
        QString fullName;
    };

    // Takes the half-open range from first to end, cut off at the list's size: 39 to 66 of 66
    // books gives 27 entries, and row 0 has index 39. first must not be negative. selectedEntry
    // survives the reset, so the highlight returns if its book is in the new slice.
    void setBooks(const QList<Book> &books, int first, int end)
    {
        beginResetModel();
        m_entries.clear();
        for (int i = first; i < end && i < books.size(); ++i)
            m_entries.append({i, books[i].shortName, books[i].fullName});
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Entry &e = m_entries[index.row()];
        if (role == Qt::DisplayRole)
            return e.shortName;
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return e.fullName;
        if (role == Qt::UserRole)
            return e.index;
        return {};
    }
    const Entry &entry(int row) const { return m_entries[row]; }

    // Whole-list index of the highlighted book; -1 matches no entry. Writing it notifies no view,
    // so the writer must ask for the repaint.
    int selectedEntry = -1;

private:
    QList<Entry> m_entries;
};

class BookColumn::Delegate : public QStyledItemDelegate
{
public:
    Delegate(bool newTestament, QObject *parent)
        : QStyledItemDelegate(parent), m_newTestament(newTestament) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), TextScale::pixels(kEntryHeight, factor) + kEntrySpacing);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *model = static_cast<const Model *>(index.model());
        const Model::Entry &entry = model->entry(index.row());
        const bool selected = entry.index == model->selectedEntry;
        const QRect box(option.rect.left(), option.rect.top(), option.rect.width(), TextScale::pixels(kEntryHeight, factor));
        painter->save();
        const Theme::Colors &colors = Theme::colors();
        const QColor base = m_newTestament ? colors.newTestament : colors.oldTestament;
        const QColor fill = m_newTestament ? colors.newTestamentSelected : colors.oldTestamentSelected;
        painter->fillRect(box, selected ? fill : colors.base);
        painter->setPen(QPen(selected ? fill : base, 1));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(selected ? colors.selectedBookText : base);
        painter->setFont(Theme::fontForText(TextScale::grown(option.font, factor), entry.shortName));
        const QRect top(box.left() + 2, box.top() + TextScale::pixels(kShortNameTop, factor), box.width() - 4,
                        TextScale::pixels(kShortNameHeight, factor));
        painter->drawText(top, Qt::AlignCenter, entry.shortName);
        const QFont fullFont = TextScale::sized(option.font, kFullNamePixels, factor);
        const QRect bottom(box.left() + 2, box.top() + TextScale::pixels(kFullNameTop, factor), box.width() - 4,
                           TextScale::pixels(kFullNameHeight, factor));
        const QString fullName = QFontMetrics(Theme::fontForText(fullFont, entry.fullName))
                                     .elidedText(entry.fullName, Qt::ElideRight, bottom.width());
        painter->setFont(Theme::fontForText(fullFont, fullName));
        painter->drawText(bottom, Qt::AlignCenter, fullName);
        if (option.state & QStyle::State_HasFocus) {
            // The keyboard's place: a ring inside the border in the focus
            // colour, or in the selected text's colour on a selected fill
            // that the focus colour does not stand out from.
            const bool ringShows = !selected || Theme::contrast(colors.focusRing, fill) >= 3.0;
            painter->setPen(QPen(ringShows ? colors.focusRing : colors.selectedBookText, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(box).adjusted(2, 2, -2, -2));
        }
        painter->restore();
    }

    double factor = 1.0;

private:
    bool m_newTestament;
};

class BookColumn::List : public QListView
{
public:
    explicit List(BookColumn *column)
        : QListView(column), m_column(column) {}

protected:
    // The list first gets its height when the reader is laid out, after the
    // book being read was set: it is brought into view then too.
    void resizeEvent(QResizeEvent *event) override
    {
        QListView::resizeEvent(event);
        m_column->revealSelected();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Keypad keys count as plain. With another modifier, such as Ctrl+Home, the key becomes
        // Key_unknown and falls to the default branch, which leaves it to the parent.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        switch (plain ? event->key() : Qt::Key_unknown) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            event->accept();
            // Sent before bookClicked, and also when there is no current book. The event lives
            // only during this call, so a slot must not keep the pointer.
            Q_EMIT m_column->keyPressUsed(event);
            if (currentIndex().isValid())
                Q_EMIT m_column->bookClicked(m_column->m_model->entry(currentIndex().row()).index);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            QListView::keyPressEvent(event);
            // Also at the ends of the list, where there is nowhere to move:
            // the key stays with the list rather than scroll the verses.
            event->accept();
            // Sent after the base class has moved the current index, so a directly connected slot
            // finds the new place.
            Q_EMIT m_column->keyPressUsed(event);
            return;
        default:
            event->ignore(); // the reader's keys and commands
        }
    }

    void focusInEvent(QFocusEvent *event) override
    {
        // The ring starts on the book being read, or on the first book.
        int row = 0;
        // Compares whole-list indexes to find a row: in a column starting at 39, selectedEntry 41
        // gives row 2. This runs at each focus gain, so a ring moved earlier starts over.
        for (int i = 0; i < model()->rowCount(); ++i) {
            if (m_column->m_model->entry(i).index == m_column->m_model->selectedEntry)
                row = i;
        }
        if (model()->rowCount() > 0)
            setCurrentIndex(model()->index(row, 0));
        QListView::focusInEvent(event);
    }

private:
    BookColumn *m_column;
};

BookColumn::BookColumn(const QString &heading, bool newTestament, QWidget *parent)
    : QWidget(parent)
    , m_model(new Model(this))
    , m_delegate(new Delegate(newTestament, this))
    , m_list(new List(this))
    , m_heading(new QLabel(heading, this))
{
    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *title = m_heading;
    QFont font = title->font();
    font.setBold(true);
    title->setFont(TextScale::sized(font, kHeadingPixels, 1.0));
    Theme::setLabelText(title, heading);
    title->setAlignment(Qt::AlignCenter);
    Theme::follow(title, [title, newTestament] {
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, newTestament ? Theme::colors().newTestamentHeading : Theme::colors().oldTestament);
        title->setPalette(pal);
    });
    layout->addWidget(title);

    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Reached by Tab; a click opens the book and leaves the focus where it was.
    m_list->setFocusPolicy(Qt::TabFocus);
    m_list->setAccessibleName(heading);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->viewport()->setAutoFillBackground(false); // the page shows through
    layout->addWidget(m_list, 1);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        Q_EMIT bookClicked(m_model->entry(index.row()).index);
    });
}

void BookColumn::setTextScale(double factor)
{
    if (factor == m_delegate->factor)
        return;
    m_delegate->factor = factor;
    // Wider in step with the names, so that the same full names fit whole.
    setFixedWidth(TextScale::pixels(kWidth, factor));
    m_heading->setFont(TextScale::sized(m_heading->font(), kHeadingPixels, factor));
    Theme::setLabelText(m_heading, m_heading->text()); // the face for the text, at the new size
    // Every entry takes the new height (the list holds one size for all);
    // the keyboard's ring stays on its book.
    const int current = m_list->currentIndex().row();
    m_list->reset();
    if (current >= 0)
        m_list->setCurrentIndex(m_model->index(current, 0));
    revealSelected();
}

int BookColumn::entryHeight() const
{
    return TextScale::pixels(kEntryHeight, m_delegate->factor);
}

void BookColumn::setBooks(const QList<Book> &books, int first, int end)
{
    m_model->setBooks(books, first, end);
    revealSelected();
}

void BookColumn::setSelectedEntry(int entry)
{
    if (m_model->selectedEntry == entry)
        return;
    m_model->selectedEntry = entry;
    m_list->viewport()->update();
    revealSelected();
}

void BookColumn::revealSelected()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->entry(row).index == m_model->selectedEntry) {
            m_list->scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
            return;
        }
    }
}

// Uses the same helper as the constructor, so a later heading is set just as the first was.
void BookColumn::setHeading(const QString &heading)
{
    Theme::setLabelText(m_heading, heading);
}

QString BookColumn::heading() const
{
    return m_heading->text();
}
