#pragma once

#include <QWidget>

class CircularProgressIndicator;

// Wraps the home page. While shown, a grey veil at 40 % opacity with a
// circular progress indicator covers the home page (and only it: pages pushed
// later lie above it), takes the clicks and swallows the Back key. No
// transitions: it appears and disappears at once.
class LoadingOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingOverlay(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isVeilShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setVeilShown(bool shown);

    QWidget *m_content;
    QWidget *m_veil;
    CircularProgressIndicator *m_indicator;
};
