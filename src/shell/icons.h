// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// Icons drawn from the Material Icons font: its TrueType file, shipped beside
// the executable or installed by the system's font package.
namespace Icons {

inline constexpr char16_t kVideo = 0xe63a;       // ondemand_video
inline constexpr char16_t kSearch = 0xe8b6;
inline constexpr char16_t kSettings = 0xe8b8;
inline constexpr char16_t kUpgrade = 0xe62a;     // system_update
inline constexpr char16_t kBack = 0xe5c4;        // arrow_back
inline constexpr char16_t kBackIos = 0xe5e0;     // arrow_back_ios
inline constexpr char16_t kClose = 0xe5cd;
inline constexpr char16_t kWarning = 0xe002;
inline constexpr char16_t kRepeat = 0xe040;
inline constexpr char16_t kRepeatOne = 0xe041;
inline constexpr char16_t kPlay = 0xe037;
inline constexpr char16_t kPause = 0xe034;
inline constexpr char16_t kReplay10 = 0xe059;
inline constexpr char16_t kForward10 = 0xe056;
inline constexpr char16_t kSkipNext = 0xe044;
inline constexpr char16_t kVolumeUp = 0xe050;
inline constexpr char16_t kVolumeOff = 0xe04f;
inline constexpr char16_t kImage = 0xe3f4;
inline constexpr char16_t kBrokenImage = 0xe3ad;
inline constexpr char16_t kMusicNote = 0xe405;
inline constexpr char16_t kReadAloud = 0xe91f;   // record_voice_over

// Registers the icon font (once); returns its family.
QString fontFamily();
// An icon that paints the glyph in the given colour at any size.
QIcon icon(char16_t glyph, const QColor &color);
// The glyph as a one-character text, for labels that use fontFamily().
inline QString glyphText(char16_t glyph) { return QString(QChar(glyph)); }

} // namespace Icons
