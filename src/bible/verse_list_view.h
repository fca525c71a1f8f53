// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"
#include "bible/text_row.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

// The verses of the shown chapter, with their section titles, underlined
// proper names and selection marks. Items are laid out on demand.
class VerseListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // A proper name inside Item::text: one line under a person, two under a place.
    struct Name
    {
        enum Kind { Person = 1, Place = 2 };
        int start = 0;
        int length = 0;
        int kind = Person;
        friend bool operator==(const Name &, const Name &) = default;
    };

    struct Item
    {
        QString title;     // empty: no section title above the verse
        QString text;      // "VerseSN Lection"
        QString reference; // the verse reference string
        QList<Name> names;
        bool selected = false;
        bool reading = false; // being read aloud
        qint64 verse = 0;
        // The reader's own marks on the verse.
        int highlight = -1;   // a Theme::highlight index; -1: none
        bool bookmarked = false;
        QString note;         // the start of a note on the verse; empty: none
        QString second;       // the parallel column's text of the verse
    };

    // The reader's marks of one verse, by verse number.
    struct Marks
    {
        int highlight = -1;
        bool bookmarked = false;
        QString note;
        friend bool operator==(const Marks &, const Marks &) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // Rebuilds every item. The last title row whose Verse equals a verse's
    // number is that verse's title; the name rows (Verse, Start, Length,
    // Kind, offsets into Lection) mark that verse's names.
    void setChapter(const QList<Verse> &verses, const QList<SectionTitle> &titles, const QList<NameSpan> &names,
                    const QString &shortName, qint64 chapter, const QStringList &selected);
    void setSelected(const QStringList &selected);
    // Marks the verse being read aloud (0: none); its row, or -1.
    int setReadingVerse(qint64 verse);
    // Marks every verse anew (verses not named have none). Whether a row's
    // text changed (a note mark came or went), which changes its height.
    bool setMarks(const QHash<qint64, Marks> &byVerse);
    // The parallel column: entry i is verse i + 1's text. Shown: every
    // verse row has the column (empty where a verse has no counterpart).
    void setSecondTexts(const QStringList &verses, bool shown);
    bool secondShown() const { return m_secondShown; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const Item &item(int row) const { return m_items[size_t(row)]; }

private:
    std::vector<Item> m_items;
    bool m_secondShown = false;
};

// Draws a verse item: the title (bold, two sizes larger, 10 above and 6
// below), then the verse text with 6 below it; red accent when selected, a
// main-colour shade while the pointer is over the verse.
class VerseDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VerseDelegate(QObject *parent = nullptr);

    void setFontSize(double size);
    double fontSize() const { return m_fontSize; }
    // The parallel column's text size, a step of its own.
    void setSecondFontSize(double size) { m_secondFontSize = size; }
    double secondFontSize() const { return m_secondFontSize; }
    // Windows this wide show the parallel column beside the verse; narrower
    // ones under it.
    static constexpr int kSideBySideWidth = 900;
    static constexpr int kColumnGap = 16;
    // Items are measured and painted at this widget's width (the view's
    // viewport), not at whatever rect a caller hands in.
    void setWidthSource(QWidget *viewport) { m_viewport = viewport; }
    void clearCache();
    void setHoveredRow(int row) { m_hoveredRow = row; }
    // Verses first to last get a soft background; 0, 0 marks none.
    void setMarkedVerses(qint64 first, qint64 last)
    {
        m_markedFirst = first;
        m_markedLast = last;
    }
    bool isMarked(const QModelIndex &index) const;
    // The place in Item::names of the name under a point of an item, or -1.
    int nameAt(const QModelIndex &index, const QRect &itemRect, const QPoint &pos) const;
    // Only the rows from first up to end are laid out for their height; the
    // others are given an estimated one (see VerseListView::doItemsLayout).
    void setMeasuredRows(int first, int end)
    {
        m_measuredFrom = first;
        m_measuredRows = end;
    }
    void measureAllRows() { setMeasuredRows(0, std::numeric_limits<int>::max()); }
    int measuredFrom() const { return m_measuredFrom; }
    int measuredRows() const { return m_measuredRows; }
    bool measuresAll(int rowCount) const { return m_measuredFrom == 0 && m_measuredRows >= rowCount; }
    // A row's height with its text laid out, whatever the measured rows.
    int measuredHeight(const QModelIndex &index) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The part of an item rect that belongs to the verse row (below its title).
    QRect verseRect(const QRect &itemRect, const QModelIndex &index) const;
    // Whether a point lies on the note mark after a verse's text.
    bool isOnNoteMark(const QRect &itemRect, const QModelIndex &index, const QPoint &point) const;
    // The mark after the text of a verse with a note.
    static QString noteMark() { return QStringLiteral(" \u203B"); }

    static constexpr int kSidePadding = 10;

private:
    struct Cached
    {
        TextRow title;
        TextRow verse;
        TextRow second;       // the parallel column, beside or under the verse
        bool hasTitle = false;
        bool hasSecond = false;
        bool side = false;    // the column beside the verse, not under it
        bool selected = false;
        bool hovered = false; // a selected verse takes another red under the hover band
        int scheme = -1;      // the colours are the theme's of the time
        bool noted = false;
        double width = -1;
    };
    Cached &cached(const QModelIndex &index, double width) const;
    // The verse with its parallel column: what a click selects and the
    // marks cover.
    static double blockHeight(const Cached &c);
    bool sideBySide() const;
    double textWidth(const QRect &itemRect) const;

    QSize estimatedSize(const QModelIndex &index, double width) const;
    QSize measuredSize(const QModelIndex &index, double width) const;

    // The metrics behind estimated heights, taken once per text size.
    struct EstimateMetrics
    {
        double charWidth = 0; // a Han character is about one em wide
        double lineSpacing = 0;
        // A section title's, by the face its text takes; negative until
        // first asked for.
        std::array<double, 3> titleLineSpacing{-1, -1, -1};
    };
    EstimateMetrics &estimateMetrics() const;

    double m_fontSize = 16.0;
    double m_secondFontSize = 15.0;
    mutable std::optional<EstimateMetrics> m_estimate;
    int m_hoveredRow = -1;
    qint64 m_markedFirst = 0;
    qint64 m_markedLast = 0;
    int m_measuredFrom = 0;
    int m_measuredRows = std::numeric_limits<int>::max();
    QPointer<QWidget> m_viewport;
    mutable std::vector<Cached> m_cache;
};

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
    // A verse's context menu asked for (pointer or menu key), at a global point.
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
