// SPDX-License-Identifier: GPL-3.0-or-later
#include "my_annotations_drawer.h"

#include "bible/script_converter.h"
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
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

constexpr int kPreviewLength = 80;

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

} // namespace

void AnnotationListModel::setRows(QList<Annotation> rows, const BibleShape *shape)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_shape = shape;
    endResetModel();
}

int AnnotationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AnnotationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Annotation &a = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole: {
        QString head = (m_shape ? m_shape->referenceText(a.start, a.end) : QString()) + QStringLiteral(" · ")
            + AnnotationText::kindName(a.kind);
        if (a.kind == AnnotationKind::Highlight)
            head += QStringLiteral(" · ") + AnnotationText::colorName(a.color);
        QString detail;
        if (a.kind == AnnotationKind::Note) {
            detail = a.text.simplified();
            if (detail.size() > kPreviewLength)
                detail = detail.left(kPreviewLength) + QStringLiteral("…");
        } else if (a.kind == AnnotationKind::Bookmark && !a.labels.isEmpty()) {
            detail = QStringLiteral("标签：") + a.labels.join(QStringLiteral("、"));
        }
        // Every row two lines (the date where there is nothing else): the
        // list then lays out 10,000 rows from the size of one.
        if (detail.isEmpty())
            detail = QDateTime::fromMSecsSinceEpoch(a.modified).toString(QStringLiteral("yyyy-MM-dd"));
        return head + u'\n' + detail;
    }
    case Qt::DecorationRole:
        if (a.kind == AnnotationKind::Highlight)
            return colorDot(Theme::colors().highlight[int(a.color) - 1]);
        return {};
    case Qt::ToolTipRole:
        return QDateTime::fromMSecsSinceEpoch(a.modified).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    default:
        return {};
    }
}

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
{
    setObjectName(QStringLiteral("myAnnotationsDrawer"));
    setPanelWidth(kPanelWidth, 56);
    QVBoxLayout *column = titledColumn(QStringLiteral("我的标注"));

    m_search->setPlaceholderText(QStringLiteral("搜索笔记和标签"));
    m_search->setAccessibleName(QStringLiteral("搜索笔记和标签"));
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);

    m_order->addItem(QStringLiteral("最新在前"));
    m_order->addItem(QStringLiteral("圣经顺序"));
    m_order->setAccessibleName(QStringLiteral("排序"));
    m_kind->addItem(QStringLiteral("全部种类"));
    for (AnnotationKind kind : {AnnotationKind::Bookmark, AnnotationKind::Highlight, AnnotationKind::Note})
        m_kind->addItem(AnnotationText::kindName(kind), int(kind));
    m_kind->setAccessibleName(QStringLiteral("种类"));
    m_color->addItem(QStringLiteral("全部颜色"), 0);
    for (int i = 1; i <= kHighlightColorCount; ++i)
        m_color->addItem(colorDot(Theme::colors().highlight[i - 1]), AnnotationText::colorName(HighlightColor(i)), i);
    m_color->setAccessibleName(QStringLiteral("颜色"));
    m_label->setAccessibleName(QStringLiteral("标签"));
    auto *filters = new QGridLayout;
    filters->setSpacing(4);
    filters->addWidget(m_order, 0, 0);
    filters->addWidget(m_kind, 0, 1);
    filters->addWidget(m_color, 1, 0);
    filters->addWidget(m_label, 1, 1);
    column->addLayout(filters);

    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::colors().secondaryText.name()));
    column->addWidget(m_count);

    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setWordWrap(false);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setIconSize(QSize(16, 16));
    m_list->setSpacing(2);
    m_list->setAccessibleName(QStringLiteral("我的标注"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);

    auto *buttons = new QHBoxLayout;
    auto *exportJson = new QPushButton(QStringLiteral("导出 JSON"));
    auto *exportMarkdown = new QPushButton(QStringLiteral("导出 Markdown"));
    auto *import = new QPushButton(QStringLiteral("导入"));
    for (QPushButton *b : {exportJson, exportMarkdown, import})
        buttons->addWidget(b);
    column->addLayout(buttons);
    connect(exportJson, &QPushButton::clicked, this, &MyAnnotationsDrawer::exportJsonRequested);
    connect(exportMarkdown, &QPushButton::clicked, this, &MyAnnotationsDrawer::exportMarkdownRequested);
    connect(import, &QPushButton::clicked, this, &MyAnnotationsDrawer::importRequested);

    connect(m_search, &QLineEdit::textChanged, this, &MyAnnotationsDrawer::searchTyped);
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
    connect(m_store, &UserStore::changed, this, [this] {
        if (isOpen())
            refresh();
    });
    fillLabels();
}

void MyAnnotationsDrawer::setShape(const BibleShape &shape)
{
    m_shape = shape;
}

void MyAnnotationsDrawer::opening()
{
    fillLabels();
    refresh();
    m_search->setFocus(Qt::OtherFocusReason);
}

void MyAnnotationsDrawer::fillLabels()
{
    const QString current = m_label->currentData().toString();
    const QSignalBlocker block(m_label);
    m_label->clear();
    m_label->addItem(QStringLiteral("全部标签"), QString());
    for (const Label &label : m_store->labels())
        m_label->addItem(label.name, label.name);
    const int at = m_label->findData(current);
    m_label->setCurrentIndex(at < 0 ? 0 : at);
}

void MyAnnotationsDrawer::readFilter()
{
    m_filter.order = m_order->currentIndex() == 1 ? AnnotationFilter::Order::BibleOrder : AnnotationFilter::Order::Newest;
    m_filter.kind = m_kind->currentIndex() > 0 ? std::optional(AnnotationKind(m_kind->currentData().toInt())) : std::nullopt;
    m_filter.color = HighlightColor(m_color->currentData().toInt());
    m_filter.label = m_label->currentData().toString();
}

void MyAnnotationsDrawer::searchTyped(const QString &text)
{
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
    m_model->setRows(m_filter.apply(m_store->annotations()), &m_shape);
    m_count->setText(QStringLiteral("共 %1 条").arg(m_model->rowCount()));
}

void MyAnnotationsDrawer::showMenu(const QPoint &at)
{
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return;
    const Annotation a = m_model->annotation(index.row());
    QMenu menu(this);
    menu.addAction(QStringLiteral("打开"), this, [this, a] { Q_EMIT openRequested(a); });
    if (a.kind != AnnotationKind::Highlight)
        menu.addAction(a.kind == AnnotationKind::Note ? QStringLiteral("编辑笔记") : QStringLiteral("标签…"), this,
                       [this, a] { Q_EMIT editRequested(a); });
    menu.addAction(QStringLiteral("删除"), this, [this, a] { Q_EMIT removeRequested(a); });
    menu.exec(m_list->viewport()->mapToGlobal(at));
}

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
