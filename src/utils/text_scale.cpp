// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_scale.h"

#include <algorithm>
#include <cmath>

namespace TextScale {

namespace {
// One factor, shared by the whole process, scales text and lengths. setReaderSize derives it and
// signals changes through the Notifier, and follow ties a callback to both the current value and
// that signal.
double g_factor = 1.0;
} // namespace

double factorFor(double readerSize)
{
    if (!std::isfinite(readerSize))
        return 1.0;
    // Size 18 gives 18 / 16 = 1.125; 12 is raised to 1 and 24 (1.5) is cut to 1.25.
    return std::clamp(readerSize / kDefaultReaderSize, kSmallestFactor, kLargestFactor);
}

double scaled(double base, double factor)
{
    return factor == 1.0 ? base : base * factor;
}

int pixels(double base, double factor)
{
    // At least 1, since QFont does not accept a pixel size of 0.
    return std::max(1, int(std::lround(scaled(base, factor))));
}

QFont sized(QFont font, double basePixels, double factor)
{
    font.setPixelSize(pixels(basePixels, factor));
    return font;
}

QFont grown(QFont font, double factor)
{
    if (factor == 1.0)
        return font;
    // A font given in points reports a pixel size of -1 and is scaled in points below.
    if (font.pixelSize() > 0)
        font.setPixelSize(pixels(font.pixelSize(), factor));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

double factor()
{
    return g_factor;
}

void setReaderSize(double readerSize)
{
    const double next = factorFor(readerSize);
    if (next == g_factor)
        return;
    g_factor = next;
    Q_EMIT Notifier::instance()->changed(next);
}

Notifier *Notifier::instance()
{
    static Notifier notifier;
    return &notifier;
}

void follow(QObject *context, const std::function<void(double)> &apply)
{
    apply(g_factor);
    QObject::connect(Notifier::instance(), &Notifier::changed, context, apply);
}

} // namespace TextScale
