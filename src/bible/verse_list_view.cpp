// SPDX-License-Identifier: GPL-3.0-or-later
#include "verse_list_view.h"

#include "bible/reader_accessibility.h"

#include "shell/theme.h"
#include "shell/scroll_animation.h"
#include "bible/verse_selection.h"

#include <QContextMenuEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QHelpEvent>
#include <QToolTip>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QTimer>

#include <utility>
#include <QScrollBar>

namespace {

constexpr int kNoteMarkTag = 1000;
constexpr int kTitleSpaceAbove = 10;
constexpr int kTitleSpaceBelow = 6;
constexpr int kVerseSpaceBelow = 6;

QFont sizedFont(double pixelSize, bool bold = false)
{
    QFont font;
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    return font;
}

} // namespace

void VerseListModel::setChapter(const QList<Verse> &verses, const QList<SectionTitle> &titles,
                                const QList<NameSpan> &names, const QString &shortName, qint64 chapter,
                                const QStringList &selected)
{
    QHash<qint64, QList<Name>> namesOfVerse;
    for (const NameSpan &span : names)
        namesOfVerse[span.verse].append({span.start, span.length, span.kind == NameSpan::Place ? Name::Place : Name::Person});
    beginResetModel();
    m_items.clear();
    m_items.reserve(size_t(verses.size()));
    const QString chapterText = QString::number(chapter);
    for (const Verse &verse : verses) {
        Item item;
        const QString verseSN = QString::number(verse.verseSN);
        const QString &lection = verse.lection;
        for (const SectionTitle &title : titles) {
            if (title.verse == verse.verseSN)
                item.title = title.scripture;
        }
        item.text = verseSN + QLatin1Char(' ') + lection;
        item.reference = QStringLiteral("【") + shortName + chapterText + QLatin1Char(':') + verseSN
            + QStringLiteral("】") + lection;
        // The names count from the start of Lection; the text starts with the
        // verse number and a space. A span that does not fit is dropped.
        const int offset = int(item.text.size() - lection.size());
        for (const Name &name : namesOfVerse.value(verse.verseSN)) {
            if (name.start >= 0 && name.length > 0 && name.start + name.length <= lection.size())
                item.names.append({offset + name.start, name.length, name.kind});
        }
        item.selected = selected.contains(item.reference);
        item.verse = verse.verseSN;
        m_items.push_back(std::move(item));
    }
    endResetModel();
}

void VerseListModel::setSelected(const QStringList &selected)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const bool now = selected.contains(m_items[i].reference);
        if (now != m_items[i].selected) {
            m_items[i].selected = now;
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }
}

int VerseListModel::setReadingVerse(qint64 verse)
{
    int row = -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const bool now = verse > 0 && VerseSelection::verseNumberOf(m_items[i].reference) == verse;
        if (now)
            row = int(i);
        if (now != m_items[i].reading) {
            m_items[i].reading = now;
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }
    return row;
}

bool VerseListModel::setMarks(const QHash<qint64, Marks> &byVerse)
{
    bool textChanged = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        const Marks now = byVerse.value(item.verse);
        if (now == Marks{item.highlight, item.bookmarked, item.note})
            continue;
        textChanged = textChanged || now.note.isEmpty() != item.note.isEmpty();
        item.highlight = now.highlight;
        item.bookmarked = now.bookmarked;
        item.note = now.note;
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
    return textChanged;
}

void VerseListModel::setSecondTexts(const QStringList &verses, bool shown)
{
    m_secondShown = shown;
    for (Item &item : m_items) {
        const qint64 verse = VerseSelection::verseNumberOf(item.reference);
        item.second = shown && verse >= 1 && verse <= verses.size() ? verses.at(verse - 1) : QString();
    }
    if (!m_items.empty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1));
}

int VerseListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant VerseListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item &it = m_items[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return it.text;
    case Qt::ToolTipRole:
        return {};
    case Qt::AccessibleTextRole: {
        // "第 16 节，「…」", after the section title and before the names in it.
        const QString lection = it.text.mid(it.text.indexOf(QLatin1Char(' ')) + 1);
        const qsizetype offset = it.text.size() - lection.size();
        QStringList persons;
        QStringList places;
        for (const Name &name : it.names) {
            QStringList &list = name.kind == Name::Place ? places : persons;
            const QString text = it.text.mid(name.start, name.length);
            if (name.start >= offset && !list.contains(text))
                list.append(text);
        }
        return ReaderAccessibility::verseName(it.title, it.text, persons, places);
    }
    case Qt::UserRole:
        return it.reference;
    default:
        return {};
    }
}

VerseDelegate::VerseDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void VerseDelegate::setFontSize(double size)
{
    m_fontSize = size;
    m_estimate.reset();
    clearCache();
}

void VerseDelegate::clearCache()
{
    m_cache.clear();
}

VerseDelegate::Cached &VerseDelegate::cached(const QModelIndex &index, double width) const
{
    const auto *model = static_cast<const VerseListModel *>(index.model());
    if (m_cache.size() != size_t(model->rowCount()))
        m_cache.assign(size_t(model->rowCount()), Cached{});
    Cached &c = m_cache[size_t(index.row())];
    const VerseListModel::Item &item = model->item(index.row());
    const bool hovered = item.selected && index.row() == m_hoveredRow;
    const int scheme = int(Theme::scheme());
    const bool noted = !item.note.isEmpty();
    const bool hasSecond = model->secondShown();
    const bool side = hasSecond && sideBySide();
    if (c.width == width && c.selected == item.selected && c.hovered == hovered && c.scheme == scheme && c.noted == noted
        && c.hasSecond == hasSecond && c.side == side)
        return c;

    const Theme::Colors &colors = Theme::colors();
    const QColor color = !item.selected ? colors.text : hovered ? colors.selectedVerseOnHover : colors.selectedVerse;
    QList<TextRow::Span> spans;
    for (const VerseListModel::Name &name : item.names)
        spans.append({name.start, name.length, QColor(), 0, name.kind == VerseListModel::Name::Place ? 2 : 1, -1});
    QString text = item.text;
    if (noted) {
        spans.append({int(text.size()), int(noteMark().size()), colors.accent, 0, 0, kNoteMarkTag});
        text += noteMark();
    }
    c.noted = noted;
    // Names are underlined in the reader's own text only.
    const double columnWidth = side ? qMax(1.0, (width - kColumnGap) / 2) : width;
    c.verse = TextRow(text, sizedFont(m_fontSize), color, spans);
    c.verse.layout(columnWidth);
    c.hasSecond = hasSecond;
    c.side = side;
    c.second = TextRow();
    if (hasSecond) {
        // Told apart from the reader's own text by its shade, unless selected.
        c.second = TextRow(item.second, sizedFont(m_secondFontSize), item.selected ? color : colors.secondaryText, {});
        c.second.layout(columnWidth);
    }
    c.hasTitle = !item.title.isEmpty();
    if (c.hasTitle) {
        c.title = TextRow(item.title, sizedFont(m_fontSize + 2, true), Theme::textPrimary(), {});
        c.title.layout(width);
    }
    c.selected = item.selected;
    c.hovered = hovered;
    c.scheme = scheme;
    c.width = width;
    return c;
}

bool VerseDelegate::sideBySide() const
{
    return m_viewport && m_viewport->window()->width() >= kSideBySideWidth;
}

double VerseDelegate::blockHeight(const Cached &c)
{
    if (!c.hasSecond)
        return c.verse.height();
    if (c.side)
        return qMax(c.verse.height(), c.second.height());
    return c.verse.height() + (c.second.text().isEmpty() ? 0.0 : 2.0 + c.second.height());
}

