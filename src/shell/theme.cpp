// SPDX-License-Identifier: GPL-3.0-or-later
#include "theme.h"

#include "utils/text_scale.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Theme {

namespace {

// Holds the colour scheme on screen and dresses the widgets in it. A change of scheme stores the
// new value first, since the colour lookups read it, then sets the palette, puts a newly built
// style sheet on the registered roots, signals, and repaints. The last sheet built is kept as
// text, and comparing with that text tells which widgets wear it. The contrast helpers measure
// colour pairs and find how dense a veil must be. The font helpers choose a family by the
// characters a text is made of.
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// The scheme on screen.
Scheme g_scheme = Scheme::Standard;

// The roots that wear the sheet, restyled at a change of scheme.
QList<QPointer<QWidget>> &sheetRoots()
{
    // The pointers are guarded: a root that is destroyed turns null here and is dropped at the
    // next restyle.
    static QList<QPointer<QWidget>> roots;
    return roots;
}

// Declared ahead because the two functions need each other: restyleRoots replaces the kept sheet,
// and currentSheet connects restyleRoots to the text scale.
QString &currentSheet();

// Puts the sheet as it now reads on the roots that wore the one before.
void restyleRoots()
{
    // A reference, so the assignment below replaces the kept sheet itself. The copy in old has to
    // be taken first, as it is the text the roots still wear.
    QString &sheet = currentSheet();
    const QString old = sheet;
    sheet = styleSheet();
    // Also the way out when the call above has only just built the sheet: it is then already in
    // the new scheme, and no root wears an earlier one.
    if (sheet == old)
        return;
    auto &roots = sheetRoots();
    // Has to come before the loop, which uses each entry without a null check.
    roots.removeAll(nullptr);
    for (const QPointer<QWidget> &root : std::as_const(roots)) {
        // A root that has been given some other sheet since, or had its own cleared, is left as it
        // is.
        if (root->styleSheet() == old)
            root->setStyleSheet(sheet);
    }
}

QString &currentSheet()
{
    // The initialiser runs once, at the first call, so the text scale is connected once however
    // many roots wear the sheet.
    static QString sheet = [] {
        // The sheet sizes the chips' text by the window's text scale.
        QObject::connect(TextScale::Notifier::instance(), &TextScale::Notifier::changed, TextScale::Notifier::instance(),
                         [] { restyleRoots(); });
        return styleSheet();
    }();
    return sheet;
}

// Relative luminance as WCAG defines it: each channel is taken back from its sRGB curve to linear
// light and then weighted, which gives 0 for black and 1 for white. Alpha is ignored, so
// translucent colours must be flattened with laidOver first.
double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// Blends top over a bottom that is taken as opaque, whatever its alpha; the result is opaque too.
// White at an alpha of 0.25 over black gives 0.25 in each channel.
QColor laidOver(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// The faintest veil of ground under which text keeps 4.5:1 whatever lies
// behind the veil (a white picture at worst): the detail drawers slide over
// the audio disc's cover.
QColor veilForText(const QColor &text, const QColor &ground)
{
    // Goes upward, so the first alpha that passes is the faintest. For white text on a black
    // ground, 136 leaves the grey #777777 over white, about 4.48:1, and 137 leaves #767676, about
    // 4.54:1, so 137 is returned. The ground's own alpha plays no part, as withAlpha overwrites
    // it.
    for (int alpha = 0; alpha < 255; ++alpha) {
        const QColor veil = withAlpha(ground, alpha);
        if (contrast(text, laidOver(veil, Qt::white)) >= 4.5 && contrast(text, laidOver(veil, Qt::black)) >= 4.5)
            return veil;
    }
    // When no fainter veil is enough the ground goes solid, without a test of the ratio it
    // reaches.
    return withAlpha(ground, 255);
}

} // namespace

// Looks the scheme up at each call. Code that stores a colour taken from here has to take it again
// after a change, which is what follow() is for.
const Colors &colors()
{
    return colorsOf(g_scheme);
}

Scheme scheme()
{
    return g_scheme;
}

QString schemeName(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Dark:
        return QStringLiteral("深色");
    case Scheme::HighContrast:
        return QStringLiteral("高对比度");
    // Without a default label the compiler can still warn about a scheme that has no case, and a
    // value outside the enum still gets an answer from the return below.
    case Scheme::Standard:
        break;
    }
    return QStringLiteral("标准");
}

