// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// An indicator that animates in a loop while it is shown: the loop runs from
// 0 to 1 over one period and the indicator repaints as it goes, smoothly or,
// with steps, only when the loop reaches the next of that many even steps.
// It takes no clicks.
class LoopingIndicator : public QWidget
{
    Q_OBJECT

protected:
    LoopingIndicator(QWidget *parent, int periodMs, int steps = 0);
    // Where the loop stands, from 0 to 1.
    double phase() const { return m_phase; }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_loop;
    int m_steps;
    double m_phase = 0;
};

// A spinning circular arc (the standard circular progress indicator).
class CircularProgressIndicator : public LoopingIndicator
{
    Q_OBJECT

public:
    explicit CircularProgressIndicator(QWidget *parent = nullptr, int strokeWidth = 4, QColor color = QColor());
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_stroke;
    QColor m_color;
};

// A small spinner of twelve fading ticks (the iOS-style activity indicator).
class ActivityIndicator : public LoopingIndicator
{
    Q_OBJECT

public:
    explicit ActivityIndicator(QWidget *parent = nullptr, int radius = 10);
    QSize sizeHint() const override { return {2 * m_radius, 2 * m_radius}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_radius;
};
