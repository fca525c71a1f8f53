// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_accessibility.h"

#include "bible/chapter_grid.h"
#include "bible/step_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QStringList>

namespace {

// Describes the chapter grid, the step buttons and the verses to assistive technology. Once
// install() has run, Qt asks factory() for an interface by class name: the grid's area becomes a
// table, a step button a button with its own disabled state. The table makes its cells when first
// asked for and keeps them by index. A cell stores only the area and its index and reads position,
// selection and focus from the grid at each call, so it follows the grid's changes. chapterName()
// and verseName() build the spoken names.
class ChapterTableAccessible;

// One cell of the chapter grid: a button named by its chapter.
class ChapterCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface,
                              public QAccessibleTableCellInterface
{
public:
    ChapterCellAccessible(ChapterGridArea *area, int index)
        : m_area(area)
        , m_index(index)
    {
    }

    // A cell can outlive its chapter: the table keeps it when the grid's count shrinks, and it is
    // valid again once the count passes its index. The QPointer turns null when the area is
    // destroyed.
    bool isValid() const override { return m_area && m_index < m_area->grid()->count(); }
    // A cell has no QObject behind it, so the table has to register its interface by hand.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_area ? m_area->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_area); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return ReaderAccessibility::chapterName(m_index + 1);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        ChapterGrid *grid = m_area->grid();
        const QRect cell = grid->cellRect(m_index);
        // Accessibility rectangles are in screen coordinates, while cellRect() is in the grid's
        // own.
        return QRect(grid->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        ChapterGrid *grid = m_area->grid();
        s.focusable = true;
        s.selectable = true;
        // selected() counts chapters from 1 and cells count from 0: cell 4 is selected when
        // selected() is 5. cursorCell() below is compared without the shift.
        s.selected = m_index + 1 == grid->selected();
        // Keyboard focus rests on the area as a whole; the cell under the cursor stands for it.
        s.focused = m_area->hasFocus() && grid->cursorCell() == m_index;
        const QRect visible = m_area->viewport()->rect();
        // The cell is mapped into the viewport so that one scrolled out of view is reported
        // offscreen, whereas invisible means that the whole area is not shown.
        const QRect cell(grid->mapTo(m_area->viewport(), grid->cellRect(m_index).topLeft()), grid->cellRect(m_index).size());
        s.invisible = !m_area->isVisible();
        s.offscreen = !visible.intersects(cell);
        return s;
    }
    // The result travels as void *, so the casts are needed: each base interface lies at its own
    // address within the object, and a plain this would point to the wrong one.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // Actions
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == pressAction()) {
            // Sends the grid's own signal, with the chapter number counted from 1, so listeners
            // handle it like any other chapterClicked.
            Q_EMIT m_area->grid()->chapterClicked(m_index + 1);
        } else if (name == setFocusAction()) {
            // The area takes the focus, since a cell is no widget, and the cursor then marks the
            // cell meant.
            m_area->setFocus(Qt::OtherFocusReason);
            m_area->grid()->setCursorCell(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Table cell
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    // Cells run row by row: with 5 columns, index 7 is in column 2 (7 % 5) of row 1 (7 / 5), both
    // counted from 0.
    int columnIndex() const override { return m_index % columns(); }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return m_index / columns(); }
    bool isSelected() const override { return isValid() && m_index + 1 == m_area->grid()->selected(); }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // At least 1, because the row and column are found by dividing by it.
    int columns() const { return m_area ? qMax(1, m_area->grid()->columns()) : 1; }

    QPointer<ChapterGridArea> m_area;
    int m_index;
};

// The grid's box as a table whose children are the cells; the box's own
// parts (viewport, scroll bar, the painted grid) are not shown to the reader.
class ChapterTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ChapterTableAccessible(ChapterGridArea *area)
        : QAccessibleWidget(area, QAccessible::Table)
    {
    }
    ~ChapterTableAccessible() override
    {
        // The cells are registered with QAccessible, which holds them until they are deleted by
        // id; without this they would outlive the table.
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    ChapterGridArea *area() const { return static_cast<ChapterGridArea *>(widget()); }
    ChapterGrid *grid() const { return area()->grid(); }

    QString text(QAccessible::Text t) const override
    {
        // The fallback serves only while the widget has no accessible name of its own.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QStringLiteral("章");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return grid()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= grid()->count())
            return nullptr;
        // The same index must give the same interface each time, because indexOfChild() compares
        // pointers.
        auto found = m_cells.constFind(index);
        if (found != m_cells.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *cell = new ChapterCellAccessible(area(), index);
        // Registering hands the cell to QAccessible and gives the id by which it is found again
        // and finally deleted.
        m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
            // A kept cell whose index is now past the grid's count is no longer a child.
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < grid()->count() ? it.key() : -1;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // x and y are screen coordinates, so each cell's rectangle is mapped before the test. Only
        // the cell that is hit gets an interface made.
        for (int i = 0; i < grid()->count(); ++i) {
            const QRect cell = grid()->cellRect(i);
            if (QRect(grid()->mapToGlobal(cell.topLeft()), cell.size()).contains(x, y))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // A cursor outside the grid's range gives no child, as child() checks the index.
        return area()->hasFocus() ? child(grid()->cursorCell()) : nullptr;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Table
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const int index = row * columns() + column;
        // Without the column test, cellAt(0, 7) in a grid of 5 columns would give the cell of row
        // 1, column 2. An index past the last chapter gives null through child().
        return column < columns() ? child(index) : nullptr;
    }
    int selectedCellCount() const override { return grid()->selected() > 0 ? 1 : 0; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        // With nothing selected, selected() is 0 and child(-1) returns null, so the list is empty.
        if (QAccessibleInterface *cell = child(grid()->selected() - 1))
            return {cell};
        return {};
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    // Selection is of a single chapter, so no row or column is ever reported as selected and
    // requests to select one are refused.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    int columnCount() const override { return columns(); }
    // Rounds up for a last row that is not full: 28 chapters in 5 columns give (28 + 4) / 5 = 6
    // rows, and no chapters give 0.
    int rowCount() const override { return (grid()->count() + columns() - 1) / columns(); }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    int columns() const { return qMax(1, grid()->columns()); }

    mutable QHash<int, QAccessible::Id> m_cells;
};

// 上一章 / 下一章: always clickable, but reported disabled where the step
// leads nowhere, as they look.
class StepButtonAccessible : public QAccessibleWidget
{
public:
    explicit StepButtonAccessible(StepButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<StepButton *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<StepButton *>(widget())->click();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Only the reported state changes; the widget itself stays enabled and doAction() still
        // clicks it.
        if (!static_cast<StepButton *>(widget())->leads())
            s.disabled = true;
        return s;
    }
};

// The names must match the Q_OBJECT class names exactly, since the casts rely on them. Null leaves
// the object to Qt's other factories.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ChapterGridArea"))
        return new ChapterTableAccessible(static_cast<ChapterGridArea *>(object));
    if (className == QLatin1String("StepButton"))
        return new StepButtonAccessible(static_cast<StepButton *>(object));
    return nullptr;
}

} // namespace

namespace ReaderAccessibility {

void install()
{
    static bool installed = false;
    // The flag is set by the first call, so repeated calls do not install the factory twice.
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&factory);
}

QString chapterName(int chapter)
{
    return QStringLiteral("第 %1 章").arg(chapter);
}

// Builds one sentence group for a verse and leaves out the title, persons or places when empty.
// "16 abc" with none of them gives 第 16 节，「abc」.
QString verseName(const QString &title, const QString &text, const QStringList &persons, const QStringList &places)
{
    // text is "VerseSN Lection".
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // Only the first blank splits, so blanks within the lection stay. Without one the whole text
    // is taken as the number and the lection is empty.
    const QString number = blank < 0 ? text : text.left(blank);
    const QString lection = blank < 0 ? QString() : text.mid(blank + 1);
    QString name;
    if (!title.isEmpty())
        name += QStringLiteral("标题：%1。").arg(title);
    // Both values go in through one arg() call, so a "%1" or "%2" inside the lection is not taken
    // for a placeholder.
    name += QStringLiteral("第 %1 节，「%2」").arg(number, lection);
    if (!persons.isEmpty())
        name += QStringLiteral("人名：%1。").arg(persons.join(QStringLiteral("、")));
    if (!places.isEmpty())
        name += QStringLiteral("地名：%1。").arg(places.join(QStringLiteral("、")));
    return name;
}

} // namespace ReaderAccessibility
