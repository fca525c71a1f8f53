// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/overlay.h"

class QLabel;
class QVBoxLayout;
class QVariantAnimation;

// An end drawer: a panel that slides in over the right edge of its parent,
// with the veil beside it fading in as it comes; a press on the veil closes
// it. One animation carries both, so opening while it closes (or the other
// way round) turns back from where the panel is.
class SideDrawer : public Overlay
{
    Q_OBJECT

public:
    explicit SideDrawer(QWidget *parent);

    static constexpr int kSlideMs = 250;

    // The panel is width wide, but leaves at least gap of the parent showing.
    void setPanelWidth(int width, int gap = 0);
    QWidget *panel() const { return m_panel; }

    void open();
    void close();
    bool isOpen() const { return m_open; }
    // 0 closed .. 1 open: where the slide stands.
    double shown() const { return m_shown; }
    QVariantAnimation *slide() const { return m_slide; }

Q_SIGNALS:
    // The drawer has started to close.
    void closed();

protected:
    // Right before the slide in starts; the drawer already covers its parent.
    virtual void opening() {}
    // Gives the panel the window's ground and a column headed by the title
    // in the drawers' heading face; the column is the panel's layout.
    QVBoxLayout *titledColumn(const QString &title, QLabel **heading = nullptr);
    void placeContent() override;
    void dismiss() override;

private:
    void setShown(double shown);

    QWidget *m_panel;
    QVariantAnimation *m_slide;
    int m_width = 304;
    int m_gap = 0;
    double m_shown = 0;
    bool m_open = false;
};
