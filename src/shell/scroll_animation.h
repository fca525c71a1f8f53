#pragma once

class QAbstractScrollArea;

// Scrolls a list back to its top, animated with an ease-in-out curve.
void animateScrollToTop(QAbstractScrollArea *area, int durationMs);
