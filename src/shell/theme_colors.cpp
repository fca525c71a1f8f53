// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of the three schemes, and what the screens draw on what.
#include "theme.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Theme {

namespace {

// The standard scheme. The screens' own colours, except where noted: each
// "from" names the colour the screen had, darkened (same hue and saturation,
// less lightness) to the first shade that passes on what it is drawn on.
Colors standardColors()
{
    // A QColor starts out invalid, so a field added to Colors needs a value in each of the three
    // builders. Only mediaGround has a default of its own, black, and no builder changes it.
    Colors c;
    c.window = QColor(0xFA, 0xFA, 0xFA);
    c.base = Qt::white;
    c.card = QColor(0xF0, 0xF0, 0xF0);
    // The same colour as the card, so in this scheme the edge does not show.
    c.cardBorder = c.card;
    c.drawer = QColor(0xDD, 0xDD, 0xDD);
    c.notice = QColor(248, 248, 248, 245);
    c.noticeLine = QColor(0xD8, 0xD8, 0xD8);
    c.closeButton = QColor(0xE0, 0xE0, 0xE0);
    c.closeButtonHover = QColor(0xD0, 0xD0, 0xD0);
    // Translucent, so what is seen depends on the ground: 222/255 is 87 % black, which gives about
    // #212121 on white and a tinted dark shade on a highlight. Contrast has to be worked out after
    // laying it over the ground.
    c.text = QColor(0, 0, 0, 222);
    c.secondaryText = QColor(0x66, 0x66, 0x66);
    c.hintText = QColor(0x6D, 0x6D, 0x6D);  // from #999999 (2.85:1 on white)
    c.drawerHint = QColor(0x61, 0x61, 0x61);
    c.summary = QColor(0x73, 0x73, 0x73);   // from #9E9E9E (2.68:1)
    c.accent = QColor(0x0A, 0x6F, 0xC1);    // from #42A5F5 (2.65:1 on white, 2.32:1 on the card)
    // darker(115) divides the HSV value by 1.15, here from 193 to about 168. The text on it is
    // white, so a darker fill can only raise the contrast that the accent already has.
    c.accentPressed = c.accent.darker(115);
    c.onAccent = Qt::white;
    c.disabled = QColor(0xAA, 0xAA, 0xAA);
    c.onDisabled = Qt::white;
    c.focusRing = c.accent;
    c.focusRingOnAccent = QColor(0xA6, 0xD2, 0xFA);
    c.focusRingOnMedia = QColor(0x42, 0xA5, 0xF5); // the main blue: its darker shade is 4.1:1 on black only
    c.bar = QColor(0x0B, 0x79, 0xD0);       // from #2196F3 (3.12:1 under the white title)
    c.onBar = Qt::white;
    // At 204/255 (80 %) over the white base this shows as about #68B7F7, a mid blue. The red for a
    // selected verse on white is too close to it in lightness, hence the separate
    // selectedVerseOnHover.
    c.hoverBand = QColor(0x42, 0xA5, 0xF5, 204);
    c.selectedVerse = QColor(0xEE, 0x00, 0x00);        // from #FF5252 (3.19:1)
    c.selectedVerseOnHover = QColor(0x8E, 0x00, 0x00); // from #FF5252 (1.47:1 on the hover band)
    c.oldTestament = Qt::black;
    c.newTestament = QColor(0xE4, 0x1B, 0x0C);         // from #F44336 (3.68:1)
    c.oldTestamentSelected = Qt::black;
    c.newTestamentSelected = QColor(0xBF, 0x17, 0x0A); // from #F44336 (2.64:1 under the amber)
    c.selectedBookText = QColor(0xFF, 0xD7, 0x40);
    c.newTestamentHeading = c.newTestament;
    // Darker than the accent because the drawer is darker than the lists: the accent reaches only
    // about 3.8:1 on #DDDDDD, under the 4.5:1 that text needs.
    c.reference = QColor(0x09, 0x63, 0xAC);            // from #42A5F5 (1.95:1 on the drawer)
    c.keyword = QColor(0xC2, 0x17, 0x0B);              // from #F44336 (2.5:1 on the drawer)
    const QColor highlights[kHighlightCount] = {QColor(0xFF, 0xF5, 0x9D), QColor(0xC5, 0xE1, 0xA5),
                                                QColor(0xB3, 0xE5, 0xFC), QColor(0xF8, 0xBB, 0xD0),
                                                QColor(0xE1, 0xBE, 0xE7)};
    // An array member cannot be assigned from another array, so the values are copied in. Entry i
    // here and entry i of selectedOnHighlight belong together: reordering one means reordering the
    // other.
    std::copy(std::begin(highlights), std::end(highlights), std::begin(c.highlight));
    // From #EE0000, darkened to the first shade that passes on each (it
    // falls to 2.7:1 on the purple).
    const QColor selected[kHighlightCount] = {QColor(0xDE, 0x00, 0x00), QColor(0xBF, 0x00, 0x00),
                                              QColor(0xC6, 0x00, 0x00), QColor(0xB0, 0x00, 0x00),
                                              QColor(0xAD, 0x00, 0x00)};
    std::copy(std::begin(selected), std::end(selected), std::begin(c.selectedOnHighlight));
    // These shades are also the kept form of a label's colour, through labelColorValue(). Changing
    // one here means that a value kept earlier no longer matches in labelColorIndex(), and
    // labelPaint() would then paint the old shade unchanged in each scheme. The order has to match
    // the label arrays of the other two schemes.
    const QColor labels[kLabelColorCount] = {QColor(0xC6, 0x28, 0x28), QColor(0xD8, 0x43, 0x15), QColor(0x2E, 0x7D, 0x32),
                                             QColor(0x15, 0x65, 0xC0), QColor(0x7B, 0x1F, 0xA2), QColor(0x61, 0x61, 0x61)};
    std::copy(std::begin(labels), std::end(labels), std::begin(c.labelColor));
    c.categoryBackground = c.accent;
    c.categoryText = Qt::white;
    c.categoryTextUnselected = QColor(0xF0, 0xF0, 0xF0); // from #DDDDDD (3.81:1 on the accent)
    c.chip = Qt::white;
    c.onChip = c.text;
    c.placeholder = QColor(0xEE, 0xEE, 0xEE);
    c.placeholderGlyph = QColor(0xBD, 0xBD, 0xBD);
    c.searchBorder = QColor(0x21, 0x96, 0xF3);
    c.warning = QColor(0xC6, 0x00, 0x00);
    // 77/255 is 30 % grey, which over the window's #FAFAFA shows as about #DEDEDE; the warning red
    // is measured against that result, not against the plain grey.
    c.warningBand = QColor(0x9E, 0x9E, 0x9E, 77);
    c.loopOff = QColor(0x9E, 0x9E, 0x9E);
    c.currentItemBand = QColor(0x42, 0xA5, 0xF5, 77);
    c.onMedia = Qt::white;
    c.mediaAccent = QColor(0x42, 0xA5, 0xF5); // the main blue itself: 7.9:1 on the picture's black
    c.linkOnDark = QColor(0x90, 0xCA, 0xF9);
    c.toast = QColor(0, 0, 0, 221);
    c.onToast = Qt::white;
    return c;
}

Colors darkColors()
{
    // The relation of fill and text is turned round from the standard scheme: the accent, the
    // selected books and the toast are light fills here, so the text on them is nearly black.
    // Changing one side alone breaks the pair.
    Colors c;
    c.window = QColor(0x12, 0x12, 0x12);
    c.base = QColor(0x1E, 0x1E, 0x1E);
    c.card = QColor(0x2A, 0x2A, 0x2A);
    c.cardBorder = QColor(0x55, 0x55, 0x55);
    c.drawer = QColor(0x2A, 0x2A, 0x2A);
    c.notice = QColor(0x2A, 0x2A, 0x2A, 245);
    c.noticeLine = QColor(0x44, 0x44, 0x44);
    c.closeButton = QColor(0x3A, 0x3A, 0x3A);
    c.closeButtonHover = QColor(0x4A, 0x4A, 0x4A);
    c.text = QColor(0xE2, 0xE2, 0xE2);
    c.secondaryText = QColor(0xB0, 0xB0, 0xB0);
    c.hintText = QColor(0x9E, 0x9E, 0x9E);
    c.drawerHint = QColor(0xB0, 0xB0, 0xB0);
    c.summary = QColor(0xA8, 0xA8, 0xA8);
    c.accent = QColor(0x64, 0xB5, 0xF6);
    // lighter(115) multiplies the HSV value by 1.15. The accent's 246 would become about 283, over
    // the limit of 255, so Qt stops at 255 and takes the excess from the saturation (about 59 %
    // down to 48 %). The pressed shade is therefore paler as well as brighter, and the dark text
    // on it gains contrast.
    c.accentPressed = c.accent.lighter(115);
    c.onAccent = QColor(0x0D, 0x0D, 0x0D);
    c.disabled = QColor(0x4A, 0x4A, 0x4A);
    c.onDisabled = QColor(0x9E, 0x9E, 0x9E);
    c.focusRing = QColor(0x90, 0xCA, 0xF9);
    c.focusRingOnAccent = QColor(0x0D, 0x3A, 0x66);
    c.focusRingOnMedia = QColor(0x90, 0xCA, 0xF9);
    c.bar = QColor(0x1F, 0x1F, 0x1F);
    c.onBar = QColor(0xE2, 0xE2, 0xE2);
    // A quarter opaque (64/255), so over the base #1E1E1E it shows as about #304454. The band
    // stays dark enough for the light body text, and the selected verse takes a lighter red on it.
    c.hoverBand = QColor(0x64, 0xB5, 0xF6, 64);
    c.selectedVerse = QColor(0xFF, 0x8A, 0x80);
    c.selectedVerseOnHover = QColor(0xFF, 0xB4, 0xAB);
    c.oldTestament = QColor(0xE2, 0xE2, 0xE2);
    c.newTestament = QColor(0xFF, 0x8A, 0x80);
    c.oldTestamentSelected = QColor(0xE2, 0xE2, 0xE2);
    c.newTestamentSelected = QColor(0xFF, 0x8A, 0x80);
    c.selectedBookText = QColor(0x12, 0x12, 0x12);
    c.newTestamentHeading = c.newTestament;
    c.reference = QColor(0x90, 0xCA, 0xF9);
    c.keyword = QColor(0xFF, 0x8A, 0x80);
    // The hues come in the order of the standard scheme (yellow, green, blue, pink, purple), so
    // that an index means the same highlight whichever scheme is shown.
    const QColor highlights[kHighlightCount] = {QColor(0x5C, 0x50, 0x00), QColor(0x2E, 0x4A, 0x1E),
                                                QColor(0x12, 0x3E, 0x5A), QColor(0x5A, 0x1E, 0x3A),
                                                QColor(0x42, 0x2A, 0x5E)};
    std::copy(std::begin(highlights), std::end(highlights), std::begin(c.highlight));
    // From #FF8A80, lightened where the yellow and the green need it.
    const QColor selected[kHighlightCount] = {QColor(0xFF, 0xAE, 0xA7), QColor(0xFF, 0x91, 0x87),
                                              QColor(0xFF, 0x8A, 0x80), QColor(0xFF, 0x8A, 0x80),
                                              QColor(0xFF, 0x8A, 0x80)};
    std::copy(std::begin(selected), std::end(selected), std::begin(c.selectedOnHighlight));
    // Matched to the standard labels by index only. These shades are painted but not kept as
    // values, so they can be tuned without touching any label's stored colour; their order cannot
    // change.
    const QColor labels[kLabelColorCount] = {QColor(0xEF, 0x9A, 0x9A), QColor(0xFF, 0xB7, 0x4D), QColor(0x81, 0xC7, 0x84),
                                             QColor(0x64, 0xB5, 0xF6), QColor(0xCE, 0x93, 0xD8), QColor(0xBD, 0xBD, 0xBD)};
    std::copy(std::begin(labels), std::end(labels), std::begin(c.labelColor));
    // Not the accent, unlike the standard scheme: the white of the selected category would have
    // only about 2.2:1 on the light #64B5F6.
    c.categoryBackground = QColor(0x0D, 0x47, 0xA1);
    c.categoryText = Qt::white;
    c.categoryTextUnselected = QColor(0xC8, 0xD8, 0xF0);
    c.chip = c.base;
    c.onChip = c.text;
    c.placeholder = QColor(0x2A, 0x2A, 0x2A);
    c.placeholderGlyph = QColor(0x75, 0x75, 0x75);
    c.searchBorder = c.accent;
    c.warning = QColor(0xFF, 0x8A, 0x80);
    c.warningBand = QColor(0x9E, 0x9E, 0x9E, 51);
    c.loopOff = QColor(0x9E, 0x9E, 0x9E);
    c.currentItemBand = QColor(0x64, 0xB5, 0xF6, 77);
    c.onMedia = Qt::white;
    c.mediaAccent = QColor(0x90, 0xCA, 0xF9);
    c.linkOnDark = QColor(0x90, 0xCA, 0xF9);
    c.toast = QColor(0xE2, 0xE2, 0xE2, 240);
    c.onToast = QColor(0x12, 0x12, 0x12);
    return c;
}

Colors highContrastColors()
{
    Colors c;
    c.window = Qt::black;
    c.base = Qt::black;
    c.card = Qt::black;
    // Window, base, card and drawer are one and the same black here, so a white line is what sets
    // the card apart from its surroundings.
    c.cardBorder = Qt::white;
    c.drawer = Qt::black;
    c.notice = Qt::black;
    c.noticeLine = Qt::white;
    c.closeButton = Qt::black;
    c.closeButtonHover = QColor(0x33, 0x33, 0x33);
    c.text = Qt::white;
    c.secondaryText = Qt::white;
    c.hintText = QColor(0xE0, 0xE0, 0xE0);
    c.drawerHint = QColor(0xE0, 0xE0, 0xE0);
    c.summary = QColor(0xE0, 0xE0, 0xE0);
    c.accent = QColor(0xFF, 0xFF, 0x00);
    c.accentPressed = QColor(0xFF, 0xFF, 0x80);
    c.onAccent = Qt::black;
    c.disabled = QColor(0x80, 0x80, 0x80);
    c.onDisabled = Qt::black;
    c.focusRing = QColor(0x00, 0xFF, 0xFF);
    // The cyan of the other rings is nearly as light as the yellow accent and would vanish on it,
    // so the ring on accent fills is a deep blue.
    c.focusRingOnAccent = QColor(0x00, 0x00, 0xCC);
    c.focusRingOnMedia = QColor(0x00, 0xFF, 0xFF);
    c.bar = Qt::black;
    c.onBar = Qt::white;
    // White at 51/255 (20 %) over the black base shows as #333333. That lighter ground is why
    // selectedVerseOnHover is paler than selectedVerse.
    c.hoverBand = QColor(255, 255, 255, 51);
    c.selectedVerse = QColor(0xFF, 0x99, 0x99);
    c.selectedVerseOnHover = QColor(0xFF, 0xCC, 0xCC);
    c.oldTestament = Qt::white;
    c.newTestament = QColor(0xFF, 0x99, 0x99);
    c.oldTestamentSelected = Qt::white;
    c.newTestamentSelected = QColor(0xFF, 0x99, 0x99);
    c.selectedBookText = Qt::black;
    c.newTestamentHeading = c.newTestament;
    c.reference = QColor(0xFF, 0xFF, 0x00);
    c.keyword = QColor(0xFF, 0x99, 0x99);
    // Deep grounds under the white text, told apart by hue.
    const QColor highlights[kHighlightCount] = {QColor(0x4A, 0x4A, 0x00), QColor(0x00, 0x4A, 0x00),
                                                QColor(0x00, 0x3F, 0x5C), QColor(0x5C, 0x00, 0x50),
                                                QColor(0x34, 0x00, 0x6E)};
    std::copy(std::begin(highlights), std::end(highlights), std::begin(c.highlight));
    // From #FF9999, lightened to the first shade that passes 7:1 on each.
    const QColor selected[kHighlightCount] = {QColor(0xFF, 0xD8, 0xD8), QColor(0xFF, 0xC5, 0xC5),
                                              QColor(0xFF, 0xBC, 0xBC), QColor(0xFF, 0xA4, 0xA4),
                                              QColor(0xFF, 0x99, 0x99)};
    std::copy(std::begin(selected), std::end(selected), std::begin(c.selectedOnHighlight));
    const QColor labels[kLabelColorCount] = {QColor(0xFF, 0x70, 0x70), QColor(0xFF, 0xA5, 0x00), QColor(0x00, 0xE0, 0x00),
                                             QColor(0x66, 0xB2, 0xFF), QColor(0xD6, 0x8F, 0xFF), QColor(0xC0, 0xC0, 0xC0)};
    std::copy(std::begin(labels), std::end(labels), std::begin(c.labelColor));
    c.categoryBackground = Qt::black;
    // The category column is black in both states, so yellow against white is what marks the
    // selected one. The focus ring on the column takes this colour too.
    c.categoryText = QColor(0xFF, 0xFF, 0x00);
    c.categoryTextUnselected = Qt::white;
    c.chip = Qt::black;
    c.onChip = Qt::white;
    c.placeholder = QColor(0x22, 0x22, 0x22);
    c.placeholderGlyph = QColor(0xAA, 0xAA, 0xAA);
    c.searchBorder = Qt::white;
    c.warning = QColor(0xFF, 0x99, 0x99);
    // Opaque here, while the other two schemes use a translucent grey: laying it over the window
    // changes nothing, and the same contrast pair still holds.
    c.warningBand = Qt::black;
    c.loopOff = QColor(0xAA, 0xAA, 0xAA);
    // Yellow at 64/255 over the picture's black shows as about #404000, dark enough for the cyan
    // focus ring.
    c.currentItemBand = QColor(255, 255, 0, 64);
    c.onMedia = Qt::white;
    c.mediaAccent = QColor(0xFF, 0xFF, 0x00);
    c.linkOnDark = QColor(0xFF, 0xFF, 0x00);
    c.toast = Qt::white;
    c.onToast = Qt::black;
    return c;
}

} // namespace

