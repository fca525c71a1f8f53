// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"

#include "shell/overlay.h"
#include "shell/theme.h"

#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class ReaderExtraSettings;

// The reader's settings card, shown modally over the dimmed window: a slider
// for the verse text size (12 to 20 in 8 steps), its label, a sample verse,
// the script choice (简体 / 繁體), the theme (标准 / 深色 / 高对比度), the choice of opening at the place last
// read, a close button that drops the changes and "确定" that applies them.
// The card's texts are in the reader's script; the sample verse follows the
// working choice of script.
class ReaderSettingsDialog : public Overlay
{
    Q_OBJECT

public:
    // Covers window; the working values start at fontSize and script.
    ReaderSettingsDialog(double fontSize, QWidget *window, Script script = ScriptChoice::kDefault);

    double workingValue() const { return m_value; }
    Script workingScript() const { return m_workingScript; }
    // The option button of a script.
    QPushButton *scriptButton(Script script) const;
    // The option button of a scheme; the one shown is checked.
    QPushButton *themeButton(Theme::Scheme scheme) const;
    // The scheme the reader picked on this card, if any.
    std::optional<Theme::Scheme> workingTheme() const { return m_workingTheme; }
    QSlider *slider() const { return m_slider; }
    QLabel *label() const { return m_label; }
    QLabel *sample() const { return m_sample; }
    QPushButton *confirmButton() const { return m_confirm; }
    QToolButton *closeButton() const { return m_close; }
    QCheckBox *resumeBox() const { return m_resume; }
    // The rows for the parallel column and reading aloud.
    ReaderExtraSettings *extras() const { return m_extras; }
    void setResumeReading(bool resume);
    QWidget *card() const { return m_card; }

    static QString labelText(double value, Script script = ScriptChoice::kDefault);
    static const QString kSampleText;
    static constexpr int kCardHeight = 292;
    static const QString kResumeText;

protected:
    // Enter or Return anywhere on the card presses "确定".
    void keyPressEvent(QKeyEvent *event) override;

Q_SIGNALS:
    // "确定": the size to apply. The dialog closes itself afterwards.
    void applied(double fontSize);
    // Sent right after applied(): the script chosen, whether or not it changed.
    void scriptApplied(Script script);
    // "确定": the rows of extras() are to be applied (sent before applied).
    void extrasApplied();
    // "确定": whether to open at the place last read (sent before applied).
    void resumeReadingApplied(bool resume);
    // "确定", when a scheme was picked on the card (sent before applied).
    void themeApplied(Theme::Scheme scheme);

private:
    void setWorkingValue(double value);
    void setWorkingScript(Script script);

    double m_value;
    Script m_script;        // the reader's: the card's own texts
    Script m_workingScript; // the choice, applied by "确定"
    QWidget *m_card;
    QLabel *m_label;
    QSlider *m_slider;
    QLabel *m_sample;
    QPushButton *m_confirm;
    QToolButton *m_close;
    QButtonGroup *m_scripts;
    QButtonGroup *m_themes;
    std::optional<Theme::Scheme> m_workingTheme;
    QCheckBox *m_resume;
    ReaderExtraSettings *m_extras;
};
