// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_settings_dialog.h"

#include "shell/icons.h"
#include "bible/reader_extra_settings.h"
#include "bible/ui_texts.h"
#include "shell/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

// Builds a modal card whose controls change working values that are sent out when the confirm
// button is clicked. The slider reaches setWorkingValue, which keeps the number, the label and the
// sample's font in step; the script buttons reach setWorkingScript, and the theme buttons fill
// m_workingTheme. Confirming emits the choices as signals and then schedules the dialog's
// deletion, while the close button goes to dismiss instead.
const QString ReaderSettingsDialog::kSampleText = UiTexts::text(UiText::SampleVerse, ScriptChoice::kDefault);

const QString ReaderSettingsDialog::kResumeText = UiTexts::text(UiText::ResumeReading, ScriptChoice::kDefault);

namespace {
constexpr int kCardWidth = 300;
// The same limits as in ReaderSettings::applyStored, which replaces a stored size outside 12 to 20
// with 16.
constexpr double kMinSize = 12;
constexpr double kMaxSize = 20;
// The default text size of the application, scaled for the label and the button.
constexpr double kEmphasis = 1.3;
} // namespace

QString ReaderSettingsDialog::labelText(double value, Script script)
{
    // One decimal is always shown, so 16 reads "16.0" after the label.
    return UiTexts::text(UiText::FontSizeLabel, script) + QString::number(value, 'f', 1);
}

// Widgets made without a parent get one when they are added to a layout below. The close button is
// given the card as its parent here, because no layout holds it.
ReaderSettingsDialog::ReaderSettingsDialog(double fontSize, QWidget *window, Script script)
    : Overlay(window)
    , m_value(fontSize)
    , m_script(script)
    , m_workingScript(script)
    , m_card(new QWidget(this))
    , m_label(new QLabel)
    , m_slider(new QSlider(Qt::Horizontal))
    , m_sample(new QLabel(UiTexts::text(UiText::SampleVerse, script)))
    , m_confirm(new QPushButton(UiTexts::text(UiText::Confirm, script)))
    , m_close(new QToolButton(m_card))
    , m_scripts(new QButtonGroup(this))
    , m_themes(new QButtonGroup(this))
    , m_resume(new QCheckBox(UiTexts::text(UiText::ResumeReading, script)))
    , m_extras(new ReaderExtraSettings(script))
{
    setObjectName(QStringLiteral("readerSettings"));
    setAccessibleName(UiTexts::text(UiText::Settings, script));
    Theme::wearStyleSheet(this);
    // A press beside the card or Escape counts as the close button.
    setVeilColor(Theme::kModalVeil);
    setDismissedByOutsideTap(true);

    m_card->setObjectName(QStringLiteral("settingsCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    // The extra rows' height is added to the card's own, so they do not squeeze the other rows.
    m_card->setFixedSize(kCardWidth, kCardHeight + ReaderExtraSettings::kHeight);
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(Theme::kCardShadow);
    m_card->setGraphicsEffect(shadow);

    // QFontInfo gives a real pixel size even when the font is set in points, where
    // QFont::pixelSize() would be -1.
    const int defaultSize = QFontInfo(font()).pixelSize();
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);
    auto *title = new QLabel(UiTexts::text(UiText::Settings, script));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(12);

    auto *block = new QWidget;
    auto *blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(4, 4, 4, 4);
    blockLayout->setSpacing(2);
    QFont labelFont = m_label->font();
    // For a default of 14 pixels this is 14 * 1.3 = 18.2, rounded to 18.
    labelFont.setPixelSize(qRound(defaultSize * kEmphasis));
    m_label->setFont(labelFont);
    m_label->setObjectName(QStringLiteral("settingsLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_slider->setRange(int(kMinSize), int(kMaxSize)); // 8 steps of 1
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickInterval(1);
    // The full-width colon that leads to the number on screen is dropped from the spoken name.
    m_slider->setAccessibleName(UiTexts::text(UiText::FontSizeLabel, script).remove(QChar(0xFF1A)));
    // The slider holds whole sizes only: 15.4 puts it at 15. It is set before valueChanged is
    // connected, so this rounding does not reach m_value.
    m_slider->setValue(qBound(int(kMinSize), qRound(fontSize), int(kMaxSize)));
    m_sample->setAlignment(Qt::AlignCenter);
    // As high as the sample at its largest size: the rows below it stay put
    // while the slider moves.
    QFont largest = m_sample->font();
    largest.setPixelSize(int(kMaxSize));
    m_sample->setFixedHeight(QFontMetrics(Theme::fontForText(largest, m_sample->text())).height());
    blockLayout->addWidget(m_label);
    blockLayout->addWidget(m_slider);
    blockLayout->addWidget(m_sample);

    // The script: two options side by side, each labelled in its own script.
    auto *scriptRow = new QHBoxLayout;
    scriptRow->setContentsMargins(0, 6, 0, 0);
    scriptRow->setSpacing(6);
    scriptRow->addStretch(1);
    auto *scriptLabel = new QLabel(UiTexts::text(UiText::ScriptLabel, script));
    scriptLabel->setObjectName(QStringLiteral("settingsLabel"));
    scriptRow->addWidget(scriptLabel);
    for (const Script option : {Script::Simplified, Script::Traditional}) {
        auto *button = new QPushButton(ScriptChoice::label(option));
        button->setCheckable(true);
        button->setChecked(option == script);
        button->setCursor(Qt::PointingHandCursor);
        button->setObjectName(QStringLiteral("scriptOption"));
        // The button's id is the enum value, which lets the click handler cast it back and
        // scriptButton find the button by script.
        m_scripts->addButton(button, int(option));
        scriptRow->addWidget(button);
    }
    scriptRow->addStretch(1);
    blockLayout->addLayout(scriptRow);

    // The theme: the scheme on screen is checked; a pick applies at "确定".
    auto *themeRow = new QHBoxLayout;
    themeRow->setContentsMargins(0, 6, 0, 0);
    themeRow->setSpacing(6);
    themeRow->addStretch(1);
    auto *themeLabel = new QLabel(UiTexts::text(UiText::ThemeLabel, script));
    themeLabel->setObjectName(QStringLiteral("settingsLabel"));
    themeRow->addWidget(themeLabel);
    for (const Theme::Scheme option : {Theme::Scheme::Standard, Theme::Scheme::Dark, Theme::Scheme::HighContrast}) {
        auto *button = new QPushButton(UiTexts::inScript(Theme::schemeName(option), script));
        button->setCheckable(true);
        // Checking a button in code does not send idClicked, so m_workingTheme stays empty until
        // the reader clicks one.
        button->setChecked(option == Theme::scheme());
        button->setCursor(Qt::PointingHandCursor);
        button->setObjectName(QStringLiteral("themeOption"));
        m_themes->addButton(button, int(option));
        themeRow->addWidget(button);
    }
    themeRow->addStretch(1);
    blockLayout->addLayout(themeRow);
    blockLayout->addSpacing(8);
    // Ticked until setResumeReading is called with another choice.
    m_resume->setChecked(true);
    m_resume->setCursor(Qt::PointingHandCursor);
    blockLayout->addWidget(m_resume, 0, Qt::AlignHCenter);
    blockLayout->addWidget(m_extras);
    blockLayout->addStretch(1);
    // The block takes all the spare height, which keeps the confirm button at the card's lower
    // edge.
    column->addWidget(block, 1);

    m_confirm->setObjectName(QStringLiteral("settingsConfirm"));
    m_confirm->setFixedHeight(40);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setFont(labelFont);
    column->addWidget(m_confirm);

    m_close->setObjectName(QStringLiteral("settingsClose"));
    m_close->setIcon(Icons::icon(Icons::kClose, Theme::colors().secondaryText));
    m_close->setIconSize(QSize(14, 14));
    m_close->setFixedSize(22, 22);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(UiTexts::text(UiText::Close, script));
    m_close->setAccessibleName(UiTexts::text(UiText::Close, script));
    // Placed by hand in the corner: 300 - 22 - 6 = 272, which leaves 6 pixels at the right and at
    // the top.
    m_close->move(kCardWidth - 22 - 6, 6);
    // The widgets added to the card after the button would otherwise lie above it.
    m_close->raise();

    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { setWorkingValue(value); });
    connect(m_close, &QToolButton::clicked, this, &ReaderSettingsDialog::dismiss);
    connect(m_scripts, &QButtonGroup::idClicked, this, [this](int id) { setWorkingScript(Script(id)); });
    connect(m_themes, &QButtonGroup::idClicked, this, [this](int id) { m_workingTheme = Theme::Scheme(id); });
    // The size and the script go last, after the extra rows, the resume choice and the theme. The
    // theme is sent when a button was clicked, even if it was the scheme already shown.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        Q_EMIT extrasApplied();
        Q_EMIT resumeReadingApplied(m_resume->isChecked());
        if (m_workingTheme)
            Q_EMIT themeApplied(*m_workingTheme);
        Q_EMIT applied(m_value);
        Q_EMIT scriptApplied(m_workingScript);
        restoreFocus();
        // Deleted later and not at once, because this runs inside a click signal of one of the
        // dialog's own children.
        deleteLater();
    });

    // Fills the label and the sample for the first time and keeps a fractional starting size that
    // the slider had to round.
    setWorkingValue(fontSize);
    setContent(m_card);
    present();
    m_slider->setFocus();
}

