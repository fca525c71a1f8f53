// SPDX-License-Identifier: GPL-3.0-or-later
#include "intro_view.h"

#include "shell/text_breaks.h"
#include "shell/theme.h"

#include <QTextCursor>
#include <QTextDocument>

IntroView::IntroView(QWidget *parent)
    : SafeHtmlView(parent)
{
    setObjectName(QStringLiteral("introView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // A word longer than a line breaks where the line ends (see also
    // TextBreaks): laid out whole, one unbreakable word of a megabyte took
    // Qt the better part of a minute.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Read-only: the break chances added to a body need no undo steps.
    document()->setUndoRedoEnabled(false);
    // Links readable on the dark drawer (the document's own sheet: the
    // widget's cannot reach into the text).
    Theme::follow(this, [this] {
        document()->setDefaultStyleSheet(QStringLiteral("a { color: %1; }").arg(Theme::colors().linkOnDark.name()));
    });
}

void IntroView::setBody(const std::optional<QString> &html)
{
    if (!html) {
        setPlainText(QStringLiteral("暂无介绍"));
        return;
    }
    // The markup is bounded where the record is read; the text it makes is
    // bounded here, and long unbroken runs get break chances, before the
    // view lays anything out (it lays out when shown or measured).
    setHtml(*html);
    QTextDocument *parsed = document();
    if (parsed->characterCount() > kMaxTextChars) {
        QTextCursor cut(parsed);
        cut.setPosition(kMaxTextChars);
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
    TextBreaks::addBreaks(*parsed);
}
