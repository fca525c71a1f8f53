// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "texts/bible_text_source.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class ParallelColumn;
class QCheckBox;
class QLabel;
class QListWidget;

// The search drawer's part for the Bible shown beside the text: a toggle to
// search it too, with SWORD's own search of that module, and its hits under
// the module's name. Shown while a module is the parallel column.
class ParallelSearchPanel : public QWidget
{
    Q_OBJECT

public:
    ParallelSearchPanel(ParallelColumn *column, QWidget *parent = nullptr);

    QCheckBox *toggle() const { return m_toggle; }
    QListWidget *hits() const { return m_hits; }
    QLabel *heading() const { return m_heading; }

    // A search was submitted: the module is searched too when the toggle is
    // on. The last search asked for wins.
    void search(const QString &keyword);
    void setScript(Script script);

Q_SIGNALS:
    // A hit was clicked: the reader goes to its chapter.
    void hitClicked(qint64 volume, qint64 chapter);

private:
    void follow();
    QCoro::Task<> searchNow(quint64 generation, QString keyword);

    ParallelColumn *m_column;
    QCheckBox *m_toggle;
    QLabel *m_heading;
    QListWidget *m_hits;
    quint64 m_generation = 0;
    QString m_lastKeyword;
    Script m_script = ScriptChoice::kDefault;
};