void ReaderSettingsDialog::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is left out so that a key still held down from before does not confirm the card.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        m_confirm->click();
        return;
    }
    Overlay::keyPressEvent(event);
}

QPushButton *ReaderSettingsDialog::scriptButton(Script script) const
{
    // Null when the group has no button with this id, as the cast passes a null pointer through.
    return qobject_cast<QPushButton *>(m_scripts->button(int(script)));
}

QPushButton *ReaderSettingsDialog::themeButton(Theme::Scheme scheme) const
{
    return qobject_cast<QPushButton *>(m_themes->button(int(scheme)));
}

void ReaderSettingsDialog::setWorkingScript(Script script)
{
    // Only the sample follows the choice. The card's other texts stay in m_script, the script it
    // was opened with.
    m_workingScript = script;
    m_sample->setText(UiTexts::text(UiText::SampleVerse, script));
}

void ReaderSettingsDialog::setResumeReading(bool resume)
{
    m_resume->setChecked(resume);
}

void ReaderSettingsDialog::setWorkingValue(double value)
{
    m_value = value;
    m_label->setText(labelText(value, m_script));
    QFont sampleFont = m_sample->font();
    // The font takes whole pixels while m_value keeps its fraction, so 15.4 is labelled 15.4 and
    // drawn at 15. The lower bound of 1 is there because Qt rejects a pixel size of zero or less.
    sampleFont.setPixelSize(qMax(1, qRound(value)));
    m_sample->setFont(sampleFont);
}
