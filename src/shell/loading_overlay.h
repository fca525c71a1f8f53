// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/overlay.h"

// The loading veil: a grey layer at 40 % opacity with a circular progress
// indicator in its centre. It takes the clicks over what it covers and
// swallows the Back key while it has the focus. It fills its parent.
class LoadingVeil : public Overlay
{
    Q_OBJECT

public:
    explicit LoadingVeil(QWidget *parent);
};

// Wraps the home page: its veil shows while the loading overlay is on for
// no particular page. Pages pushed later lie above it and are not covered;
// a page that names itself as the owner of a load shows a veil of its own
// (Page). No transitions: it appears and disappears at once.
class LoadingOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingOverlay(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isVeilShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setVeilShown(bool shown);

    QWidget *m_content;
    LoadingVeil *m_veil;
};
