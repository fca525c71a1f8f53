// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "study/annotation.h"

#include <QDialog>
#include <QFrame>

class QPlainTextEdit;
class QToolButton;

// The small bar over the verse list while verses are selected: 书签, the
// five highlight colours, 笔记 and 复制. It only reports what was chosen.
class AnnotationBar : public QFrame
{
    Q_OBJECT

public:
    explicit AnnotationBar(QWidget *parent);

    // What the buttons show for the verses selected: bookmarked already,
    // the colour they share.
    void showState(bool bookmarked, HighlightColor color);
    // Shows the buttons' texts in the reader's script.
    void setScript(Script script);
    QToolButton *bookmarkButton() const { return m_bookmark; }
    QToolButton *colorButton(HighlightColor color) const { return m_colors[int(color) - 1]; }
    QToolButton *noteButton() const { return m_note; }
    QToolButton *copyButton() const { return m_copy; }

Q_SIGNALS:
    void bookmarkClicked();
    void colorClicked(HighlightColor color);
    void noteClicked();
    void copyClicked();

private:
    QToolButton *m_bookmark;
    QToolButton *m_colors[kHighlightColorCount];
    QToolButton *m_note;
    QToolButton *m_copy;
    HighlightColor m_shownColor = HighlightColor::None;
};

// Writes or changes a note on a verse or a range: plain text (Markdown is
// kept as typed). 保存 with an empty text on an existing note removes it.
class NoteDialog : public QDialog
{
    Q_OBJECT

public:
    NoteDialog(const QString &reference, const QString &text, bool existing, Script script, QWidget *parent);
    QString text() const;
    QPlainTextEdit *editor() const { return m_editor; }
    bool removeAsked() const { return m_remove; }

private:
    QPlainTextEdit *m_editor;
    bool m_remove = false;
};
