// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels_dialog.h"

#include "bible/reader_annotations.h"
#include "bible/study_texts.h"
#include "shell/theme.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The label colours' names, in the theme's order.
constexpr StudyText kColorNames[Theme::kLabelColorCount] = {StudyText::Red,  StudyText::Orange, StudyText::Green,
                                                            StudyText::Blue, StudyText::Purple, StudyText::Grey};

// A round swatch (an empty ring with a stroke through it for none); the
// chosen one is ringed in the accent.
QIcon swatch(const QColor &color)
{
    // One icon carries both looks, the ringed one as its On state, so a checkable button swaps
    // them by itself when it is checked or unchecked.
    QIcon icon;
    for (const bool chosen : {false, true}) {
        // Drawn at 44 pixels for buttons that show icons at 22, which leaves detail for dense
        // screens.
        QPixmap pixmap(44, 44);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF dot(8, 8, 28, 28);
        // An invalid colour stands for no colour; showColorRows passes a default QColor for it.
        if (color.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(dot);
        } else {
            painter.setPen(QPen(Theme::colors().secondaryText, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(dot.adjusted(2, 2, -2, -2));
            painter.drawLine(QPointF(13, 31), QPointF(31, 13));
        }
        if (chosen) {
            painter.setPen(QPen(Theme::colors().accent, 4));
            painter.setBrush(Qt::NoBrush);
            // With its pen of 4 the ring covers 1 to 43, inside the pixmap's 44, and its inner
            // edge at 5 leaves a gap of 3 before the dot at 8.
            painter.drawEllipse(QRectF(3, 3, 38, 38));
        }
        // The painter has to let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal, chosen ? QIcon::On : QIcon::Off);
    }
    return icon;
}

} // namespace

LabelsDialog::LabelsDialog(const QString &reference, const QStringList &labels, const QList<Label> &known,
                           Script script, QWidget *parent)
    : QDialog(parent)
    , m_script(script)
    , m_names(new QLineEdit(this))
    , m_rows(new QGridLayout)
{
    auto t = [script](StudyText id) { return StudyTexts::text(id, script); };
    setWindowTitle(t(StudyText::LabelsTitle).arg(reference));
    // The colours of all known labels are loaded, not just those set on this verse, so typing the
    // name of an existing label brings up its colour.
    for (const Label &label : known)
        m_colors.insert(label.name, label.color);

    auto *layout = new QVBoxLayout(this);
    auto *field = new QLabel(t(StudyText::LabelsField), this);
    field->setBuddy(m_names);
    layout->addWidget(field);
    m_names->setText(labels.join(QStringLiteral("，")));
    m_names->setAccessibleName(t(StudyText::Labels));
    layout->addWidget(m_names);

    auto *colors = new QLabel(t(StudyText::LabelColorHint), this);
    layout->addWidget(colors);
    auto *area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget(area);
    rows->setObjectName(QStringLiteral("labelColorRows"));
    // The transparent border takes the same 2 pixels as the focus border, so a button does not
    // shift when the focus reaches it.
    rows->setStyleSheet(QStringLiteral("#labelColorRows QToolButton { border: 2px solid transparent; border-radius: 6px; }"
                                       "#labelColorRows QToolButton:focus { border-color: %1; }")
                            .arg(Theme::colors().focusRing.name()));
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->addLayout(m_rows);
    // Takes up the height left over, so that a few rows stay together at the top.
    rowsLayout->addStretch(1);
    m_rows->setHorizontalSpacing(2);
    // Column 0 holds the name, column 1 the button for no colour, and the colours follow from
    // column 2. With six colours they end at column 7, and the empty column 8 takes the spare
    // width, which keeps the buttons side by side.
    m_rows->setColumnStretch(Theme::kLabelColorCount + 2, 1);
    area->setWidget(rows);
    layout->addWidget(area, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(t(StudyText::Save), QDialogButtonBox::AcceptRole);
    buttons->addButton(t(StudyText::Cancel), QDialogButtonBox::RejectRole);
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_names, &QLineEdit::textChanged, this, &LabelsDialog::showColorRows);
    // The field was filled before the signal was connected, so the first rows have to be built by
    // hand.
    showColorRows();
    resize(460, 340);
    m_names->setFocus();
}

QList<Label> LabelsDialog::labels() const
{
    QList<Label> chosen;
    // The text decides which labels are returned: a name deleted from the field is left out even
    // though m_colors still holds its colour. A name without an entry gets an empty string, the
    // same value as no colour.
    for (const QString &name : ReaderAnnotations::labelNames(m_names->text()))
        chosen.append({name, m_colors.value(name)});
    return chosen;
}

void LabelsDialog::showColorRows()
{
    // One row per label typed, rebuilt as the names change; the colours
    // chosen stay with their names.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // takeAt hands over the layout item but does not delete the widget in it, so both are
        // deleted here; otherwise the old rows would stay on screen beneath the new ones.
        delete item->widget();
        delete item;
    }
    // The buttons listed here were deleted with the rows, so the list must be emptied before
    // anything reads it.
    m_buttons.clear();
    const QStringList names = ReaderAnnotations::labelNames(m_names->text());
    for (int row = 0; row < names.size(); ++row) {
        const QString name = names[row];
        auto *label = new QLabel(name);
        label->setTextFormat(Qt::PlainText);
        m_rows->addWidget(label, row, 0);
        // A button group is exclusive by default, so one colour at a time is checked in a row. As
        // a child of the name's label, the group goes when that row is deleted.
        auto *group = new QButtonGroup(label);
        const int current = Theme::labelColorIndex(m_colors.value(name));
        QList<QToolButton *> buttons;
        // The index -1 is the button for no colour. It lands in column 1 and comes first in the
        // row's list, so colour i sits at list position i + 1.
        for (int i = -1; i < Theme::kLabelColorCount; ++i) {
            auto *button = new QToolButton;
            button->setCheckable(true);
            button->setAutoRaise(true);
            button->setIconSize(QSize(22, 22));
            button->setIcon(swatch(i < 0 ? QColor() : Theme::colors().labelColor[i]));
            const QString colorName = StudyTexts::text(i < 0 ? StudyText::NoColor : kColorNames[i], m_script);
            button->setToolTip(colorName);
            button->setAccessibleName(colorName);
            button->setAccessibleDescription(StudyTexts::text(StudyText::LabelColor, m_script).arg(name));
            button->setChecked(i == current || (i < 0 && current < 0 && m_colors.value(name).isEmpty()));
            group->addButton(button);
            m_rows->addWidget(button, row, i + 2);
            // Name and index are captured by value, since the loop variables are gone by the time
            // of a click. The choice is stored under the name and not the row, so it survives a
            // rebuild that moves the label to another row.
            connect(button, &QToolButton::clicked, this, [this, name, i] {
                m_colors.insert(name, i < 0 ? QString() : Theme::labelColorValue(i));
            });
            buttons.append(button);
        }
        m_buttons.insert(name, buttons);
    }
}
