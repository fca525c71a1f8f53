// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

// One second-level category: the name centred in a box with a 1-pixel
// border in the main colour; main colour with white text when selected,
// white otherwise.
class CategoryChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CategoryChip(const QString &name, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_selected = false;
};

// The second-level categories as a grid of chips (cells at most 120 wide,
// 10 apart, width to height 3.0) that takes the height its rows need and
// does not scroll by itself.
class CategoryChips : public QWidget
{
    Q_OBJECT

public:
    explicit CategoryChips(QWidget *parent = nullptr);

    static constexpr int kMaxCellWidth = 120;
    static constexpr int kSpacing = 10;
    static constexpr double kAspectRatio = 3.0;

    void setCategories(const QList<SecondCategoryModel> &categories, qint64 selectedBid);
    CategoryChip *chipAt(int index) const { return m_chips.value(index); }
    int count() const { return int(m_chips.size()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void categoryClicked(qint64 bid);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChips();

    QList<SecondCategoryModel> m_categories;
    QList<CategoryChip *> m_chips;
};
