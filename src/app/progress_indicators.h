/*
 * Declares two spinner widgets that ignore the mouse and animate just while shown. Each owns its
 * animation as a child object and keeps the last animated value for painting.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A spinning circular arc (the standard circular progress indicator).
class CircularProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    // An invalid colour, such as the default, selects the theme's primary one.
    explicit CircularProgressIndicator(QWidget *parent = nullptr, int strokeWidth = 4, QColor color = QColor());
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_spin;
    int m_stroke;
    QColor m_color;
    // Position within one loop, from 0 to 1.
    double m_phase = 0;
};

// A small spinner of twelve fading ticks (the iOS-style activity indicator).
class ActivityIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit ActivityIndicator(QWidget *parent = nullptr, int radius = 10);
    QSize sizeHint() const override { return {2 * m_radius, 2 * m_radius}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_spin;
    int m_radius;
    // The brightest tick, 0 to 11, counted clockwise from the top.
    int m_step = 0;
};