double VerseDelegate::textWidth(const QRect &itemRect) const
{
    return qMax(1, (m_viewport ? m_viewport->width() : itemRect.width()) - 2 * kSidePadding);
}

int VerseDelegate::measuredHeight(const QModelIndex &index) const
{
    return measuredSize(index, textWidth(QRect())).height();
}

VerseDelegate::EstimateMetrics &VerseDelegate::estimateMetrics() const
{
    if (!m_estimate) {
        const QFontMetricsF metrics(Theme::withFace(sizedFont(m_fontSize), Theme::Face::Chinese));
        m_estimate = EstimateMetrics{metrics.height(), metrics.lineSpacing(), {}};
    }
    return *m_estimate;
}

QSize VerseDelegate::estimatedSize(const QModelIndex &index, double width) const
{
    const auto *model = static_cast<const VerseListModel *>(index.model());
    const VerseListModel::Item &item = model->item(index.row());
    EstimateMetrics &metrics = estimateMetrics();
    const int perLine = qMax(1, int(width / qMax(1.0, metrics.charWidth)));
    const int lines = qMax(1, int((item.text.size() + perLine - 1) / perLine));
    double height = lines * metrics.lineSpacing + kVerseSpaceBelow;
    if (model->secondShown() && !item.second.isEmpty()) {
        // A Western text runs about two letters to a Han character's width.
        const int secondLines = qMax(1, int((item.second.size() / 2 + perLine - 1) / perLine));
        if (sideBySide())
            height = qMax(lines * 2, secondLines * 2) * metrics.lineSpacing + kVerseSpaceBelow;
        else
            height += 2 + secondLines * metrics.lineSpacing;
    }
    if (!item.title.isEmpty()) {
        const Theme::Face face = Theme::faceOf(item.title);
        double &spacing = metrics.titleLineSpacing[size_t(face)];
        if (spacing < 0)
            spacing = QFontMetricsF(Theme::withFace(sizedFont(m_fontSize + 2, true), face)).lineSpacing();
        height += kTitleSpaceAbove + spacing + kTitleSpaceBelow;
    }
    return QSize(int(width) + 2 * kSidePadding, int(std::ceil(height)));
}

QSize VerseDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const double width = textWidth(option.rect);
    if (index.row() < m_measuredFrom || index.row() >= m_measuredRows)
        return estimatedSize(index, width);
    return measuredSize(index, width);
}

QSize VerseDelegate::measuredSize(const QModelIndex &index, double width) const
{
    const Cached &c = cached(index, width);
    double height = blockHeight(c) + kVerseSpaceBelow;
    if (c.hasTitle)
        height += kTitleSpaceAbove + c.title.height() + kTitleSpaceBelow;
    return QSize(int(width) + 2 * kSidePadding, int(std::ceil(height)));
}

QRect VerseDelegate::verseRect(const QRect &itemRect, const QModelIndex &index) const
{
    const Cached &c = cached(index, textWidth(itemRect));
    const int titleHeight = c.hasTitle ? int(kTitleSpaceAbove + c.title.height() + kTitleSpaceBelow) : 0;
    return QRect(itemRect.left(), itemRect.top() + titleHeight, itemRect.width(), int(blockHeight(c)));
}

void VerseDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Cached &c = cached(index, textWidth(option.rect));
    double y = option.rect.top();
    if (c.hasTitle) {
        y += kTitleSpaceAbove;
        c.title.draw(painter, QPointF(option.rect.left() + kSidePadding, y));
        y += c.title.height() + kTitleSpaceBelow;
    }
    const auto &item = static_cast<const VerseListModel *>(index.model())->item(index.row());
    const QRectF band(option.rect.left(), y, option.rect.width(), blockHeight(c));
    // The reader's colour lies under the text (and under the marked wash
    // and the hover shade).
    if (item.highlight >= 0)
        painter->fillRect(band.adjusted(kSidePadding / 2.0, 0, -kSidePadding / 2.0, 0), Theme::colors().highlight[item.highlight]);
    if (isMarked(index)) {
        // A soft wash of the accent under the text, readable in every scheme.
        QColor wash = Theme::colors().accent;
        wash.setAlpha(56);
        painter->fillRect(band, wash);
    }
    if (static_cast<const VerseListModel *>(index.model())->item(index.row()).reading) {
        // The verse being read aloud: a tint and a bar in the accent.
        const QColor accent = Theme::colors().accent;
        QColor tint = accent;
        tint.setAlpha(56);
        const QRectF row(option.rect.left(), y, option.rect.width(), blockHeight(c));
        painter->fillRect(row, tint);
        painter->fillRect(QRectF(row.left() + 2, row.top(), 5, row.height()), accent);
    }
    if (index.row() == m_hoveredRow) {
        painter->fillRect(band, Theme::colors().hoverBand);
    }
    // A bookmark: a ribbon in the left margin.
    if (item.bookmarked)
        painter->fillRect(QRectF(band.left() + 4, band.top(), 3, band.height()), Theme::colors().accent);
    c.verse.draw(painter, QPointF(option.rect.left() + kSidePadding, y));
    if (c.hasSecond) {
        const double columnWidth = c.side ? qMax(1.0, (textWidth(option.rect) - kColumnGap) / 2) : 0;
        const QPointF at = c.side ? QPointF(option.rect.left() + kSidePadding + columnWidth + kColumnGap, y)
                                  : QPointF(option.rect.left() + kSidePadding, y + c.verse.height() + 2);
        c.second.draw(painter, at);
    }
}

int VerseDelegate::nameAt(const QModelIndex &index, const QRect &itemRect, const QPoint &pos) const
{
    const auto *model = static_cast<const VerseListModel *>(index.model());
    const VerseListModel::Item &item = model->item(index.row());
    if (item.names.isEmpty())
        return -1;
    const Cached &c = cached(index, textWidth(itemRect));
    double y = itemRect.top();
    if (c.hasTitle)
        y += kTitleSpaceAbove + c.title.height() + kTitleSpaceBelow;
    const int at = c.verse.characterAt(QPointF(pos) - QPointF(itemRect.left() + kSidePadding, y));
    if (at < 0)
        return -1;
    for (int i = 0; i < item.names.size(); ++i) {
        if (at >= item.names[i].start && at < item.names[i].start + item.names[i].length)
            return i;
    }
    return -1;
}

bool VerseDelegate::isMarked(const QModelIndex &index) const
{
    if (m_markedFirst <= 0)
        return false;
    const auto *model = static_cast<const VerseListModel *>(index.model());
    const qint64 verse = VerseSelection::verseNumberOf(model->item(index.row()).reference);
    return verse >= m_markedFirst && verse <= m_markedLast;
}

bool VerseDelegate::isOnNoteMark(const QRect &itemRect, const QModelIndex &index, const QPoint &point) const
{
    const Cached &c = cached(index, textWidth(itemRect));
    const QRect verse = verseRect(itemRect, index);
    return c.noted && c.verse.spanAt(QPointF(point - QPoint(verse.left() + kSidePadding, verse.top()))) == kNoteMarkTag;
}

VerseListView::VerseListView(QWidget *parent)
    : QListView(parent)
    , m_model(new VerseListModel(this))
    , m_delegate(new VerseDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    m_delegate->setWidthSource(viewport());
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setAutoFillBackground(false); // the page shows through
    setAccessibleName(QStringLiteral("经文"));
    // The selected verses are the view's selection too, which is what a
    // screen reader reads as an item's selected state (the view draws its
    // own red; the toolkit's selection is never painted).
    connect(m_model, &QAbstractItemModel::modelReset, this, &VerseListView::mirrorSelection);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &VerseListView::mirrorSelection);
}

