// SPDX-License-Identifier: GPL-3.0-or-later
#include "theme.h"

#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace Theme {

namespace {

QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

} // namespace

QString styleSheet()
{
    QColor barText = kMain;
    barText.setAlphaF(0.6);
    const QString main = kMain.name();

    // Rules are keyed on object names (or on a property where a look
    // changes); a rule without one would restyle every widget of its kind.
    // Under a sheet a scroll area paints its viewport with the palette the
    // viewport had when it was polished: the areas that show the page
    // through them say so here.
    return QStringLiteral(R"(
QLabel#toast { background: rgba(0, 0, 0, 221); color: white; border-radius: 10px; padding: 4px 8px; font-size: 15px; font-weight: normal; }

#noticeCard { background: rgba(248, 248, 248, 245); border-radius: 14px; }
#noticeLine { background: #D8D8D8; }
#noticeCancel, #noticeDetails { background: transparent; border: none; font-size: 17px; }
#noticeCancel { color: @SECONDARY@; border-bottom-left-radius: 14px; }
#noticeDetails { color: #F34334; border-bottom-right-radius: 14px; }
#noticeCancel:pressed, #noticeDetails:pressed { background: rgba(0, 0, 0, 25); }

#settingsCard { background: #F0F0F0; border-radius: 8px; }
#settingsLabel { color: @SECONDARY@; }
QPushButton#scriptOption { background: white; color: @MAIN@; border: 1px solid @MAIN@; border-radius: 4px; padding: 2px 10px; }
QPushButton#scriptOption:checked { background: @MAIN@; color: white; }
#settingsConfirm { background: @MAIN@; color: white; border: none; border-top-left-radius: 0px; border-top-right-radius: 0px; border-bottom-left-radius: 8px; border-bottom-right-radius: 8px; }
#settingsConfirm:pressed { background: @MAIN_PRESSED@; }
#settingsClose { background: #E0E0E0; border: none; border-radius: 11px; }
#settingsClose:hover { background: #D0D0D0; }

#searchBoxFrame { background: white; border-radius: 15px; }
#searchBoxFrame QLineEdit { background: transparent; }
#searchMagnifier { border: none; background: transparent; }
QPushButton#scopeChip { background: white; color: @MAIN@; border: 1px solid @MAIN@; border-radius: 11px; padding: 2px 6px; font-size: 12px; }
QPushButton#scopeChip:checked { background: @MAIN@; color: white; }

#searchResults { background: transparent; }

#drawerPanel { background: rgba(221, 221, 221, 51); }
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
#loopSwitch { color: white; border: none; }
#loopSwitch[loopOff="true"] { color: @GREY@; }
#playlistView, #playlistView > QWidget > QWidget { background: transparent; }
#introView { background: transparent; color: white; }

#transportControls { background: rgba(0, 0, 0, 150); }
#transportControls QLabel { color: white; }
QPushButton[detailBarButton="true"] { color: @BAR_TEXT@; border: none; padding: 0 8px; font-size: 15px; }
QPushButton[detailBarButton="true"]:checked { color: @MAIN@; border-bottom: 2px solid @MAIN@; }
#playerArea > #loadFailure { background: rgba(255, 255, 255, 235); border-radius: 8px; }
DetailOverlayText { background: rgba(0, 0, 0, 170); border-radius: 6px; }
DetailOverlayText QLabel { color: white; font-size: 16px; }
DetailOverlayText QPushButton { color: @LINK_ON_DARK@; border: none; font-size: 15px; padding: 0 4px; }

#loadFailureTitle { color: @SECONDARY@; font-size: 16px; font-weight: bold; }
#loadFailureReason { color: @HINT@; }
#retryButton { color: white; background: @MAIN@; border: none; border-radius: 4px; padding: 6px 20px; }
#emptyLabel { color: @HINT@; }
#categoryScroll, #categoryScroll > QWidget > QWidget { background: transparent; }
#tileGrid, #tileViewport, #tileCanvas { background: transparent; }
QPushButton#previousPage[looksEnabled="false"], QPushButton#nextPage[looksEnabled="false"] { color: white; background: @DISABLED@; border: none; padding: 6px 4px; border-radius: 2px; }
QPushButton#previousPage[looksEnabled="true"], QPushButton#nextPage[looksEnabled="true"] { color: white; background: @MAIN@; border: none; padding: 6px 4px; border-radius: 2px; }

#searchBox { background: white; border-radius: 20px; }
#searchIcon { border: none; padding: 0; }
#searchField { background: transparent; color: black; }
)")
        .replace(QLatin1String("@MAIN_PRESSED@"), kMain.darker(115).name())
        .replace(QLatin1String("@MAIN@"), main)
        .replace(QLatin1String("@BAR_TEXT@"), rgba(barText))
        .replace(QLatin1String("@SECONDARY@"), kSecondaryText.name())
        .replace(QLatin1String("@HINT@"), kHintText.name())
        .replace(QLatin1String("@GREY@"), kGrey.name())
        .replace(QLatin1String("@DISABLED@"), kDisabledGrey.name())
        .replace(QLatin1String("@LINK_ON_DARK@"), kLinkOnDark.name());
}

QStringList fontFamilies()
{
    return {QString::fromLatin1(kLatinFamily), QString::fromLatin1(kChineseFamily)};
}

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

Face faceAt(QStringView text, qsizetype i, qsizetype *length)
{
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    *length = pair ? 2 : 1;
    return faceOf(pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : char32_t(text.at(i).unicode()));
}

Face faceOf(QStringView text)
{
    if (text.isEmpty())
        return Face::Other;
    qsizetype length = 1;
    const Face face = faceAt(text, 0, &length);
    for (qsizetype i = length; i < text.size(); i += length) {
        if (faceAt(text, i, &length) != face)
            return Face::Other;
    }
    return face;
}

QFont withFace(QFont font, Face face)
{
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
    QFont font = label->font();
    font.setFamilies(fontFamilies()); // as the last text may have left them
    label->setFont(fontForText(font, text));
    label->setText(text);
}

void wearStyleSheet(QWidget *root)
{
    static const QString sheet = styleSheet();
    // Once in a tree: each widget that sets a sheet gets a style of its own,
    // with its own parse of the sheet and its own caches.
    for (const QWidget *above = root; above; above = above->parentWidget()) {
        if (above->styleSheet() == sheet)
            return;
    }
    // Parts made before root wore it (an overlay built with its page) take
    // it from root from now on.
    for (QWidget *part : root->findChildren<QWidget *>()) {
        if (part->styleSheet() == sheet)
            part->setStyleSheet(QString());
    }
    root->setStyleSheet(sheet);
}

void setSheetFlag(QWidget *widget, const char *name, bool value)
{
    const QVariant shown = widget->property(name);
    if (shown.isValid() && shown.toBool() == value)
        return;
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace Theme
