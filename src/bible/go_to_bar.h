// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"

#include <QWidget>

class BibleHomePageState;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

// The go-to field: a strip above the reader's body where a reference is
// typed. The line under it says, as one types, where Enter will go or why
// it goes nowhere; Enter goes (a list opens at its first passage and shows
// the others as chips to step through), Escape closes the strip.
class GoToBar : public QWidget
{
    Q_OBJECT

public:
    GoToBar(BibleHomePageState *state, QWidget *parent = nullptr);

    // Shows the strip with the field focused and its text selected.
    void open();
    void close();
    QLineEdit *field() const { return m_field; }
    QLabel *previewLine() const { return m_preview; }
    QWidget *chipRow() const;
    QList<QPushButton *> chips() const { return m_chipButtons; }
    // Goes where the text names; false (the line says why) when it names
    // nowhere.
    bool submit();
    void setScript(Script script);

Q_SIGNALS:
    // The strip hid; hadFocus: the keyboard was in it.
    void closed(bool hadFocus);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void hideStrip();
    void showPreview();
    void showChips();
    void step(int index);

    BibleHomePageState *m_state;
    QLineEdit *m_field;
    QToolButton *m_closeButton;
    QLabel *m_preview;
    QWidget *m_chips;
    QScrollArea *m_chipArea;
    QHBoxLayout *m_chipLayout;
    QList<QPushButton *> m_chipButtons;
    Script m_script = ScriptChoice::kDefault;
};
