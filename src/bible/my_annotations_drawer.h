// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "shell/side_drawer.h"
#include "study/annotation_filter.h"
#include "study/bible_shape.h"

#include <QAbstractListModel>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class UserStore;

// The rows of 我的标注: one annotation each, as a line of its place and
// kind and a line of its text (a note's start, a bookmark's labels).
class AnnotationListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // labelColors: the labels' kept colours, by name (a bookmark's row shows
    // the colour of its first coloured label).
    void setRows(QList<Annotation> rows, const BibleShape *shape, QHash<QString, QString> labelColors = {});
    void setScript(Script script);
    const Annotation &annotation(int row) const { return m_rows[row]; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Annotation> m_rows;
    const BibleShape *m_shape = nullptr;
    QHash<QString, QString> m_labelColors;
    Script m_script = ScriptChoice::kDefault;
};

// 我的标注: every bookmark, highlight and note, newest first or in Bible
// order, filtered by kind, colour and label and searched in notes and labels
// (in either script). A row opens its verse; its menu edits or removes it.
class MyAnnotationsDrawer : public SideDrawer
{
    Q_OBJECT

public:
    MyAnnotationsDrawer(UserStore *store, QWidget *parent);

    // The books' names, for the rows' references.
    void setShape(const BibleShape &shape);
    // Shows the store's annotations through the filter as it stands.
    void refresh();
    const AnnotationFilter &filter() const { return m_filter; }
    // Shows every text in the reader's script.
    void setScript(Script script);

    QLineEdit *searchBox() const { return m_search; }
    QComboBox *orderBox() const { return m_order; }
    QComboBox *kindBox() const { return m_kind; }
    QComboBox *colorBox() const { return m_color; }
    QComboBox *labelBox() const { return m_label; }
    QListView *list() const { return m_list; }
    AnnotationListModel *model() const { return m_model; }
    QLabel *countLabel() const { return m_count; }

    static constexpr int kPanelWidth = 340;

Q_SIGNALS:
    void openRequested(const Annotation &annotation);
    void editRequested(const Annotation &annotation);
    void removeRequested(const Annotation &annotation);
    void exportJsonRequested();
    void exportMarkdownRequested();
    void importRequested();

protected:
    void opening() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readFilter();
    void searchTyped(const QString &text);
    void fillLabels();
    void showMenu(const QPoint &at);

    UserStore *m_store;
    BibleShape m_shape;
    AnnotationFilter m_filter;
    quint64 m_searchGeneration = 0;
    QLineEdit *m_search;
    QComboBox *m_order;
    QComboBox *m_kind;
    QComboBox *m_color;
    QComboBox *m_label;
    QListView *m_list;
    AnnotationListModel *m_model;
    QLabel *m_count;
    QLabel *m_title = nullptr;
    QPushButton *m_exportJson;
    QPushButton *m_exportMarkdown;
    QPushButton *m_import;
    Script m_script = ScriptChoice::kDefault;
};