void VerseListView::mirrorSelection()
{
    QItemSelection selection;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->item(row).selected)
            selection.select(m_model->index(row), m_model->index(row));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void VerseListView::setReadingVerse(qint64 verse)
{
    const int row = m_model->setReadingVerse(verse);
    if (row >= 0)
        scrollTo(m_model->index(row), QAbstractItemView::EnsureVisible);
}

void VerseListView::keepTopRow()
{
    // Rows wrap anew at another width or size: the reader keeps the verse at
    // the top, not the scroll offset in pixels. (A chapter's first layouts
    // place their top verse themselves.)
    if (m_keptRow >= 0 || m_measureShownFirst || m_measureRest || m_pendingTopVerse > 0)
        return;
    const QModelIndex top = indexAt(QPoint(VerseDelegate::kSidePadding, 0));
    if (!top.isValid())
        return;
    const QRect rect = visualRect(top);
    m_keptRow = top.row();
    m_keptFraction = rect.height() > 0 ? qBound(0.0, double(-rect.top()) / rect.height(), 1.0) : 0.0;
}

void VerseListView::setFontSize(double size)
{
    if (size == m_delegate->fontSize())
        return;
    keepTopRow();
    m_delegate->setFontSize(size);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void VerseListView::markVerses(qint64 first, qint64 last, int durationMs)
{
    if (!m_markTimer) {
        m_markTimer = new QTimer(this);
        m_markTimer->setSingleShot(true);
        connect(m_markTimer, &QTimer::timeout, this, [this] { markVerses(0, 0, 0); });
    }
    m_delegate->setMarkedVerses(first, last);
    if (first > 0 && durationMs > 0)
        m_markTimer->start(durationMs);
    else
        m_markTimer->stop();
    viewport()->update();
}

void VerseListView::resetChapter()
{
    m_currentVerse = -1; // a new chapter starts again from the verse in view
    if (m_markTimer && m_markTimer->isActive())
        markVerses(0, 0, 0);
    m_delegate->clearCache();
    m_delegate->measureAllRows();
    m_measureShownFirst = true;
    m_measureRest = false;
    setHovered(-1);
    m_pendingTopVerse = 0;
    m_pendingTopPlaced = false;
    m_keptRow = -1;
}

qint64 VerseListView::topVerse() const
{
    if (m_model->rowCount() == 0)
        return 0;
    QModelIndex top = indexAt(QPoint(VerseDelegate::kSidePadding, 0));
    if (!top.isValid())
        top = m_model->index(0);
    return VerseSelection::verseNumberOf(m_model->item(top.row()).reference);
}

void VerseListView::showVerseAtTop(qint64 verse)
{
    m_pendingTopVerse = verse;
    m_pendingTopPlaced = false;
    applyPendingTop();
}

void VerseListView::applyPendingTop()
{
    // Until the list is shown at its size the rows have no final height,
    // and a scroll made now would land elsewhere once they have.
    if (m_pendingTopVerse <= 0 || !isVisible() || viewport()->height() <= 0)
        return;
    const int row = rowOfVerse(m_pendingTopVerse);
    if (row < 0) {
        m_pendingTopVerse = 0; // not in this chapter
        return;
    }
    if (m_measureRest) {
        const RowRange rows = rowsShownFirst();
        if (rows.first < m_delegate->measuredFrom() || rows.end > m_delegate->measuredRows()) {
            // Asked for after the first layout: the verse and the screen
            // below it are measured first, or it would be shown at estimated
            // heights. The layout comes back here, measured.
            doItemsLayout();
            return;
        }
    }
    const QRect rect = visualRect(m_model->index(row));
    if (!rect.isValid())
        return; // not laid out yet
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.top());
    // Kept until the rows are painted: a layout that follows before then
    // (the scroll bar coming in narrows the rows, which wrap anew) moves
    // the verse, and the next geometry update puts it back at the top.
    m_pendingTopPlaced = true;
}

