// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Constants of the application. Nothing assigns them at run time.
struct AppConfig
{
    // ARGB; the accent of the reader and of the video and audio screens.
    static constexpr quint32 mainColor = 0xFF42A5F5;
    // Sent as "uuid" and "versions" by the service checks; both empty.
    static inline const QString uuId = QString();
    static inline const QString version = QString();
};
