// SPDX-License-Identifier: GPL-3.0-or-later
#include "service_notice_dialog.h"

#include "shell/navigator_util.h"
#include "shell/text_breaks.h"
#include "shell/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button has no parent yet; it gets one when its layout joins the card's.
QPushButton *alertButton(const QString &text, const QString &name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(44);
    return button;
}

QFrame *hairline()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("noticeLine"));
    return line;
}

} // namespace

ServiceNoticeDialog::ServiceNoticeDialog(const QString &title, const QString &address, QWidget *window)
    : Overlay(window)
    , m_address(address)
    , m_title(new QLabel)
    , m_cancel(alertButton(QStringLiteral("取消"), QStringLiteral("noticeCancel")))
    , m_details(alertButton(QStringLiteral("查看详情"), QStringLiteral("noticeDetails")))
{
    setObjectName(QStringLiteral("serviceNotice"));
    Theme::wearStyleSheet(this);
    setVeilColor(Theme::kAlertVeil);

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("noticeCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(270);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText); // before the text: it comes from the network
    // Wraps within the card; a notice longer than a card can hold in the
    // window is cut, so that its buttons stay on screen.
    constexpr qsizetype kMaxTitleChars = 200;
    const QString shown = title.size() > kMaxTitleChars ? title.left(kMaxTitleChars) + QChar(0x2026) : title;
    m_title->setText(TextBreaks::breakable(shown));
    m_title->setContentsMargins(16, 20, 16, 20);
    // The card's width is fixed: the title takes the height its wrapped lines
    // need there (a word-wrapped label's own hint guesses another width).
    m_title->setMinimumHeight(m_title->heightForWidth(card->width()));
    column->addWidget(m_title);
    auto *line = hairline();
    line->setFixedHeight(1);
    column->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(m_cancel, 1);
    auto *divider = hairline();
    divider->setFixedWidth(1);
    buttons->addWidget(divider);
    buttons->addWidget(m_details, 1);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QWidget::deleteLater);
    connect(m_details, &QPushButton::clicked, this, [this] {
        deleteLater();
        if (m_address.isEmpty())
            return;
        NavigatorUtil::launchInBrowserUnawaited(m_address);
    });

    setContent(card);
    present();
    m_details->setFocus();
}

// Goes through the button's click, so slots that others connect to cancelButton() run for Escape
// as well.
void ServiceNoticeDialog::dismiss()
{
    // Escape counts as "取消".
    m_cancel->click();
}

QString ServiceNoticeDialog::title() const
{
    return m_title->text();
}