// schemeFromStored accepts exactly these strings, so a value saved under one of them is no longer
// recognised once that string is changed.
QString storedValue(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Dark:
        return QStringLiteral("dark");
    case Scheme::HighContrast:
        return QStringLiteral("highContrast");
    case Scheme::Standard:
        break;
    }
    return QStringLiteral("standard");
}

// Compares with what storedValue writes, so the two directions cannot drift apart; a new scheme
// has to be added to the list here as well. The match is exact: "Dark" with a capital gives
// nullopt, and the fallback is left to the caller.
std::optional<Scheme> schemeFromStored(const QString &value)
{
    for (const Scheme s : {Scheme::Standard, Scheme::Dark, Scheme::HighContrast}) {
        if (value == storedValue(s))
            return s;
    }
    return std::nullopt;
}

double contrast(const QColor &foreground, const QColor &background)
{
    // Luminance knows no alpha, so both colours are flattened first: the background onto black,
    // then the foreground onto that result.
    const QColor opaqueBackground = laidOver(background, Qt::black);
    const double a = luminance(laidOver(foreground, opaqueBackground));
    const double b = luminance(opaqueBackground);
    // The lighter colour goes on top, so swapping two opaque colours changes nothing. Equal
    // colours give 1, and white on black gives 1.05 / 0.05 = 21; the 0.05 also keeps black from
    // dividing by zero.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The WCAG minimums: 3 for parts that are not text, 4.5 for text at level AA and 7 at level AAA.
// The high contrast scheme raises the bar for text only.
double requiredContrast(Scheme scheme, bool text)
{
    if (!text)
        return 3.0;
    return scheme == Scheme::HighContrast ? 7.0 : 4.5;
}

Notifier *Notifier::instance()
{
    // Never deleted, so it is still there for whatever connects or disconnects while the program
    // shuts down.
    static Notifier *notifier = new Notifier;
    return notifier;
}

// Runs apply at once and again after each change of scheme. Qt drops the connection when context
// is destroyed, so apply may use context freely, but anything else it captures has to live as
// long. A second call with the same context adds a second connection.
void follow(QObject *context, const std::function<void()> &apply)
{
    apply();
    QObject::connect(Notifier::instance(), &Notifier::changed, context, apply);
}

QPalette palette(Scheme scheme)
{
    const Colors &c = colorsOf(scheme);
    // Starts from the palette in force, so roles that are not set below keep their present
    // colours.
    QPalette palette = QApplication::palette();
    // The text colour may be translucent; button and tooltip text get it already blended with the
    // base colour.
    const QColor text = laidOver(c.text, c.base);
    palette.setColor(QPalette::Highlight, c.accent);
    palette.setColor(QPalette::HighlightedText, c.onAccent);
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.card);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Button, c.card);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, c.base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, c.hintText);
    palette.setColor(QPalette::Link, c.accent);
    palette.setColor(QPalette::BrightText, c.onAccent);
    // Has to come after the calls above: setColor without a group writes the disabled group too
    // and would undo these.
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.hintText);
    return palette;
}

void setScheme(Scheme scheme)
{
    if (scheme == g_scheme)
        return;
    // Stored before anything else, because restyleRoots builds the sheet through colors(), and
    // handlers of changed() that call colors() must find the new scheme.
    g_scheme = scheme;
    QApplication::setPalette(palette(scheme));
    restyleRoots();
    Q_EMIT Notifier::instance()->changed();
    // Paint code that reads colors() directly, as the progress indicators do, is not sure to be
    // repainted by a new palette or sheet.
    for (QWidget *widget : QApplication::allWidgets())
        widget->update();
}

