// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/safe_html_view.h"

#include <optional>

// The intro of an item: the service's HTML shown as untrusted rich text
// (see SafeHtmlView), white on the detail drawer. The intro does not scroll.
class IntroView : public SafeHtmlView
{
    Q_OBJECT

public:
    explicit IntroView(QWidget *parent = nullptr);

    // The record's body as HTML, or "暂无介绍" as plain text when absent.
    // At most kMaxTextChars of its text are shown.
    void setBody(const std::optional<QString> &html);
    static constexpr int kMaxTextChars = 32 * 1024;
};
