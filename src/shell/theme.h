// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class QLabel;
class QWidget;

// The application's look: its colours and sizes, and the one style sheet
// that the application carries. Widgets take their look from the sheet
// through their object name (or a dynamic property for a look that
// changes); code that paints for itself takes the colours from colors() at
// paint time, so that a change of scheme shows at the next paint.
//
// Three schemes. Standard keeps the screens' own colours (the main blue
// #42A5F5, the New Testament red, the amber of the selected book) for what
// they colour; where one of them would fall under the WCAG AA contrast for
// what it draws on (4.5:1 for text, 3:1 for controls and focus rings) it
// takes the nearest shade of the same hue that passes. Dark and high
// contrast (7:1 for text) are schemes of their own. contrastPairs() lists
// what is drawn on what, and a test holds every scheme to it.
namespace Theme {

enum class Scheme { Standard, Dark, HighContrast };

// The number of highlight colours a reader can mark verses with.
inline constexpr int kHighlightCount = 5;
// The number of colours a reader's labels can take: red, orange, green,
// blue, purple, grey.
inline constexpr int kLabelColorCount = 6;

struct Colors
{
    // Surfaces
    QColor window;        // the screens' background
    QColor base;          // lists, cells, boxes, verse text ground
    QColor card;          // the settings card
    QColor cardBorder;    // its edge, where the card is as dark as the dimmed window
    QColor drawer;        // the search drawer
    QColor notice;        // the service notice card
    QColor noticeLine;
    QColor closeButton;   // the settings card's close button
    QColor closeButtonHover;
    // Text
    QColor text;          // body and verse text (may be translucent)
    QColor secondaryText; // book header, labels
    QColor hintText;      // hints, empty lists, reasons
    QColor drawerHint;    // hints on the search drawer
    QColor summary;       // tile summaries
    // The accent: chapter numbers, chips, buttons, borders
    QColor accent;
    QColor accentPressed;
    QColor onAccent;      // text on a filled accent
    QColor disabled;      // a step button that cannot move (disabled controls are exempt from AA)
    QColor onDisabled;
    QColor focusRing;
    QColor focusRingOnAccent; // on a filled accent (the selected chapter, buttons)
    QColor focusRingOnMedia;  // on the player's black, its bars and the playlist
    // Title bars
    QColor bar;
    QColor onBar;
    // Reader
    QColor hoverBand;     // behind the verse under the pointer (translucent)
    QColor selectedVerse;
    QColor selectedVerseOnHover;
    QColor oldTestament;  // book entries' text and border
    QColor newTestament;
    QColor oldTestamentSelected; // a selected entry's background
    QColor newTestamentSelected;
    QColor selectedBookText;
    QColor newTestamentHeading;
    QColor reference;     // a search result's reference
    QColor keyword;       // the keyword in a search result
    // Verse highlights (backgrounds under verse text)
    QColor highlight[kHighlightCount];
    // A selected verse's red on each highlight (the hover band is not laid
    // over a highlight, so it serves under the pointer too)
    QColor selectedOnHighlight[kHighlightCount];
    // Labels' colours, as dots beside their names
    QColor labelColor[kLabelColorCount];
    // Catalogue
    QColor categoryBackground;
    QColor categoryText;  // the selected category
    QColor categoryTextUnselected;
    QColor chip;          // an unselected category chip
    QColor onChip;
    QColor placeholder;   // an image not loaded yet
    QColor placeholderGlyph;
    QColor searchBorder;  // a search result's cover
    QColor warning;
    QColor warningBand;
    QColor loopOff;
    QColor currentItemBand; // the playing entry of the playlist (translucent)
    // Over media and dark veils (the player's controls, overlays, the playlist)
    QColor onMedia;
    QColor mediaAccent;   // the detail screen's bar over the picture
    QColor mediaGround = Qt::black; // the picture where it shows none
    QColor linkOnDark;
    // Toasts
    QColor toast;
    QColor onToast;
};

// What is drawn on what: foreground on background (a translucent
// background is laid over the one named by over), with the contrast it
// needs.
struct ContrastPair
{
    const char *what;
    QColor Colors::*foreground;
    QColor Colors::*background;
    QColor Colors::*over; // nullptr: background is opaque
    bool text;            // text (4.5:1, 7:1 high contrast) or a control/ring (3:1)
    int highlight = -1;   // background is highlight[highlight] instead
    // When set, the foreground is (this array)[highlight] instead.
    QColor (Colors::*foregroundOnHighlight)[kHighlightCount] = nullptr;
    int labelColor = -1;  // foreground is labelColor[labelColor] instead
};
// A pair's foreground and (possibly translucent) background in a scheme.
QColor foregroundOf(const ContrastPair &pair, const Colors &colors);
QColor backgroundOf(const ContrastPair &pair, const Colors &colors);
QList<ContrastPair> contrastPairs();
// A label's colour is kept as the standard scheme's shade of one of the
// label colours ("#rrggbb"), the same in every scheme and in exported files.
QString labelColorValue(int index);
// Which label colour a kept value is; -1 for none or another colour.
int labelColorIndex(const QString &value);
// What a label's kept colour paints in the current scheme: a label colour
// in the scheme's shade of it, another colour (from an imported file) as it
// is; invalid for none.
QColor labelPaint(const QString &value);

// WCAG 2.1 contrast ratio; a translucent foreground is laid over background first.
double contrast(const QColor &foreground, const QColor &background);
// What a pair needs in a scheme.
double requiredContrast(Scheme scheme, bool text);

const Colors &colorsOf(Scheme scheme);
const Colors &colors();
Scheme scheme();
QString schemeName(Scheme scheme); // as the settings card labels it
// Switches the application to a scheme: the palette, the sheets worn, and a
// repaint of every widget; then notifier() says so.
void setScheme(Scheme scheme);

// The reader's choice, kept under the preference key "theme": a scheme, or
// none (follow the desktop's light/dark preference).
inline const QString kPreferenceKey = QStringLiteral("theme");
QString storedValue(Scheme scheme);
std::optional<Scheme> schemeFromStored(const QString &value);

// Tells when the scheme changed.
class Notifier : public QObject
{
    Q_OBJECT
public:
    static Notifier *instance();
Q_SIGNALS:
    void changed();
};
// Runs apply now and after every change of scheme while context lives
// (for colours set once: palettes, icons).
void follow(QObject *context, const std::function<void()> &apply);

// The palette of the application in a scheme.
QPalette palette(Scheme scheme);

// The colours of the first start (the standard scheme), for code that has no
// reason to follow the scheme (the toolkit's title bar test).
inline const QColor kPrimary(0x21, 0x96, 0xF3);

// The veils of the overlays: the loading veil is the standard grey at 40 %;
// dialogs and drawers dim with black at 54 %; the alert with black at 40 %.
inline const QColor kLoadingVeil(0x9E, 0x9E, 0x9E, 102);
inline const QColor kModalVeil(0, 0, 0, 138);
inline const QColor kAlertVeil(0, 0, 0, 102);
// The settings card's soft shadow.
inline const QColor kCardShadow(0, 0, 0, 90);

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

// Body text in the current scheme (black at 87 % opacity in the standard one).
inline QColor textPrimary() { return colors().text; }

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