// Builds the whole sheet anew from the current scheme and text scale. Each mark has an @ at both
// ends, so @MAIN@ does not match inside @ON_MAIN@ and the order of the replacements is free. A
// mark added to the text needs its own replace call, or it reaches Qt's parser as it stands.
// Colours whose alpha matters go through rgba(), since name() writes only #rrggbb.
QString styleSheet()
{
    const Colors &c = colors();

    // Rules are keyed on object names (or on a property where a look
    // changes); a rule without one would restyle every widget of its kind.
    // Under a sheet a scroll area paints its viewport with the palette the
    // viewport had when it was polished: the areas that show the page
    // through them say so here.
    return QStringLiteral(R"(
QLabel#toast { background: @TOAST@; color: @ON_TOAST@; border-radius: 10px; padding: 4px 8px; font-size: 15px; font-weight: normal; }

#noticeCard { background: @NOTICE@; border-radius: 14px; }
#noticeLine { background: @NOTICE_LINE@; }
#noticeCancel, #noticeDetails { background: transparent; border: none; font-size: 17px; }
#noticeCancel { color: @SECONDARY@; border-bottom-left-radius: 14px; }
#noticeDetails { color: @KEYWORD@; border-bottom-right-radius: 14px; }
#noticeCancel:pressed, #noticeDetails:pressed { background: rgba(0, 0, 0, 25); }

#settingsCard { background: @CARD@; border: 1px solid @CARD_BORDER@; border-radius: 8px; }
#settingsCard QLabel, #settingsCard QCheckBox { color: @TEXT@; }
#settingsCard #settingsLabel { color: @SECONDARY@; }
QPushButton#scriptOption, QPushButton#themeOption { background: @BASE@; color: @MAIN@; border: 1px solid @MAIN@; border-radius: 4px; padding: 2px 10px; }
QPushButton#scriptOption:checked, QPushButton#themeOption:checked { background: @MAIN@; color: @ON_MAIN@; }
QPushButton#scriptOption:focus, QPushButton#themeOption:focus { border: 2px solid @FOCUS@; }
#settingsConfirm { background: @MAIN@; color: @ON_MAIN@; border: none; border-top-left-radius: 0px; border-top-right-radius: 0px; border-bottom-left-radius: 8px; border-bottom-right-radius: 8px; }
#settingsConfirm:pressed { background: @MAIN_PRESSED@; }
#settingsConfirm:focus { border: 2px solid @FOCUS_ON_MAIN@; }
#settingsClose { background: @CLOSE@; border: none; border-radius: 11px; }
#settingsClose:hover { background: @CLOSE_HOVER@; }
#settingsClose:focus { border: 2px solid @FOCUS@; }

#searchBoxFrame { background: @BASE@; border-radius: 15px; }
#searchBoxFrame QLineEdit { background: transparent; color: @TEXT@; }
#searchMagnifier { border: none; background: transparent; }
QPushButton#scopeChip { background: @BASE@; color: @MAIN@; border: 1px solid @MAIN@; border-radius: @CHIP_RADIUS@px; padding: 2px 6px; font-size: @CHIP_TEXT@px; }
QPushButton#scopeChip:checked { background: @MAIN@; color: @ON_MAIN@; }
QPushButton#scopeChip:focus { border: 2px solid @FOCUS@; }

#searchResults { background: transparent; }

#drawerPanel { background: @DRAWER_PANEL@; }
#drawerPanel QAbstractScrollArea, #drawerPanel QAbstractScrollArea > QWidget { background: transparent; }
#drawerPanel QAbstractScrollArea::corner { background: transparent; border: none; }
#drawerPanel QScrollBar:vertical { background: transparent; width: 8px; margin: 0; border: none; }
#drawerPanel QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; border: none; }
#drawerPanel QScrollBar::handle { background: rgba(255, 255, 255, 90); border-radius: 4px; }
#drawerPanel QScrollBar::handle:hover { background: rgba(255, 255, 255, 150); }
#drawerPanel QScrollBar::handle:vertical { min-height: 24px; }
#drawerPanel QScrollBar::handle:horizontal { min-width: 24px; }
#drawerPanel QScrollBar::add-line, #drawerPanel QScrollBar::sub-line { width: 0; height: 0; border: none; }
#drawerPanel QScrollBar::add-page, #drawerPanel QScrollBar::sub-page { background: none; }
#loopSwitch { color: @ON_MEDIA@; border: 2px solid transparent; border-radius: 4px; }
#loopSwitch[loopOff="true"] { color: @LOOP_OFF@; }
#playlistView, #playlistView > QWidget > QWidget { background: transparent; }
#introView { background: transparent; color: @ON_MEDIA@; border: 2px solid transparent; border-radius: 4px; }
#introView:focus { border-color: @FOCUS_ON_MEDIA@; }

#transportControls { background: rgba(0, 0, 0, 150); }
#transportControls QLabel { color: @ON_MEDIA@; }
#transportControls QToolButton { background: transparent; border: 2px solid transparent; border-radius: 4px; padding: 0px; }
#transportControls QToolButton:hover { background: @ON_MEDIA_HOVER@; }
#transportControls QToolButton:pressed { background: @ON_MEDIA_PRESSED@; }
QPushButton[detailBarButton="true"] { color: @BAR_TEXT@; border: 2px solid transparent; border-radius: 4px; padding: 0 6px; font-size: 15px; }
QPushButton[detailBarButton="true"]:checked { color: @ON_MEDIA@; border-bottom-color: @BAR_TEXT@; }
QPushButton[detailBarButton="true"]:focus { border-color: @FOCUS_ON_MEDIA@; }
QToolButton#detailBack { border: 2px solid transparent; border-radius: 4px; }
QToolButton#detailBack:focus, #transportControls QToolButton:focus, #loopSwitch:focus { border-color: @FOCUS_ON_MEDIA@; }
#transportControls QSlider { border: 2px solid transparent; border-radius: 4px; }
#transportControls QSlider:focus { border-color: @FOCUS_ON_MEDIA@; }
#loopSwitch:checked { background: transparent; }
#playerArea > #loadFailure { background: @BASE_VEIL@; border-radius: 8px; }
DetailOverlayText { background: rgba(0, 0, 0, 170); border-radius: 6px; }
DetailOverlayText QLabel { color: @ON_MEDIA@; font-size: 16px; }
DetailOverlayText QPushButton { color: @LINK_ON_DARK@; border: 2px solid transparent; border-radius: 4px; font-size: 15px; padding: 0 2px; }
DetailOverlayText QPushButton:focus { border-color: @FOCUS_ON_MEDIA@; }

#loadFailureTitle { color: @SECONDARY@; font-size: 16px; font-weight: bold; }
#loadFailureReason { color: @HINT@; }
#retryButton { color: @ON_MAIN@; background: @MAIN@; border: none; border-radius: 4px; padding: 6px 20px; }
#retryButton:focus { border: 2px solid @FOCUS_ON_MAIN@; }
#emptyLabel { color: @HINT@; }
#categoryScroll, #categoryScroll > QWidget > QWidget { background: transparent; }
#tileGrid, #tileViewport, #tileCanvas { background: transparent; }
QPushButton#previousPage[looksEnabled="false"], QPushButton#nextPage[looksEnabled="false"] { color: @ON_DISABLED@; background: @DISABLED@; border: none; padding: 6px 4px; border-radius: 2px; }
QPushButton#previousPage[looksEnabled="true"], QPushButton#nextPage[looksEnabled="true"] { color: @ON_MAIN@; background: @MAIN@; border: none; padding: 6px 4px; border-radius: 2px; }
QPushButton#previousPage:focus, QPushButton#nextPage:focus { border: 2px solid @FOCUS_ON_MAIN@; }

#searchBox { background: @BASE@; border-radius: 20px; }
#searchIcon { border: none; padding: 0; }
#searchField { background: transparent; color: @TEXT@; }
)")
        .replace(QLatin1String("@MAIN_PRESSED@"), c.accentPressed.name())
        .replace(QLatin1String("@MAIN@"), c.accent.name())
        .replace(QLatin1String("@ON_MAIN@"), c.onAccent.name())
        .replace(QLatin1String("@FOCUS_ON_MAIN@"), c.focusRingOnAccent.name())
        .replace(QLatin1String("@FOCUS_ON_MEDIA@"), c.focusRingOnMedia.name())
        .replace(QLatin1String("@FOCUS@"), c.focusRing.name())
        .replace(QLatin1String("@BAR_TEXT@"), c.mediaAccent.name())
        .replace(QLatin1String("@SECONDARY@"), c.secondaryText.name())
        .replace(QLatin1String("@HINT@"), c.hintText.name())
        .replace(QLatin1String("@TEXT@"), rgba(c.text))
        .replace(QLatin1String("@BASE_VEIL@"), rgba(withAlpha(c.base, 235)))
        .replace(QLatin1String("@BASE@"), c.base.name())
        .replace(QLatin1String("@CARD_BORDER@"), c.cardBorder.name())
        .replace(QLatin1String("@CARD@"), c.card.name())
        .replace(QLatin1String("@CLOSE_HOVER@"), c.closeButtonHover.name())
        .replace(QLatin1String("@CLOSE@"), c.closeButton.name())
        .replace(QLatin1String("@NOTICE_LINE@"), c.noticeLine.name())
        .replace(QLatin1String("@NOTICE@"), rgba(c.notice))
        .replace(QLatin1String("@KEYWORD@"), c.keyword.name())
        .replace(QLatin1String("@TOAST@"), rgba(c.toast))
        .replace(QLatin1String("@ON_TOAST@"), c.onToast.name())
        .replace(QLatin1String("@DRAWER_PANEL@"), rgba(veilForText(c.onMedia, c.mediaGround)))
        .replace(QLatin1String("@ON_MEDIA_HOVER@"), rgba(withAlpha(c.onMedia, 38)))
        .replace(QLatin1String("@ON_MEDIA_PRESSED@"), rgba(withAlpha(c.onMedia, 64)))
        .replace(QLatin1String("@ON_MEDIA@"), c.onMedia.name())
        .replace(QLatin1String("@LOOP_OFF@"), c.loopOff.name())
        .replace(QLatin1String("@ON_DISABLED@"), c.onDisabled.name())
        .replace(QLatin1String("@DISABLED@"), c.disabled.name())
        .replace(QLatin1String("@LINK_ON_DARK@"), c.linkOnDark.name())
        .replace(QLatin1String("@CHIP_RADIUS@"), QString::number(TextScale::pixels(11, TextScale::factor())))
        .replace(QLatin1String("@CHIP_TEXT@"), QString::number(TextScale::pixels(12, TextScale::factor())));
}