int VerseListView::rowOfVerse(qint64 verse) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (VerseSelection::verseNumberOf(m_model->item(row).reference) == verse)
            return row;
    }
    return -1;
}

// A new chapter's first layout measures the rows it shows first (see
// rowsShownFirst). The other rows get estimated heights, and are measured by
// a second layout after the first paint, which keeps the top row where it
// is. A long chapter's first frame then waits only for the rows it shows.
// Until that paint, every layout measures what it shows again: the viewport
// may have grown, or narrowed as the scroll bar came in.
void VerseListView::doItemsLayout()
{
    const bool first = m_measureShownFirst;
    if ((first || m_measureRest) && isVisible() && viewport()->height() > 0) {
        m_measureShownFirst = false;
        RowRange rows = rowsShownFirst();
        // Rows measured for this screen stay measured. Those of another
        // place in the chapter (its start, laid out before the verse to show
        // was known) are off the screen now, and left for the second layout.
        if (!first && rows.first <= m_delegate->measuredRows() && rows.end >= m_delegate->measuredFrom()) {
            rows.first = qMin(rows.first, m_delegate->measuredFrom());
            rows.end = qMax(rows.end, m_delegate->measuredRows());
        }
        if (rows.first > 0 || rows.end < m_model->rowCount()) {
            m_delegate->setMeasuredRows(rows.first, rows.end);
            m_measureRest = true;
        } else {
            m_delegate->measureAllRows();
            m_measureRest = false;
        }
    }
    QListView::doItemsLayout();
    if (m_keptRow >= 0 && !m_measureRest) {
        const int row = std::exchange(m_keptRow, -1);
        if (row < m_model->rowCount()) {
            const QRect rect = visualRect(m_model->index(row));
            verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.top() + qRound(m_keptFraction * rect.height()));
        }
    }
}

// The rows the first screen shows, measured at the width they are shown at
// until one reaches past the bottom of the viewport: the measured rows are
// then taller than the viewport whenever the chapter is, so the scroll bar is
// in place from the first paint. With a verse to bring to the top, they run
// from that verse down (and up from it, when the chapter ends before the
// viewport does); the rows above it keep estimated heights until the second
// layout. Otherwise they run from the chapter's start through the scroll
// position.
VerseListView::RowRange VerseListView::rowsShownFirst() const
{
    const int count = m_model->rowCount();
    const int height = viewport()->height();
    auto rowHeight = [this](int row) { return m_delegate->measuredHeight(m_model->index(row)); };
    const int topRow = m_pendingTopVerse > 0 ? rowOfVerse(m_pendingTopVerse) : -1;
    if (topRow > 0) {
        RowRange rows{topRow, topRow};
        int y = 0;
        for (; rows.end < count && y <= height; ++rows.end)
            y += rowHeight(rows.end);
        for (; rows.first > 0 && y <= height; --rows.first)
            y += rowHeight(rows.first - 1);
        return rows;
    }
    RowRange rows;
    int y = 0;
    const int bottom = qMax(verticalScrollBar()->value(), m_chapterScroll) + height;
    for (; rows.end < count && y <= bottom; ++rows.end)
        y += rowHeight(rows.end);
    return rows;
}

void VerseListView::layOutChapter(int scrolled)
{
    m_chapterScroll = scrolled;
    doItemsLayout();
    m_chapterScroll = 0;
    verticalScrollBar()->setValue(scrolled);
}

void VerseListView::measureRest()
{
    if (m_delegate->measuresAll(m_model->rowCount()))
        return; // a new chapter came first
    const QModelIndex top = indexAt(QPoint(VerseDelegate::kSidePadding, 0));
    const int offset = top.isValid() ? visualRect(top).top() : 0;
    m_delegate->measureAllRows();
    doItemsLayout();
    if (top.isValid())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(top).top() - offset);
}

void VerseListView::updateGeometries()
{
    QListView::updateGeometries();
    applyPendingTop();
    // Rows measured anew move under a still pointer too.
    if (m_pointer)
        setHovered(verseRowAt(*m_pointer));
}

