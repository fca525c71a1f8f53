// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QListView;

// One testament's book list: a heading above a list of book entries, built on
// demand. Entries first..last-1 of the book list belong to it. Reached by
// Tab: the arrow, page, Home and End keys move a ring over the books, Enter
// or Space opens the book under it; other keys go on to the reader.
class BookColumn : public QWidget
{
    Q_OBJECT

public:
    // base: the column's colour (black for the Old, red for the New Testament).
    // newTestament: the column takes the New Testament colours of the theme.
    BookColumn(const QString &heading, bool newTestament, QWidget *parent = nullptr);

    // Shows book-list entries [first, end); selected is the current book's entry.
    void setBooks(const QList<Book> &books, int first, int end);
    void setSelectedEntry(int entry);
    void setHeading(const QString &heading);
    QString heading() const;
    QListView *list() const { return m_list; }
    // The names, the entries' height and the column's width (kWidth at the
    // default size) follow the window's text scale.
    void setTextScale(double factor);
    // An entry's box, without the space below it.
    int entryHeight() const;

    static constexpr int kWidth = 60;

Q_SIGNALS:
    // The 0-based book-list entry clicked.
    void bookClicked(int entry);
    // A key press the list used: it goes no further up, so whoever listens
    // to the reader's keys hears it here.
    void keyPressUsed(QKeyEvent *event);

private:
    // Scrolls the current book's entry into view.
    void revealSelected();

    class Model;
    class Delegate;
    class List;
    Model *m_model;
    Delegate *m_delegate;
    QListView *m_list;
    QLabel *m_heading;
};