// The order matters: Qt tries the Latin family first and turns to the Chinese one for characters
// the first lacks.
QStringList fontFamilies()
{
    return {QString::fromLatin1(kLatinFamily), QString::fromLatin1(kChineseFamily)};
}

// The space counts as Latin. Control characters, accented letters such as U+00E9 and curly quotes
// such as U+201C fall outside both groups and give Other, while full-width digits and letters
// count as Chinese.
Face faceOf(char32_t c)
{
    if (c >= 0x20 && c <= 0x7E)
        return Face::Latin;
    const bool chinese = (c >= 0x2E80 && c <= 0x2FFF) // radicals, description characters
        || (c >= 0x3000 && c <= 0x33FF) // symbols and punctuation, kana, bopomofo, enclosed
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) // ideographs
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) // compatibility
        || (c >= 0xFF00 && c <= 0xFFEF) // full-width forms
        || (c >= 0x20000 && c <= 0x3FFFF); // ideographs beyond the first plane
    return chinese ? Face::Chinese : Face::Other;
}

// Reads the character at i and reports in length how many UTF-16 units it took, so that the caller
// can step over both halves of a pair. The index must lie inside the text. Half a pair on its own
// counts as one unit and gives Other.
Face faceAt(QStringView text, qsizetype i, qsizetype *length)
{
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    *length = pair ? 2 : 1;
    return faceOf(pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : char32_t(text.at(i).unicode()));
}

