// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A dimmed layer over the whole of its parent widget, with one piece of
// content of its own (a card, a panel, an indicator) placed on it. It follows
// the parent's resizes, takes the pointer presses over what it covers, and
// decides what a press beside the content and the Escape key do. A subclass
// keeps only what is its own: the content, where it goes, and how it leaves.
class Overlay : public QWidget
{
    Q_OBJECT

public:
    // What the Escape key does while the overlay (or a child) has the focus.
    enum class EscapeKey {
        Dismisses, // calls dismiss()
        Swallowed, // and the Back key too: nothing underneath hears them
        PassedOn,  // to the widget under the overlay's parent chain
    };

    explicit Overlay(QWidget *parent);

    // The veil at full strength; drawn over the whole overlay.
    void setVeilColor(const QColor &color);
    QColor veilColor() const { return m_veil; }
    void setEscapeKey(EscapeKey escape) { m_escape = escape; }
    // Whether a press beside the content calls dismiss().
    void setDismissedByOutsideTap(bool dismissed) { m_outsideTap = dismissed; }
    // Whether present() moves the focus into the content and Tab stays there
    // (by default); an overlay whose page keeps the keys says no.
    void setHoldsFocus(bool holds) { m_holdsFocus = holds; }
    // Whether present() moves the focus into the content (by default, when
    // the overlay holds the focus). An overlay opened by a click over a
    // page that keeps its keys may leave the focus where it is; Tab still
    // goes round the content once the focus is in it.
    void setFocusOnPresent(bool focus) { m_focusOnPresent = focus; }

    // Covers the parent, shows and comes above its siblings. The focus moves
    // into the content (unless it is there already) and Tab stays inside;
    // when the overlay goes, the focus returns to where it was.
    void present();
    // The card, panel or indicator; presses beside it are outside taps.
    QWidget *content() const { return m_content; }

protected:
    // The child whose area counts as inside; placeContent() places it.
    void setContent(QWidget *content);
    // 0 .. 1: how much of the veil shows (drawers fade it with their slide).
    void setVeilStrength(double strength);
    // Places the content after the overlay has changed size; by default it
    // centres the content at its own size.
    virtual void placeContent();
    // The user asked to leave (Escape, a press beside the content). By
    // default the overlay goes away for good.
    virtual void dismiss();

    // Gives the focus back to the widget that had it before present().
    void restoreFocus();

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_veil;
    double m_strength = 1;
    QPointer<QWidget> m_content;
    EscapeKey m_escape = EscapeKey::Dismisses;
    bool m_outsideTap = false;
    QPointer<QWidget> m_opener;
    bool m_holdsFocus = true;
    bool m_focusOnPresent = true;
};
