#pragma once

#include "app/page.h"

class BibleHomePageState;
class QStackedWidget;
class QPlainTextEdit;

// The reader screen. Owns its state object and rebuilds from it.
class BibleHomePage : public Page
{
    Q_OBJECT

public:
    explicit BibleHomePage(const QString &title, QWidget *parent = nullptr);
    ~BibleHomePage() override;

    BibleHomePageState *state() const { return m_state; }
    QString title() const { return m_title; }

private:
    void rebuild();

    QString m_title;
    BibleHomePageState *m_state;
    QStackedWidget *m_bodyStack;
    QPlainTextEdit *m_text;
};