// Gives a face only when all characters share it: "Track 01" is Latin and "音乐" is Chinese, but "音乐
// 01" is Other, as its plain space is already Latin.
Face faceOf(QStringView text)
{
    if (text.isEmpty())
        return Face::Other;
    qsizetype length = 1;
    const Face face = faceAt(text, 0, &length);
    // The step uses the length that faceAt set for the character just read, not the one before it.
    for (qsizetype i = length; i < text.size(); i += length) {
        if (faceAt(text, i, &length) != face)
            return Face::Other;
    }
    return face;
}

QFont withFace(QFont font, Face face)
{
    // Replaces the whole family list with a single family; size, weight and the rest stay. Other
    // leaves the list alone, so mixed text keeps the fallback between families.
    if (face != Face::Other)
        font.setFamilies({QString::fromLatin1(face == Face::Chinese ? kChineseFamily : kLatinFamily)});
    return font;
}

QFont fontForText(const QFont &font, QStringView text)
{
    return withFace(font, faceOf(text));
}

void setLabelText(QLabel *label, const QString &text)
{
    // A label that showed a purely Chinese text has only that family left. Without the reset a
    // mixed text set next would keep it, because withFace changes nothing for Other.
    QFont font = label->font();
    font.setFamilies(fontFamilies()); // as the last text may have left them
    label->setFont(fontForText(font, text));
    label->setText(text);
}

