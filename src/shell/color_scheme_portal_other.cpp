// SPDX-License-Identifier: GPL-3.0-or-later
#include "color_scheme_portal.h"

namespace ColorSchemePortal {

// No settings portal here: the theme stays as the reader chose it.
void watch(QObject *, const std::function<void(bool dark)> &)
{
}

} // namespace ColorSchemePortal
