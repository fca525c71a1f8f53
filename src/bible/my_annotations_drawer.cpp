// SPDX-License-Identifier: GPL-3.0-or-later
#include "my_annotations_drawer.h"

#include "bible/script_converter.h"
#include "bible/study_texts.h"
#include "shell/theme.h"
#include "study/user_store.h"
#include "utils/detached_task.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Lists the store's annotations in a side drawer and turns clicks, keys and menu picks into
// signals, leaving the opening, editing and removing to whoever is connected. A change in a filter
// box, the search line or the store ends in refresh(), which reads the boxes into m_filter,
// applies it to the store's annotations and hands the model new rows with the labels' colours. The
// model words a row when the view asks data() for it. The search forms take a longer way: a worker
// builds them, and they enter m_filter only if no later typing has overtaken them.
constexpr int kPreviewLength = 80;

// A circle 18 pixels wide in the middle of a clear 24-pixel square, 3 pixels from each side. The
// thin, mostly transparent black outline keeps a pale colour's edge visible on a light ground.
QIcon colorDot(const QColor &color)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    return QIcon(pixmap);
}

// Rows tall enough for their two lines as they are painted: the Chinese
// face's lines are taller than those of the list's own font, which the
// toolkit measures by, and a row measured short shows its first line alone,
// cut off with an ellipsis. A row asks for no width of its own: the list
// gives each the viewport's width and the lines end in an ellipsis there
// (a row as wide as its labels widened every row, uniform in size, past the
// drawer's edge).
class TwoLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics chinese(Theme::withFace(option.font, Theme::Face::Chinese));
        // Twice the Chinese line spacing and 6 pixels over: a spacing of 20 asks for 46. The
        // toolkit's own height stands where it is larger.
        size.setHeight(qMax(size.height(), 2 * chinese.lineSpacing() + 6));
        size.setWidth(1);
        return size;
    }
};

} // namespace

// The script enters the texts that data() builds, so the whole model is reset. A reset makes an
// attached view drop its current row.
void AnnotationListModel::setScript(Script script)
{
    beginResetModel();
    m_script = script;
    endResetModel();
}

// Takes over the rows and colours but only borrows the shape, which must live as long as the model
// may read it. All three change inside one reset, so a view can't draw new rows with old colours.
void AnnotationListModel::setRows(QList<Annotation> rows, const BibleShape *shape, QHash<QString, QString> labelColors)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_shape = shape;
    m_labelColors = std::move(labelColors);
    endResetModel();
}

int AnnotationListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invalid root index has rows, and a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AnnotationListModel::data(const QModelIndex &index, int role) const
{
    // The row is checked here, but annotation() has no such check: its callers must pass a row
    // that exists.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Annotation &a = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole: {
        // Until a shape has been handed over the place is empty, and the head begins with the
        // separator.
        QString head = (m_shape ? m_shape->referenceText(a.start, a.end) : QString()) + QStringLiteral(" · ")
            + StudyTexts::inScript(AnnotationText::kindName(a.kind), m_script);
        if (a.kind == AnnotationKind::Highlight)
            head += QStringLiteral(" · ") + StudyTexts::inScript(AnnotationText::colorName(a.color), m_script);
        QString detail;
        if (a.kind == AnnotationKind::Note) {
            // simplified() turns line breaks and runs of blanks into single spaces, so a note of
            // many paragraphs still fills just one line. A text of 80 characters stays whole; one
            // of 81 is cut to 80 and gets the ellipsis.
            detail = a.text.simplified();
            if (detail.size() > kPreviewLength)
                detail = detail.left(kPreviewLength) + QStringLiteral("…");
        } else if (a.kind == AnnotationKind::Bookmark && !a.labels.isEmpty()) {
            detail = StudyTexts::text(StudyText::LabelsPrefix, m_script) + a.labels.join(QStringLiteral("、"));
        }
        // Every row two lines (the date where there is nothing else): the
        // list then lays out 10,000 rows from the size of one.
        if (detail.isEmpty())
            detail = QDateTime::fromMSecsSinceEpoch(a.modified).toString(QStringLiteral("yyyy-MM-dd"));
        return head + u'\n' + detail;
    }
    case Qt::DecorationRole:
        // Highlight colours count from 1 and the theme's table from 0: colour 1 is entry 0. A
        // highlight's colour must therefore be at least 1 here.
        if (a.kind == AnnotationKind::Highlight)
            return colorDot(Theme::colors().highlight[int(a.color) - 1]);
        // The first label with a valid paint decides: with an uncoloured label before a coloured
        // one, the row shows the second one's dot. With none coloured there is no icon.
        for (const QString &label : a.labels) {
            const QColor paint = Theme::labelPaint(m_labelColors.value(label));
            if (paint.isValid())
                return colorDot(paint);
        }
        return {};
    case Qt::ToolTipRole:
        return QDateTime::fromMSecsSinceEpoch(a.modified).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    default:
        return {};
    }
}