// The first call builds the three tables, and later calls return references to the same objects,
// so a caller may keep the reference while the program runs. Standard leaves the switch for the
// last return, which also answers a value outside the enum.
const Colors &colorsOf(Scheme scheme)
{
    static const Colors standard = standardColors();
    static const Colors dark = darkColors();
    static const Colors highContrast = highContrastColors();
    switch (scheme) {
    case Scheme::Dark:
        return dark;
    case Scheme::HighContrast:
        return highContrast;
    case Scheme::Standard:
        break;
    }
    return standard;
}

// The pairs hold pointers to members of Colors, not colours, so one list serves each scheme:
// foregroundOf() and backgroundOf() read the actual colours from the table they are given.
QList<ContrastPair> contrastPairs()
{
    using C = Colors;
    // The values are positional: name, foreground, background, the ground under a translucent
    // background, and whether the text ratio applies. A background that is translucent in even one
    // scheme needs its fourth value: notice is opaque in high contrast but has alpha 245 in the
    // other two. The grounds named there are themselves opaque in each scheme.
    QList<ContrastPair> pairs = {
        {"body text on the screen", &C::text, &C::window, nullptr, true},
        {"verse text", &C::text, &C::base, nullptr, true},
        {"verse text under the hover band", &C::text, &C::hoverBand, &C::base, true},
        {"selected verse", &C::selectedVerse, &C::base, nullptr, true},
        {"selected verse under the hover band", &C::selectedVerseOnHover, &C::hoverBand, &C::base, true},
        {"book header", &C::secondaryText, &C::window, nullptr, true},
        {"settings labels", &C::secondaryText, &C::card, nullptr, true},
        {"settings title", &C::text, &C::card, nullptr, true},
        {"hints on lists", &C::hintText, &C::base, nullptr, true},
        {"hints on the screen", &C::hintText, &C::window, nullptr, true},
        {"chapter numbers, chips, options", &C::accent, &C::base, nullptr, true},
        {"accent text on the screen", &C::accent, &C::window, nullptr, true},
        {"option borders on the card", &C::accent, &C::card, nullptr, false},
        {"selected cell, 确定, page buttons", &C::onAccent, &C::accent, nullptr, true},
        {"pressed accent buttons", &C::onAccent, &C::accentPressed, nullptr, true},
        {"title bar", &C::onBar, &C::bar, nullptr, true},
        {"Old Testament books", &C::oldTestament, &C::base, nullptr, true},
        {"New Testament books", &C::newTestament, &C::base, nullptr, true},
        {"New Testament heading", &C::newTestamentHeading, &C::window, nullptr, true},
        {"selected Old Testament book", &C::selectedBookText, &C::oldTestamentSelected, nullptr, true},
        {"selected New Testament book", &C::selectedBookText, &C::newTestamentSelected, nullptr, true},
        {"search result text", &C::text, &C::drawer, nullptr, true},
        {"search result references", &C::reference, &C::drawer, nullptr, true},
        {"search keyword", &C::keyword, &C::drawer, nullptr, true},
        {"search box text", &C::text, &C::base, nullptr, true},
        {"hints on the drawer", &C::drawerHint, &C::drawer, nullptr, true},
        {"focus ring on lists", &C::focusRing, &C::base, nullptr, false},
        {"focus ring on the screen", &C::focusRing, &C::window, nullptr, false},
        {"focus ring on the card", &C::focusRing, &C::card, nullptr, false},
        {"focus ring on the drawer", &C::focusRing, &C::drawer, nullptr, false},
        {"focus ring on accent fills", &C::focusRingOnAccent, &C::accent, nullptr, false},
        // On the category column the ring takes the selected category's colour.
        {"focus ring on the category column", &C::categoryText, &C::categoryBackground, nullptr, false},
        {"selected category", &C::categoryText, &C::categoryBackground, nullptr, true},
        {"categories", &C::categoryTextUnselected, &C::categoryBackground, nullptr, true},
        {"unselected chips", &C::onChip, &C::chip, nullptr, true},
        {"tile titles", &C::text, &C::window, nullptr, true},
        {"tile summaries", &C::summary, &C::window, nullptr, true},
        {"summaries on lists", &C::summary, &C::base, nullptr, true},
        {"notice actions", &C::keyword, &C::notice, &C::window, true},
        {"notice text", &C::secondaryText, &C::notice, &C::window, true},
        {"warnings", &C::warning, &C::warningBand, &C::window, true},
        {"toasts", &C::onToast, &C::toast, &C::window, true},
        {"close button", &C::secondaryText, &C::closeButton, nullptr, false},
        {"the detail screen's bar over the picture", &C::mediaAccent, &C::mediaGround, nullptr, true},
        {"text over the picture", &C::onMedia, &C::mediaGround, nullptr, true},
        {"focus ring over the picture", &C::focusRingOnMedia, &C::mediaGround, nullptr, false},
        {"focus ring on the playing entry", &C::focusRingOnMedia, &C::currentItemBand, &C::mediaGround, false},
    };
    for (int i = 0; i < kHighlightCount; ++i) {
        // The sixth value is the highlight's index. The background stays null because
        // backgroundOf() reads highlight[i] instead.
        pairs.append({"verse text on a highlight", &C::text, nullptr, nullptr, true, i});
        // Both pointers are null: the index picks the background, and together with the array in
        // the last place it picks the foreground. For i = 1 in the standard scheme that is #BF0000
        // on #C5E1A5.
        pairs.append({"selected verse on a highlight", nullptr, nullptr, nullptr, true, i, &C::selectedOnHighlight});
        // A name's underline takes its verse's colour.
        pairs.append({"name underline on a highlight", &C::text, nullptr, nullptr, false, i});
        // The same colours as the selected verse above, but marked as not text: an underline is
        // held to 3:1.
        pairs.append({"selected name underline on a highlight", nullptr, nullptr, nullptr, false, i,
                      &C::selectedOnHighlight});
    }
    // A label's dot stands on the drawer's column, in its lists and in the
    // labels dialog.
    for (int i = 0; i < kLabelColorCount; ++i) {
        // std::pair has to be spelled out, since a loop cannot deduce a type from bare nested
        // braces. It also turns the literals, which differ in length, into const char *, so that
        // the three entries share one type.
        for (const auto &[what, ground] : {std::pair{"label colour on the screen", &C::window}, std::pair{"label colour on lists", &C::base},
                                           std::pair{"label colour on the drawer", &C::drawer}}) {
            // labelColor is the last member, so it is set by name afterwards and the members
            // between keep their defaults. The null foreground is never read, because
            // foregroundOf() tests labelColor first.
            ContrastPair pair{what, nullptr, ground, nullptr, false};
            pair.labelColor = i;
            pairs.append(pair);
        }
    }
    return pairs;
}