void VerseListView::keyPressEvent(QKeyEvent *event)
{
    // Moving about by keys shows the frame; a modifier held for a click
    // (Ctrl picks several verses) or a shortcut such as Ctrl+C does not.
    static const QList<int> modifiers = {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_AltGr,
                                         Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_CapsLock};
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!modifiers.contains(event->key()) && !shortcut && !m_keyboardInUse) {
        m_keyboardInUse = true;
        viewport()->update();
    }
    // The current verse is picked by Enter, by Space once ↑/↓ chose it (Space
    // pages the text until then) and by Ctrl+Space for several.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool space = event->key() == Qt::Key_Space;
    if (m_currentVerse >= 0 && m_currentVerse < m_model->rowCount()
        && ((held == Qt::NoModifier && (enter || space)) || (held == Qt::ControlModifier && space))) {
        event->accept();
        Q_EMIT versePicked(m_currentVerse, held == Qt::ControlModifier);
        return;
    }
    event->ignore(); // for the reader's key listener
}

bool VerseListView::stepCurrentVerse(int step)
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return false;
    int row = m_currentVerse;
    if (row < 0 || row >= rows) {
        // From the verse at the top of the view.
        // The first ↓ takes the first verse shown whole, the first ↑ the
        // one above it.
        const QModelIndex top = indexAt(QPoint(VerseDelegate::kSidePadding, 1));
        row = top.isValid() ? top.row() : 0;
        const bool cut = top.isValid() && visualRect(top).top() < 0;
        row = step > 0 ? (cut ? row + 1 : row) : (cut ? row : row - 1);
    } else {
        row += step;
    }
    row = qBound(0, row, rows - 1);
    m_currentVerse = row;
    const QModelIndex index = m_model->index(row);
    scrollTo(index, QAbstractItemView::PositionAtTop);
    // The toolkit tells a screen reader of the new current item.
    setCurrentIndex(index);
    viewport()->update();
    return true;
}

void VerseListView::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        m_keyboardInUse = true;
    else if (reason == Qt::MouseFocusReason)
        m_keyboardInUse = false;
    QListView::focusInEvent(event);
    viewport()->update();
}

void VerseListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

void VerseListView::paintEvent(QPaintEvent *event)
{
    if (std::exchange(m_pendingTopPlaced, false))
        m_pendingTopVerse = 0;
    QListView::paintEvent(event);
    if (std::exchange(m_measureRest, false))
        QTimer::singleShot(0, this, &VerseListView::measureRest);
    if (!focusFrameShown())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::colors().focusRing, 2));
    painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), 4, 4);
    if (m_currentVerse >= 0 && m_currentVerse < m_model->rowCount()) {
        // The current verse: a ring round its text.
        const QModelIndex index = m_model->index(m_currentVerse);
        const QRect verse = m_delegate->verseRect(visualRect(index), index).adjusted(3, 0, -3, 0);
        painter.drawRoundedRect(QRectF(verse).adjusted(1, 1, -1, -1), 3, 3);
    }
}

void VerseListView::animateToTop(int durationMs)
{
    animateScrollToTop(this, durationMs);
}

int VerseListView::verseRowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return -1;
    return m_delegate->verseRect(visualRect(index), index).contains(pos) ? index.row() : -1;
}

void VerseListView::setHovered(int row)
{
    if (row == m_hovered)
        return;
    const int old = m_hovered;
    m_hovered = row;
    m_delegate->setHoveredRow(row);
    if (old >= 0)
        viewport()->update(visualRect(m_model->index(old)));
    if (row >= 0)
        viewport()->update(visualRect(m_model->index(row)));
}

void VerseListView::setMarks(const QHash<qint64, VerseListModel::Marks> &byVerse)
{
    keepTopRow();
    const bool textChanged = m_model->setMarks(byVerse);
    if (textChanged)
        scheduleDelayedItemsLayout();
    else
        m_keptRow = -1;
    viewport()->update();
}

