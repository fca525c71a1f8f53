// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/parallel_column.h"
#include "bible/script_choice.h"
#include "speech/read_aloud.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The settings card's rows for the text beside the reader's own ("对照：",
// with its size step) and for reading aloud (rate, voice, what happens at a chapter's end, the
// notes, the parallel column). Its working values are applied by the card's
// "确定", read through the accessors.
class ReaderExtraSettings : public QWidget
{
    Q_OBJECT

public:
    ReaderExtraSettings(Script script, QWidget *parent = nullptr);

    struct ParallelOption
    {
        QString label;
        ParallelChoice choice;
    };
    // "无", the other script and the installed Bibles; the current choice is
    // selected (added when it is not among them, as a module that went).
    void setParallelOptions(const QList<ParallelOption> &options, const ParallelChoice &current);
    ParallelChoice parallelChoice() const;
    // The second text's size step (ParallelColumn::sizeStep), offered while
    // a second text is chosen.
    void setParallelSizeStep(int step);
    int parallelSizeStep() const;

    void setReadingSettings(const ReadAloud::Settings &settings, const QStringList &voices);
    ReadAloud::Settings readingSettings() const;

    QComboBox *parallelBox() const { return m_parallel; }
    QComboBox *parallelSizeBox() const { return m_parallelSize; }
    QComboBox *rateBox() const { return m_rate; }
    QComboBox *voiceBox() const { return m_voice; }
    QComboBox *chapterEndBox() const { return m_chapterEnd; }
    QSpinBox *minutesBox() const { return m_minutes; }
    QCheckBox *notesBox() const { return m_notes; }
    QCheckBox *secondBox() const { return m_second; }

    // The rows' height, for the card to grow by.
    static constexpr int kHeight = 150;

private:
    Script m_script;
    QList<ParallelChoice> m_choices;
    QComboBox *m_parallel;
    QComboBox *m_parallelSize;
    QComboBox *m_rate;
    QComboBox *m_voice;
    QComboBox *m_chapterEnd;
    QSpinBox *m_minutes;
    QCheckBox *m_notes;
    QCheckBox *m_second;
};
