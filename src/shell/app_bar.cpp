// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_bar.h"

#include "shell/icons.h"
#include "shell/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

// A round icon button on the bar, drawn here rather than by the style: a
// light disc while the pointer is over it and a stronger one while pressed,
// a ring while it has the focus, the icon in the middle.
class BarButton : public QToolButton
{
public:
    explicit BarButton(QWidget *parent)
        : QToolButton(parent)
    {
        // Makes Qt repaint the button when the pointer enters or leaves; paintEvent() reads the
        // hover state only when it runs.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect());
        // Pressed is tested first, as a pressed button is usually under the pointer too. At 0 no
        // disc is drawn.
        const int alpha = isDown() ? 70 : testAttribute(Qt::WA_UnderMouse) ? 40 : 0;
        // The wash and the ring in the bar's own text colour (which the theme
        // holds at 4.5:1 on the bar), wherever the bar placed the button.
        QColor ink = palette().color(QPalette::ButtonText);
        // The button may sit in a slot or in a widget of the page's own, so the search climbs
        // until it meets a bar. Outside a bar the palette's colour stays.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (const auto *bar = qobject_cast<const AppBar *>(w)) {
                ink = bar->foreground();
                break;
            }
        }
        if (alpha > 0) {
            p.setPen(Qt::NoPen);
            QColor wash = ink;
            wash.setAlpha(alpha);
            p.setBrush(wash);
            p.drawEllipse(disc);
        }
        if (hasFocus()) {
            p.setPen(QPen(ink, 2));
            p.setBrush(Qt::NoBrush);
            // A pen 2 wide is centred on its path, so the ring is drawn 1 further in to keep its
            // outer edge inside the button.
            p.drawEllipse(disc.adjusted(1, 1, -1, -1));
        }
        // Centred by hand: a 24 icon in a 48 button starts at 12, 12.
        const QRect place(QPoint((width() - iconSize().width()) / 2, (height() - iconSize().height()) / 2), iconSize());
        icon().paint(&p, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
};

} // namespace

// Lays out one row: the leading slot, a gap, the title, which takes the spare width, and the
// actions. The two colours are set before the body runs because makeIconButton() already draws the
// back arrow in m_foreground.
AppBar::AppBar(QWidget *parent)
    : QWidget(parent)
    , m_background(Theme::colors().bar)
    , m_foreground(Theme::colors().onBar)
{
    setFixedHeight(Theme::kAppBarHeight);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 0, 4, 0);
    m_layout->setSpacing(4);

    // A slot of its own keeps the back button and a page's leading widget to the left of the
    // title, whenever they are added.
    m_leadingSlot = new QWidget(this);
    m_leadingLayout = new QHBoxLayout(m_leadingSlot);
    m_leadingLayout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_leadingSlot);

    m_back = makeIconButton(Icons::kBack, QStringLiteral("返回"));
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->hide();
    m_leadingLayout->addWidget(m_back);
    connect(m_back, &QToolButton::clicked, this, &AppBar::backClicked);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setTextFormat(Qt::PlainText); // titles come from the network
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    m_layout->addSpacing(12);
    m_layout->addWidget(m_title, 1);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(0);
    m_layout->addLayout(m_actions);
    // A bar in the theme's colours until its page sets colours of its own.
    Theme::follow(this, [this] {
        // Once setColors() has been called, a change of theme leaves the bar alone.
        if (m_themed)
            applyColors(Theme::colors().bar, Theme::colors().onBar);
    });
}

void AppBar::setTitle(const QString &title)
{
    Theme::setLabelText(m_title, title);
}

QString AppBar::title() const
{
    return m_title->text();
}

void AppBar::setTitleWidget(QWidget *widget)
{
    if (m_titleWidget)
        m_titleWidget->deleteLater();
    m_titleWidget = widget;
    m_title->hide();
    // The new widget goes in at the title's place with the same stretch; the hidden label takes no
    // room. The label is kept, so setTitle() and title() still work on its text.
    const int index = m_layout->indexOf(m_title);
    m_layout->insertWidget(index, widget, 1);
}

void AppBar::setLeading(QWidget *widget)
{
    // The page's control takes the back arrow's place. A later setBackVisible(true) would show the
    // arrow beside it.
    m_back->hide();
    m_leadingLayout->addWidget(widget);
}

void AppBar::addAction(QWidget *widget)
{
    m_actions->addWidget(widget);
}

QToolButton *AppBar::makeIconButton(char16_t glyph, const QString &toolTip)
{
    // The bar is the parent, but the button is in no layout yet: the caller places it, as
    // addIconAction() does.
    auto *button = new BarButton(this);
    button->setIcon(Icons::icon(glyph, m_foreground));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(48, 48);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // An icon is drawn in one fixed colour, so the glyph is kept with the button for applyColors()
    // to draw it again.
    button->setProperty("glyph", int(glyph));
    return button;
}

QToolButton *AppBar::addIconAction(char16_t glyph, const QString &toolTip)
{
    QToolButton *button = makeIconButton(glyph, toolTip);
    addAction(button);
    return button;
}

void AppBar::addSpacing(int width)
{
    m_actions->addSpacing(width);
}

void AppBar::setColors(const QColor &background, const QColor &foreground)
{
    // Cleared for good, so the page's colours outlast later theme changes. The theme's own updates
    // call applyColors() directly and leave the flag set.
    m_themed = false;
    applyColors(background, foreground);
}

void AppBar::applyColors(const QColor &background, const QColor &foreground)
{
    m_background = background;
    m_foreground = foreground;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, foreground);
    pal.setColor(QPalette::ButtonText, foreground);
    setPalette(pal);
    m_title->setPalette(pal);
    // The search covers nested children too, so it reaches the back button in its slot and buttons
    // inside a title widget. Tool buttons without a "glyph" property keep their icons.
    for (auto *button : findChildren<QToolButton *>()) {
        const QVariant glyph = button->property("glyph");
        if (glyph.isValid())
            button->setIcon(Icons::icon(char16_t(glyph.toInt()), foreground));
    }
    // The background is not part of the palette but painted from m_background, so the repaint is
    // asked for here.
    update();
}

void AppBar::setBackVisible(bool visible)
{
    m_back->setVisible(visible);
}

void AppBar::paintEvent(QPaintEvent *)
{
    // With a fully transparent background nothing is filled, and what lies behind the bar shows
    // through.
    if (m_background.alpha() == 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), m_background);
}