bool VerseListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // Over a note's mark: the start of the note.
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = verseRowAt(help->pos());
        const QModelIndex index = m_model->index(row);
        int kind = 0;
        const QString name = m_nameToolTip ? nameAt(help->pos(), &kind) : QString();
        const QString nameText = name.isEmpty() ? QString() : m_nameToolTip(name, kind);
        if (row >= 0 && m_delegate->isOnNoteMark(visualRect(index), index, help->pos())) {
            // The reader's own text, shown as typed: escaped inside a rich
            // paragraph (a tooltip renders what looks like markup).
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(m_model->item(row).note.toHtmlEscaped()),
                               viewport());
        } else if (!nameText.isEmpty()) {
            // Over an underlined name: 人名 or 地名 and its verses.
            QToolTip::showText(help->globalPos(), nameText, viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QListView::viewportEvent(event);
}

void VerseListView::contextMenuEvent(QContextMenuEvent *event)
{
    int row = -1;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        row = verseRowAt(event->pos());
    } else {
        // From the keyboard: the verse at the top of the list.
        const QModelIndex top = indexAt(QPoint(VerseDelegate::kSidePadding, 0));
        row = top.isValid() ? top.row() : -1;
        if (row >= 0)
            at = viewport()->mapToGlobal(visualRect(top).topLeft() + QPoint(VerseDelegate::kSidePadding, 0));
    }
    if (row >= 0)
        Q_EMIT verseMenuRequested(row, at);
    event->accept();
}

void VerseListView::mouseMoveEvent(QMouseEvent *event)
{
    m_pointer = event->position().toPoint();
    setHovered(verseRowAt(*m_pointer));
    QListView::mouseMoveEvent(event);
}

void VerseListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // The rows moved under a still pointer (the wheel, the keys, a search
    // result): the shade goes to the row now under it.
    if (m_pointer)
        setHovered(verseRowAt(*m_pointer));
}

void VerseListView::leaveEvent(QEvent *event)
{
    m_pointer.reset();
    setHovered(-1);
    QListView::leaveEvent(event);
}

void VerseListView::mousePressEvent(QMouseEvent *event)
{
    if (m_keyboardInUse) {
        m_keyboardInUse = false;
        viewport()->update();
    }
    m_pressed = event->button() == Qt::LeftButton ? verseRowAt(event->position().toPoint()) : -1;
    event->accept();
}

void VerseListView::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = verseRowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0 && row == m_pressed)
        Q_EMIT verseClicked(row);
    m_pressed = -1;
    event->accept();
}

void VerseListView::resizeEvent(QResizeEvent *event)
{
    // Also called when only the viewport's width changes (scroll bar shown or
    // hidden): items are measured again at the width they are painted at.
    const bool widthChanged = event->size().width() != event->oldSize().width();
    if (widthChanged)
        keepTopRow();
    m_delegate->clearCache();
    QListView::resizeEvent(event);
    if (widthChanged)
        scheduleDelayedItemsLayout();
}

QString VerseListView::nameAt(const QPoint &pos, int *kind) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    const int name = m_delegate->nameAt(index, visualRect(index), pos);
    if (name < 0)
        return {};
    const VerseListModel::Item &item = m_model->item(index.row());
    if (kind)
        *kind = item.names[name].kind;
    return item.text.mid(item.names[name].start, item.names[name].length);
}

QStringList VerseListView::namesOf(int row) const
{
    QStringList names;
    if (row < 0 || row >= m_model->rowCount())
        return names;
    const VerseListModel::Item &item = m_model->item(row);
    for (const VerseListModel::Name &name : item.names) {
        const QString text = item.text.mid(name.start, name.length);
        if (!names.contains(text))
            names.append(text);
    }
    return names;
}
