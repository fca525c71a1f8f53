#pragma once

#include "bible/bible_database.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QListView;

// One testament's book list: a heading above a list of book entries, built on
// demand. Entries first..last-1 of the book list belong to it.
class BookColumn : public QWidget
{
    Q_OBJECT

public:
    // base: the column's colour (black for the Old, red for the New Testament).
    BookColumn(const QString &heading, const QColor &base, QWidget *parent = nullptr);

    // Shows book-list entries [first, end); selected is the current book's entry.
    void setBooks(const RowList &books, int first, int end);
    void setSelectedEntry(int entry);
    void setHeading(const QString &heading);
    QString heading() const;
    QListView *list() const { return m_list; }

    static constexpr int kWidth = 60;

Q_SIGNALS:
    // The 0-based book-list entry clicked.
    void bookClicked(int entry);

private:
    class Model;
    class Delegate;
    Model *m_model;
    Delegate *m_delegate;
    QListView *m_list;
    QLabel *m_heading;
};
