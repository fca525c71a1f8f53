// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "study/annotation.h"

#include <QDialog>
#include <QHash>

class QGridLayout;
class QLineEdit;
class QToolButton;

// Edits a bookmark's labels: their names in one line (parted by commas or
// 顿号), and under it each label's colour, one of the theme's label colours
// or none. A label keeps the colour it has wherever else it is used.
class LabelsDialog : public QDialog
{
    Q_OBJECT

public:
    // known: every label the reader has, with its colour.
    LabelsDialog(const QString &reference, const QStringList &labels, const QList<Label> &known, Script script,
                 QWidget *parent);

    // The labels as typed, each with the colour chosen for it.
    QList<Label> labels() const;
    QLineEdit *namesField() const { return m_names; }
    // A label's colour choices: none first, then the theme's label colours.
    QList<QToolButton *> colorButtons(const QString &name) const { return m_buttons.value(name); }

private:
    void showColorRows();

    Script m_script;
    QLineEdit *m_names;
    QGridLayout *m_rows;
    QHash<QString, QString> m_colors; // name -> stored colour; empty: none
    QHash<QString, QList<QToolButton *>> m_buttons;
};
