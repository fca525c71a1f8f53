// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// The turning cover of an audio item: the picture cut to a 200 × 200 circle
// under a black rim 20 wide, turned by a number of full turns. A new number
// of turns is reached by a linear 1-second animation from where the disc
// stands, so it turns smoothly between position events without a timer of
// its own.
class AudioDisc : public QWidget
{
    Q_OBJECT

public:
    explicit AudioDisc(QWidget *parent = nullptr);

    static constexpr int kSide = 200;
    static constexpr int kRim = 20;
    static constexpr int kTurnMs = 1000;

    void setUrl(const QString &url);
    void setTurns(double turns);
    double targetTurns() const { return m_target; }
    double shownTurns() const { return m_shown; }

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_url;
    QImage m_image;
    double m_target = 0;
    double m_shown = 0;
    QVariantAnimation *m_animation;
};