// The boxes get their items with empty texts; setScript() at the end words them by position, so
// the order of items here and there must agree.
MyAnnotationsDrawer::MyAnnotationsDrawer(UserStore *store, QWidget *parent)
    : SideDrawer(parent)
    , m_store(store)
    , m_search(new QLineEdit)
    , m_order(new QComboBox)
    , m_kind(new QComboBox)
    , m_color(new QComboBox)
    , m_label(new QComboBox)
    , m_list(new QListView)
    , m_model(new AnnotationListModel(this))
    , m_count(new QLabel)
    , m_exportJson(new QPushButton)
    , m_exportMarkdown(new QPushButton)
    , m_import(new QPushButton)
{
    setObjectName(QStringLiteral("myAnnotationsDrawer"));
    setPanelWidth(kPanelWidth, 56);
    QVBoxLayout *column = titledColumn(QString(), &m_title);

    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);

    // readFilter() goes by position here: item 0 is newest first, item 1 Bible order.
    m_order->addItem(QString());
    m_order->addItem(QString());
    // The first item carries no kind and stands for all of them; the others carry theirs as a
    // number, from which both the text and the filter are made.
    m_kind->addItem(QString());
    for (AnnotationKind kind : {AnnotationKind::Bookmark, AnnotationKind::Highlight, AnnotationKind::Note})
        m_kind->addItem(QString(), int(kind));
    // Item i carries colour i, and 0 stands for all colours. The icons below are set by position
    // and count on this.
    m_color->addItem(QString(), 0);
    for (int i = 1; i <= kHighlightColorCount; ++i)
        m_color->addItem(QIcon(), QString(), i);
    auto *filters = new QGridLayout;
    filters->setSpacing(4);
    filters->addWidget(m_order, 0, 0);
    filters->addWidget(m_kind, 0, 1);
    filters->addWidget(m_color, 1, 0);
    filters->addWidget(m_label, 1, 1);
    column->addLayout(filters);

    // The drawer is kept once opened: its colours follow a change of scheme.
    Theme::follow(this, [this] {
        // Starts at 1 because item 0, all colours, has no dot.
        for (int i = 1; i <= kHighlightColorCount; ++i)
            m_color->setItemIcon(i, colorDot(Theme::colors().highlight[i - 1]));
        m_count->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::colors().secondaryText.name()));
    });
    column->addWidget(m_count);

    m_list->setModel(m_model);
    // One row's size serves for all, which holds only while data() gives each row exactly two
    // lines.
    m_list->setUniformItemSizes(true);
    m_list->setWordWrap(false);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setIconSize(QSize(16, 16));
    m_list->setItemDelegate(new TwoLineDelegate(m_list));
    m_list->setSpacing(2);

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The drawer sees the list's keys before the list does; eventFilter() picks out those that
    // open or remove.
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_exportJson, m_exportMarkdown, m_import})
        buttons->addWidget(b);
    column->addLayout(buttons);
    connect(m_exportJson, &QPushButton::clicked, this, &MyAnnotationsDrawer::exportJsonRequested);
    connect(m_exportMarkdown, &QPushButton::clicked, this, &MyAnnotationsDrawer::exportMarkdownRequested);
    connect(m_import, &QPushButton::clicked, this, &MyAnnotationsDrawer::importRequested);

    connect(m_search, &QLineEdit::textChanged, this, &MyAnnotationsDrawer::searchTyped);
    // Connected only now that the fixed items are in, so adding them doesn't set off a refresh for
    // each box.
    for (QComboBox *box : {m_order, m_kind, m_color, m_label})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            readFilter();
            refresh();
        });
    // A click opens, as Enter does (activated comes on a double click here).
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        Q_EMIT openRequested(m_model->annotation(index.row()));
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &MyAnnotationsDrawer::showMenu);
    // A closed drawer lets changes pass, as opening() reads the store afresh.
    connect(m_store, &UserStore::changed, this, [this] {
        if (isOpen())
            refresh();
    });
    // Comes last, since it words the title, boxes and buttons made above.
    setScript(m_script);
}

