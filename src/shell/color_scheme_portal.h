// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QObject;

// The desktop's light/dark preference, from the freedesktop settings portal
// (org.freedesktop.appearance color-scheme) on the session bus: asked once,
// then followed as it changes, while context lives. onScheme gets true for
// "prefer dark", false for "prefer light" or "no preference". Nothing is
// called where there is no portal (or on a platform without one).
namespace ColorSchemePortal {

void watch(QObject *context, const std::function<void(bool dark)> &onScheme);

// The portal's names, for a test that serves them on a bus of its own.
inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
inline const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
inline const QString kKey = QStringLiteral("color-scheme");

} // namespace ColorSchemePortal
