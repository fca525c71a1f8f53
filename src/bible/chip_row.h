// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

// A row of chips, each at the width its text asks for, that wraps onto a
// further line where the chips do not fit side by side: a chip is never
// squeezed below its text.
class ChipRow : public QWidget
{
    Q_OBJECT

public:
    explicit ChipRow(QWidget *parent = nullptr);

    void addChip(QWidget *chip);
    void setSpacing(int spacing);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Places the chips for width; returns the height they take.
    int arrange(int width, bool apply) const;

    QList<QWidget *> m_chips;
    int m_spacing = 4;
};
