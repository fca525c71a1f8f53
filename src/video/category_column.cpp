// SPDX-License-Identifier: GPL-3.0-or-later
#include "category_column.h"

#include "shell/theme.h"
#include "utils/debug_log.h"

#include <QMouseEvent>
#include <QPainter>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace {


// One first-level category: marker, 4-pixel gap, name.
class CategoryEntry : public QWidget
{
public:
    CategoryEntry(const QString &name, QWidget *parent)
        : QWidget(parent), m_name(name)
    {
        setObjectName(QStringLiteral("categoryEntry"));
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Measured in bold, the selected look, so that selecting an entry does not change its
        // height.
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        // The 8 extra pixels are the 4 above and 4 below the name that paintEvent leaves.
        setFixedHeight(QFontMetrics(bold).height() + 8);
    }

    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }
    // Called on a click or key press. It may be empty, so each caller tests it first.
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred vertically: in an entry 28 high it starts at 9. It is 5 wide, so with the gap of
        // 4 the name begins at 9 across.
        const QRectF marker(0, (height() - 10) / 2.0, 5, 10);
        painter.setPen(Qt::NoPen);
        const Theme::Colors &colors = Theme::colors();
        // An unselected entry keeps the marker's space, so names do not shift sideways with the
        // selection.
        painter.setBrush(m_selected ? colors.categoryText : QColor(Qt::transparent));
        painter.drawRoundedRect(marker, 4, 4);
        QFont text = font();
        text.setWeight(m_selected ? QFont::Bold : QFont::Normal);
        painter.setFont(text);
        painter.setPen(m_selected ? colors.categoryText : colors.categoryTextUnselected);
        const QRect nameBox(9, 4, width() - 9, height() - 8);
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(text).elidedText(m_name, Qt::ElideRight, nameBox.width()));
        if (hasFocus()) {
            painter.setPen(QPen(colors.categoryText, 2));
            // Without this the marker's brush would fill the ring and cover the name of a selected
            // entry.
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && event->modifiers() == Qt::NoModifier
            && onTap) {
            onTap();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        update();
        QWidget::focusOutEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the entry does nothing, so a press can be cancelled by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }

private:
    QString m_name;
    bool m_selected = false;
};

} // namespace

// Builds a fixed-width column whose scroll area holds the list of entries. The margins of 10 on
// each side leave 80 of the 100 pixels for the scroll area.
CategoryColumn::CategoryColumn(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_list(new QWidget)
    , m_listLayout(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("categoryColumn"));
    setFixedWidth(kWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the scroll area's width, so long names are shortened rather than
    // scrolled sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setObjectName(QStringLiteral("categoryScroll"));
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    // This stretch stays last in the layout: it takes the spare height and keeps a short list of
    // entries at the top.
    m_listLayout->addStretch(1);
    // The list was created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(m_list);
}

void CategoryColumn::setCategories(const QList<FirstCategoryModel> &categories, qint64 selectedAid)
{
    // Entries are rebuilt only for a different list. With an equal one just the selection below is
    // updated, so focus and scroll position are kept.
    if (categories != m_categories) {
        m_categories = categories;
        // Deleting a widget also takes it out of its layout, so only the stretch remains and the
        // new entries can be inserted from 0.
        qDeleteAll(m_entries);
        m_entries.clear();
        for (int i = 0; i < categories.size(); ++i) {
            DebugLog::line(QString::number(i));
            auto *entry = new CategoryEntry(categories.at(i).aname.value_or(QString()), m_list);
            const qint64 entryAid = categories.at(i).aid.value_or(0);
            // Captures the id rather than the position. A missing id is sent as 0.
            entry->onTap = [this, entryAid] { Q_EMIT categoryClicked(entryAid); };
            m_listLayout->insertWidget(i, entry);
            m_entries.append(entry);
        }
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        // The cast holds because m_entries is filled only above, with CategoryEntry objects; the
        // header knows them just as QWidget.
        auto *entry = static_cast<CategoryEntry *>(m_entries.at(i));
        entry->setSelected(m_categories.at(i).aid.value_or(0) == selectedAid);
        // Makes the selection readable through the plain QWidget that entryAt returns, since the
        // entry's class is local here.
        entry->setProperty("selected", entry->isSelected());
    }
}

void CategoryColumn::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Theme::colors().categoryBackground);
}
