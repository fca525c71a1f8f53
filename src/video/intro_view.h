#pragma once

#include <QTextBrowser>

#include <optional>

// The intro of an item: HTML from the content service shown as rich text.
// The HTML is not trusted: nothing remote is fetched (a remote picture stays
// an empty box), nothing runs (Qt's rich text has no scripting), and a link
// goes to the system's browser only when it is an http or https address.
// The intro does not scroll.
class IntroView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit IntroView(QWidget *parent = nullptr);

    // The record's body as HTML, or "暂无介绍" as plain text when absent.
    void setBody(const std::optional<QString> &html);

    QVariant loadResource(int type, const QUrl &name) override;

    // Whether a link of the intro is handed to the browser.
    static bool opensInBrowser(const QUrl &url);

Q_SIGNALS:
    // A link that was handed to the browser.
    void linkOpened(const QUrl &url);

private:
    void onAnchorClicked(const QUrl &url);
};
