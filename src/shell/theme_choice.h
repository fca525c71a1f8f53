// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/theme.h"

#include <QObject>

#include <optional>

// Which scheme the window shows: the reader's choice (stored under the
// preference "theme") once there is one; until then the desktop's light/dark
// preference, followed as it changes. Begins after the first frame: the
// first frame is the standard scheme's.
class ThemeChoice : public QObject
{
    Q_OBJECT

public:
    static ThemeChoice *instance();

    // Reads the stored choice and, without one, starts following the desktop.
    void start();
    // The reader's choice: applied and stored; the desktop is no longer followed.
    void choose(Theme::Scheme scheme);
    std::optional<Theme::Scheme> chosen() const { return m_chosen; }
    // The desktop's preference as the portal reports it.
    void desktopPrefers(bool dark);

private:
    explicit ThemeChoice(QObject *parent = nullptr);

    std::optional<Theme::Scheme> m_chosen;
    bool m_started = false;
};