// Reads the standard table whatever scheme is shown, which keeps the value the same after a change
// of scheme. name() writes lower-case "#rrggbb" without alpha: index 0 gives "#c62828". An index
// outside 0 to 5 gives a null string.
QString labelColorValue(int index)
{
    if (index < 0 || index >= kLabelColorCount)
        return {};
    return colorsOf(Scheme::Standard).labelColor[index].name();
}

// Compares the text, not the parsed colour: "#C62828" gives 0 like "#c62828", but another spelling
// of the same colour, such as "#ffc62828", gives -1. An empty value matches nothing, as each index
// in the loop yields a seven-character string.
int labelColorIndex(const QString &value)
{
    for (int i = 0; i < kLabelColorCount; ++i) {
        if (value.compare(labelColorValue(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QColor labelPaint(const QString &value)
{
    // The kept value serves only to find the index; the shade comes from the current scheme.
    // "#2e7d32" is index 2, so it paints as #81C784 in the dark scheme and #00E000 in high
    // contrast.
    const int index = labelColorIndex(value);
    if (index >= 0)
        return colors().labelColor[index];
    // QColor also reads colour names and other "#" forms, so such a value is painted as it stands,
    // the same in each scheme. Empty or unreadable text ends as an invalid QColor.
    const QColor other(value);
    return value.isEmpty() || !other.isValid() ? QColor() : other;
}

QColor foregroundOf(const ContrastPair &pair, const Colors &colors)
{
    // The order of the tests matters: label pairs and the selected-verse pairs on highlights carry
    // a null foreground, and reading through a null member pointer is undefined. They have to be
    // answered before the last line, which needs a foreground that is set.
    if (pair.labelColor >= 0)
        return colors.labelColor[pair.labelColor];
    if (pair.foregroundOnHighlight && pair.highlight >= 0)
        return (colors.*(pair.foregroundOnHighlight))[pair.highlight];
    return colors.*(pair.foreground);
}

// The colour comes back with its alpha as it is; laying it over the pair's ground is left to the
// caller. A highlight index goes first because those pairs have a null background: index 2 in the
// standard scheme gives #B3E5FC.
QColor backgroundOf(const ContrastPair &pair, const Colors &colors)
{
    return pair.highlight >= 0 ? colors.highlight[pair.highlight] : colors.*(pair.background);
}

} // namespace Theme