// Changes the boxes' texts in place, so their choices and data stay as they are. The labels' own
// names are shown as stored; only the entry for all labels is worded in the script.
void MyAnnotationsDrawer::setScript(Script script)
{
    m_script = script;
    auto t = [script](StudyText id) { return StudyTexts::text(id, script); };
    m_title->setText(t(StudyText::MyAnnotations));
    m_search->setPlaceholderText(t(StudyText::SearchNotesAndLabels));
    m_search->setAccessibleName(t(StudyText::SearchNotesAndLabels));
    m_order->setItemText(0, t(StudyText::NewestFirst));
    m_order->setItemText(1, t(StudyText::BibleOrder));
    m_order->setAccessibleName(t(StudyText::Order));
    m_kind->setItemText(0, t(StudyText::AllKinds));
    for (int i = 1; i < m_kind->count(); ++i)
        m_kind->setItemText(i, StudyTexts::inScript(AnnotationText::kindName(AnnotationKind(m_kind->itemData(i).toInt())), script));
    m_kind->setAccessibleName(t(StudyText::Kind));
    m_color->setItemText(0, t(StudyText::AllColors));
    for (int i = 1; i < m_color->count(); ++i)
        m_color->setItemText(i, StudyTexts::inScript(AnnotationText::colorName(HighlightColor(m_color->itemData(i).toInt())), script));
    m_color->setAccessibleName(t(StudyText::Color));
    m_label->setAccessibleName(t(StudyText::Labels));
    m_list->setAccessibleName(t(StudyText::MyAnnotations));
    m_exportJson->setText(t(StudyText::ExportJson));
    m_exportMarkdown->setText(t(StudyText::ExportMarkdown));
    m_import->setText(t(StudyText::Import));
    m_model->setScript(script);
    fillLabels();
    if (isOpen())
        refresh();
}

// The model points at m_shape itself, so assigning to it reaches the rows already handed over.
// Nothing is redrawn from here.
void MyAnnotationsDrawer::setShape(const BibleShape &shape)
{
    m_shape = shape;
}

// The labels come first: if the chosen one is gone, the box falls back to all labels, and
// refresh() must read that choice.
void MyAnnotationsDrawer::opening()
{
    fillLabels();
    refresh();
    m_search->setFocus(Qt::OtherFocusReason);
}

void MyAnnotationsDrawer::fillLabels()
{
    const QString current = m_label->currentData().toString();
    // Clearing and refilling change the current item; without the blocker each such change would
    // run refresh() on a half-filled box.
    const QSignalBlocker block(m_label);
    m_label->clear();
    m_label->addItem(StudyTexts::text(StudyText::AllLabels, m_script), QString());
    for (const Label &label : m_store->labels()) {
        // The label's colour as a dot before its name.
        const QColor paint = Theme::labelPaint(label.color);
        if (paint.isValid())
            m_label->addItem(colorDot(paint), label.name, label.name);
        else
            m_label->addItem(label.name, label.name);
    }
    // The choice is found again by the label's name, not its position, which may have shifted. A
    // name no longer there gives -1, and so the first item.
    const int at = m_label->findData(current);
    m_label->setCurrentIndex(at < 0 ? 0 : at);
}

// Takes over the four boxes only. The search forms stay as searchTyped() left them, so a change of
// box keeps the search.
void MyAnnotationsDrawer::readFilter()
{
    m_filter.order = m_order->currentIndex() == 1 ? AnnotationFilter::Order::BibleOrder : AnnotationFilter::Order::Newest;
    m_filter.kind = m_kind->currentIndex() > 0 ? std::optional(AnnotationKind(m_kind->currentData().toInt())) : std::nullopt;
    m_filter.color = HighlightColor(m_color->currentData().toInt());
    m_filter.label = m_label->currentData().toString();
}

