#pragma once

#include <QWidget>

class AppBar;
class QVBoxLayout;

// A screen of the page stack: an optional title bar above a body. The page
// stack tells a pushed page that it can go back; the page asks to go back
// with backRequested().
class Page : public QWidget
{
    Q_OBJECT

public:
    explicit Page(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }
    // Lays the title bar over the body instead of above it (a transparent bar).
    void setAppBarOverlaysBody(bool overlays);

    virtual void setCanGoBack(bool canGoBack);
    bool canGoBack() const { return m_canGoBack; }

Q_SIGNALS:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutOverlay();

    AppBar *m_appBar = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout = nullptr;
    bool m_overlay = false;
    bool m_canGoBack = false;
};
