#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

// The reader's settings card, shown modally over the dimmed window: a slider
// for the verse text size (12 to 20 in 8 steps), its label, a sample verse,
// the choice of opening at the place last read, a close button that drops
// the changes and "确定" that applies them.
class ReaderSettingsDialog : public QWidget
{
    Q_OBJECT

public:
    // Covers window; the working value starts at fontSize.
    ReaderSettingsDialog(double fontSize, QWidget *window);

    double workingValue() const { return m_value; }
    QSlider *slider() const { return m_slider; }
    QLabel *label() const { return m_label; }
    QLabel *sample() const { return m_sample; }
    QPushButton *confirmButton() const { return m_confirm; }
    QToolButton *closeButton() const { return m_close; }
    QCheckBox *resumeBox() const { return m_resume; }
    void setResumeReading(bool resume);
    QWidget *card() const { return m_card; }

    static QString labelText(double value);
    static const QString kSampleText;
    static const QString kResumeText;

Q_SIGNALS:
    // "确定": the size to apply. The dialog closes itself afterwards.
    void applied(double fontSize);
    // "确定": whether to open at the place last read (sent before applied).
    void resumeReadingApplied(bool resume);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setWorkingValue(double value);
    void placeCard();

    double m_value;
    QWidget *m_card;
    QLabel *m_label;
    QSlider *m_slider;
    QLabel *m_sample;
    QPushButton *m_confirm;
    QToolButton *m_close;
    QCheckBox *m_resume;
};