void MyAnnotationsDrawer::searchTyped(const QString &text)
{
    // Counted up even when the field is emptied: if a word starts search 1 and clearing makes it
    // 2, the late forms of search 1 are dropped and can't bring the old filter back.
    const quint64 generation = ++m_searchGeneration;
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        m_filter.searchForms.clear();
        refresh();
        return;
    }
    // The typed words, and their form in each script: a note written in
    // either is found. OpenCC blocks: on a worker.
    Async::onFinished(QtConcurrent::run([typed] {
        // The worker has its own copy of the words. Equal forms are kept once: a word that is
        // alike in both scripts gives one form, and there are at most three.
        QStringList forms{typed};
        for (Script script : {Script::Simplified, Script::Traditional}) {
            const QString form = ScriptConverter::toScript(typed, script);
            if (!forms.contains(form))
                forms.append(form);
        }
        return forms;
    }), this, [this, generation](const QStringList &forms) {
        if (generation != m_searchGeneration)
            return;
        m_filter.searchForms = forms;
        refresh();
    });
}

void MyAnnotationsDrawer::refresh()
{
    readFilter();
    QHash<QString, QString> labelColors;
    for (const Label &label : m_store->labels())
        labelColors.insert(label.name, label.color);
    // The keyboard's place survives the new rows: on the same annotation,
    // or where a removed one stood (the next row), not back on the first.
    const QModelIndex current = m_list->currentIndex();
    // Taken before setRows(), whose reset loses the list's current row and replaces the
    // annotations behind it.
    const QString currentId = current.isValid() ? m_model->annotation(current.row()).id : QString();
    m_model->setRows(m_filter.apply(m_store->annotations()), &m_shape, std::move(labelColors));
    if (current.isValid() && m_model->rowCount() > 0) {
        // The fallback when the annotation is gone: its old row, or the last one. With row 4 of
        // five removed, four are left and row 3 becomes current; with row 2 removed, row 2 is
        // already the next one.
        int row = qMin(current.row(), m_model->rowCount() - 1);
        for (int i = 0; i < m_model->rowCount(); ++i) {
            if (m_model->annotation(i).id == currentId)
                row = i;
        }
        m_list->setCurrentIndex(m_model->index(row));
    }
    m_count->setText(StudyTexts::text(StudyText::Count, m_script).arg(m_model->rowCount()));
}

void MyAnnotationsDrawer::showMenu(const QPoint &at)
{
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return;
    // A copy, not a reference: the menu runs its own event loop, in which a change of the store
    // can replace the model's rows.
    const Annotation a = m_model->annotation(index.row());
    QMenu menu(this);
    menu.addAction(StudyTexts::text(StudyText::Open, m_script), this, [this, a] { Q_EMIT openRequested(a); });
    // A highlight gets no entry for editing. Notes and bookmarks send the same signal, and the
    // receiver tells them apart by the annotation's kind.
    if (a.kind != AnnotationKind::Highlight)
        menu.addAction(StudyTexts::text(a.kind == AnnotationKind::Note ? StudyText::EditNote : StudyText::LabelsMenu, m_script),
                       this, [this, a] { Q_EMIT editRequested(a); });
    menu.addAction(StudyTexts::text(StudyText::Remove, m_script), this, [this, a] { Q_EMIT removeRequested(a); });
    // The click's position is in the viewport's coordinates, while the menu wants the screen's.
    menu.exec(m_list->viewport()->mapToGlobal(at));
}

// Returning true keeps a handled key from the list. Without a current row these keys go on to the
// base class like the rest.
bool MyAnnotationsDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex index = m_list->currentIndex();
        if (index.isValid() && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
            Q_EMIT removeRequested(m_model->annotation(index.row()));
            return true;
        }
        if (index.isValid() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Q_EMIT openRequested(m_model->annotation(index.row()));
            return true;
        }
    }
    return SideDrawer::eventFilter(watched, event);
}
