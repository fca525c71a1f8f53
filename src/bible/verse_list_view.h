// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/verse_delegate.h"
#include "bible/verse_list_model.h"

#include <QHash>
#include <QListView>
#include <QTimer>

#include <functional>
#include <optional>

// The verse list: reports clicks on a verse row and keeps the hover shade to
// the verse row the pointer is over. It takes the keyboard focus but uses no
// key itself: every key event goes on to the reader's key listener, which
// scrolls the list. A frame shows the focus once the keyboard is in use.
class VerseListView : public QListView
{
    Q_OBJECT

public:
    explicit VerseListView(QWidget *parent = nullptr);

    VerseListModel *verseModel() const { return m_model; }
    VerseDelegate *verseDelegate() const { return m_delegate; }
    void setFontSize(double size);
    void resetChapter();
    // Scrolls to the top, animated over the given time with an ease-in-out curve.
    void animateToTop(int durationMs);
    int hoveredRow() const { return m_hovered; }
    // The number of the verse at the top of the list; 0 when it is empty.
    qint64 topVerse() const;
    // Brings the verse (with its title) to the top of the list once the
    // list is laid out at its final size; a new chapter cancels it.
    void showVerseAtTop(qint64 verse);
    // Marks verses first to last (of the shown chapter) with a soft
    // background for a while; a new chapter ends the marks.
    void markVerses(qint64 first, qint64 last, int durationMs = kMarkDurationMs);
    bool isMarked(int row) const { return m_delegate->isMarked(m_model->index(row, 0)); }
    static constexpr int kMarkDurationMs = 4000;
    // Marks the verse being read aloud (0: none) and keeps it in view.
    void setReadingVerse(qint64 verse);
    // Lays out a new chapter now, scrolled to the given position.
    void layOutChapter(int scrolled);
    void doItemsLayout() override;
    // The reader's marks of the shown chapter's verses.
    void setMarks(const QHash<qint64, VerseListModel::Marks> &byVerse);
    bool focusFrameShown() const { return hasFocus() && m_keyboardInUse; }
    // The verse the keyboard is on (↑/↓ while the list has the focus): -1
    // until a key has chosen one. It shows with a ring and is what Space,
    // Enter and Ctrl+Space pick.
    int currentVerse() const { return m_currentVerse; }
    // Moves the current verse by step (starting from the first verse in
    // view) and scrolls it to the top; false when the list has no verses.
    bool stepCurrentVerse(int step);

    // The proper name under a point of the viewport (its kind too); empty
    // when none.
    QString nameAt(const QPoint &pos, int *kind = nullptr) const;
    // The names a verse row holds, each once, in text order.
    QStringList namesOf(int row) const;
    // What the tooltip over a name says (empty: no tooltip).
    void setNameToolTip(std::function<QString(const QString &name, int kind)> text) { m_nameToolTip = std::move(text); }

Q_SIGNALS:
    void verseClicked(int row);
    // Space or Enter (multi false) and Ctrl+Space (multi true) on the current verse.
    void versePicked(int row, bool multi);
    // A verse's context menu asked for, at a global point: the clicked verse
    // for the pointer, the current verse for the menu key and Shift+F10.
    void verseMenuRequested(int row, const QPoint &globalPos);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int verseRowAt(const QPoint &pos) const;
    // The menu of the current verse, asked for from the keyboard.
    void requestKeyboardMenu();
    void mirrorSelection();
    int m_currentVerse = -1;
    void setHovered(int row);
    void applyPendingTop();
    int rowOfVerse(qint64 verse) const;
    struct RowRange
    {
        int first = 0;
        int end = 0;
    };
    RowRange rowsShownFirst() const;
    void keepTopRow();
    void measureRest();

    VerseListModel *m_model;
    VerseDelegate *m_delegate;
    int m_hovered = -1;
    int m_pressed = -1;
    // Where the pointer last moved over the viewport, while it is there.
    std::optional<QPoint> m_pointer;
    qint64 m_pendingTopVerse = 0;
    bool m_pendingTopPlaced = false; // scrolled to, not painted yet
    bool m_measureShownFirst = false; // the next layout measures what it shows
    bool m_measureRest = false;       // rows left estimated, until a paint
    int m_chapterScroll = 0;          // where layOutChapter scrolls
    // The top row, and how far into it the view was, when the width or the
    // text size last changed: the relayout puts the view back there.
    int m_keptRow = -1;
    double m_keptFraction = 0;
    bool m_keyboardInUse = false;
    QTimer *m_markTimer = nullptr;
    std::function<QString(const QString &, int)> m_nameToolTip;
};
