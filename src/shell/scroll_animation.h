// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractScrollArea;

// Scrolls a list back to its top, animated with an ease-in-out curve.
void animateScrollToTop(QAbstractScrollArea *area, int durationMs);
