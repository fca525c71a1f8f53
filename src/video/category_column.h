// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QList>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// The first-level categories: a column 100 wide in the main colour with a
// scrolling list of entries. The selected entry has a white marker and a
// white bold name; the others a light grey name.
class CategoryColumn : public QWidget
{
    Q_OBJECT

public:
    explicit CategoryColumn(QWidget *parent = nullptr);

    static constexpr int kWidth = 100;

    void setCategories(const QList<FirstCategoryModel> &categories, qint64 selectedAid);
    QWidget *entryAt(int index) const { return m_entries.value(index); }
    int count() const { return int(m_entries.size()); }

Q_SIGNALS:
    void categoryClicked(qint64 aid);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QList<FirstCategoryModel> m_categories;
    QList<QWidget *> m_entries;
};
