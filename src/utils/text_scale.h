// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QObject>

#include <functional>

// The reader's text size carried over to the window's other text: book
// names, chapter numbers, chips, the catalogue's titles and summaries grow
// by the factor the verse text has grown from its default size. The factor
// never falls below 1 (the default sizes are the smallest that read well:
// an 11-pixel book name would shrink to 8 pixels) and never rises above
// kLargestFactor, the largest reader size over the default, for which every
// screen still shows whole at 600 × 500.
namespace TextScale {

inline constexpr double kDefaultReaderSize = 16.0;
inline constexpr double kSmallestFactor = 1.0;
inline constexpr double kLargestFactor = 1.25;

// The factor for a reader's text size (a size that is no number gives 1).
double factorFor(double readerSize);
// A size or length given for the default text size, at a factor: exactly
// base at 1.
double scaled(double base, double factor);
// The same in whole pixels.
int pixels(double base, double factor);
// font at basePixels × factor pixels.
QFont sized(QFont font, double basePixels, double factor);
// font at its own size × factor (in pixels or points, as it is given); font
// itself at 1.
QFont grown(QFont font, double factor);

// The factor in force for the window, and its changes.
double factor();
void setReaderSize(double readerSize);

class Notifier : public QObject
{
    Q_OBJECT
public:
    static Notifier *instance();
Q_SIGNALS:
    void changed(double factor);
};
// Runs apply with the factor now and after every change while context lives.
void follow(QObject *context, const std::function<void(double factor)> &apply);

} // namespace TextScale
