// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QTextBrowser>

// Shows HTML that came from a server as rich text, without trusting it:
// nothing remote or local is fetched or read (every resource it names is
// answered with an empty picture; only pictures embedded as data: URLs show),
// nothing runs (rich text has no scripting), and a link goes to the
// system's browser only when it is an http or https address.
class SafeHtmlView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit SafeHtmlView(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;
    // Whether a link is handed to the browser.
    static bool opensInBrowser(const QUrl &url);
    // The picture a data: URL holds; a null image for any other address and
    // for pictures that fail to decode or are too large.
    static QImage decodeDataImage(const QUrl &name);

Q_SIGNALS:
    // A link that was handed to the browser.
    void linkOpened(const QUrl &url);

private:
    void onAnchorClicked(const QUrl &url);
};