void wearStyleSheet(QWidget *root)
{
    // The kept text itself, not a newly built one: the checks here and in restyleRoots recognise a
    // wearer by comparing with it.
    const QString &sheet = currentSheet();
    // Once in a tree: each widget that sets a sheet gets a style of its own,
    // with its own parse of the sheet and its own caches.
    for (const QWidget *above = root; above; above = above->parentWidget()) {
        // The walk begins at root, so calling this again for a root that already wears the sheet
        // does nothing.
        if (above->styleSheet() == sheet)
            return;
    }
    // Parts made before root wore it (an overlay built with its page) take
    // it from root from now on.
    for (QWidget *part : root->findChildren<QWidget *>()) {
        // Parts with a different sheet of their own keep it. A part cleared here stays in
        // sheetRoots(), but restyleRoots passes it by, since its text no longer matches.
        if (part->styleSheet() == sheet)
            part->setStyleSheet(QString());
    }
    root->setStyleSheet(sheet);
    // From here on changes of scheme and text scale reach root. Should it come to be listed twice,
    // the second entry does nothing, as root no longer wears the old text by then.
    sheetRoots().append(root);
}

void setSheetFlag(QWidget *widget, const char *name, bool value)
{
    const QVariant shown = widget->property(name);
    // A property that was never set is invalid and gets written even when value is false: a
    // selector such as [looksEnabled="false"] matches only once the property exists.
    if (shown.isValid() && shown.toBool() == value)
        return;
    widget->setProperty(name, value);
    // Qt does not match property selectors again when a property changes; taking the style off and
    // putting it back makes it choose the rules anew.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace Theme
