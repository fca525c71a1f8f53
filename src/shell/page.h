// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class AppBar;
class LoadingVeil;
class QVBoxLayout;

// A screen of the page stack: an optional title bar above a body. The page
// stack tells a pushed page that it can go back; the page asks to go back
// with backRequested(). While the loading overlay is on for a load of this
// page, a veil covers the body; the title bar, with its back control, stays
// usable.
class Page : public QWidget
{
    Q_OBJECT

public:
    explicit Page(QWidget *parent = nullptr);
    ~Page() override;

    AppBar *appBar() const { return m_appBar; }
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }
    // Lays the title bar over the body instead of above it (a transparent bar).
    void setAppBarOverlaysBody(bool overlays);

    virtual void setCanGoBack(bool canGoBack);
    bool canGoBack() const { return m_canGoBack; }

    // The veil of this page's loads; nullptr until the first one.
    LoadingVeil *loadingVeil() const;

Q_SIGNALS:
    void backRequested();
    // The page stack has started to take this page away (it slides out and
    // is destroyed after).
    void leaving();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutOverlay();
    void updateLoadingVeil();

    AppBar *m_appBar = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<LoadingVeil> m_veil; // a child of the body
    bool m_overlay = false;
    bool m_canGoBack = false;
    QMetaObject::Connection m_veilConnection;
};
