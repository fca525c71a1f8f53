// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "utils/app_config.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>

class QLabel;
class QWidget;

// The application's look: its colours and sizes, and the one style sheet
// that the application carries. Widgets take their look from the sheet
// through their object name (or a dynamic property for a look that
// changes); code that paints for itself takes the colours from here.
//
// Two blues, on purpose: the primary swatch (#2196F3) is the toolkit's theme
// colour, carried by the title bars, the progress indicators and the
// selection highlight; the main colour (AppConfig::mainColor, #42A5F5) is
// the accent of the screens' own controls (chapter cells, buttons, chips).
namespace Theme {

inline const QColor kPrimary(0x21, 0x96, 0xF3);
inline const QColor kOnPrimary(Qt::white);
inline const QColor kMain = QColor::fromRgba(AppConfig::mainColor);
inline const QColor kScaffold(0xFA, 0xFA, 0xFA);
inline const QColor kGrey(0x9E, 0x9E, 0x9E); // the toolkit's standard grey
inline const QColor kDisabledGrey(0xAA, 0xAA, 0xAA); // a button that cannot act
inline const QColor kSecondaryText(0x66, 0x66, 0x66);
inline const QColor kHintText(0x99, 0x99, 0x99);
inline const QColor kDrawerGrey(0xDD, 0xDD, 0xDD);
inline const QColor kLinkOnDark(0x90, 0xCA, 0xF9);

// The veils of the overlays: the loading veil is the standard grey at 40 %;
// dialogs and drawers dim with black at 54 %; the alert with black at 40 %.
inline const QColor kLoadingVeil(0x9E, 0x9E, 0x9E, 102);
inline const QColor kModalVeil(0, 0, 0, 138);
inline const QColor kAlertVeil(0, 0, 0, 102);

inline constexpr int kAppBarHeight = 56;

// The application's font: Noto Sans, and Noto Sans CJK SC for the
// characters it lacks (all of the Chinese ones).
inline constexpr auto kLatinFamily = "Noto Sans";
inline constexpr auto kChineseFamily = "Noto Sans CJK SC";
QStringList fontFamilies();
// The face a character is drawn from under the application's font: the
// Chinese blocks (ideographs, radicals, CJK symbols and punctuation, kana,
// bopomofo, full-width forms), none of which Noto Sans has, from Noto Sans
// CJK SC; printable ASCII from Noto Sans; anything else as the toolkit
// chooses (Noto Sans first, the system's fallbacks after).
enum class Face { Chinese, Latin, Other };
Face faceOf(char32_t c);
// The face of the character that starts at index i of text (a surrogate
// pair counts as one), and the length of that character.
Face faceAt(QStringView text, qsizetype i, qsizetype *length);
// The face that draws all of text; Other for an empty or a mixed text.
Face faceOf(QStringView text);
// font naming that one face only (Other: font itself).
QFont withFace(QFont font, Face face);
// The font for drawing text: for a text one face draws whole, font naming
// only that face. Every character keeps the face it is drawn from; but the
// toolkit neither asks another face for each of them nor loads one at a size
// that shows nothing of it, and only a font that names a second family makes
// it sort the system's fonts for fallbacks (about 0.7 ms for each family,
// style and script). A mixed text keeps font as it is.
QFont fontForText(const QFont &font, QStringView text);
// Shows text on a label in the label's font (its size and weight) with the
// face picked for that text by fontForText.
void setLabelText(QLabel *label, const QString &text);

// Black at 87 % opacity: body text.
inline QColor textPrimary() { return QColor(0, 0, 0, 222); }

// The style sheet of the screens, keyed on object names and properties.
QString styleSheet();
// Puts the sheet on a screen or an overlay that takes its look from it,
// unless a widget above it wears it already (parts below that wore it take
// it from root instead). The window itself wears none: under a sheet every
// widget below it is sized and drawn through the toolkit's style-sheet
// style, and the reader's own screen, which draws its few looks itself,
// would pay for that at every start.
void wearStyleSheet(QWidget *root);
// Sets a property that the sheet keys on, and restyles the widget when the
// value changed (a style pass is not free: skipped when nothing changes).
void setSheetFlag(QWidget *widget, const char *name, bool value);

} // namespace Theme
