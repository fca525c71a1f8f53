// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a screen reader is told about the shell's own widgets: overlays
// (dialogs, drawers) as dialogs named by their titles, toasts as
// notifications (which a screen reader reads as they show).
// Installed once as an accessibility factory by the first overlay or toast
// layer; the toolkit asks it only when an assistive tool is listening.
namespace ShellAccessibility {

void install();

} // namespace ShellAccessibility
