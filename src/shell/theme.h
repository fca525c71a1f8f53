#pragma once

#include <QColor>

// The application's look: a blue primary swatch (#2196F3) and Noto Sans.
namespace Theme {

inline const QColor kPrimary(0x21, 0x96, 0xF3);
inline const QColor kOnPrimary(Qt::white);
inline const QColor kScaffold(0xFA, 0xFA, 0xFA);
inline const QColor kGrey(0x9E, 0x9E, 0x9E); // the standard grey of the overlay veil
inline constexpr int kAppBarHeight = 56;

// Black at 87 % opacity: body text.
inline QColor textPrimary() { return QColor(0, 0, 0, 222); }

} // namespace Theme
