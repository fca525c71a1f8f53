#include "service_notice_dialog.h"

#include "shell/navigator_util.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *alertButton(const QString &text, const QString &color, const QString &corner)
{
    auto *button = new QPushButton(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(44);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: %1; background: transparent; border: none; font-size: 17px; %2 }"
        " QPushButton:pressed { background: rgba(0, 0, 0, 25); }").arg(color, corner));
    return button;
}

} // namespace

ServiceNoticeDialog::ServiceNoticeDialog(const QString &title, const QString &address, QWidget *window)
    : QWidget(window)
    , m_address(address)
    , m_card(new QWidget(this))
    , m_title(new QLabel)
    , m_cancel(alertButton(QStringLiteral("取消"), QStringLiteral("#666666"), QStringLiteral("border-bottom-left-radius: 14px;")))
    , m_details(alertButton(QStringLiteral("查看详情"), QStringLiteral("#F34334"), QStringLiteral("border-bottom-right-radius: 14px;")))
{
    setObjectName(QStringLiteral("serviceNotice"));
    setGeometry(window->rect());
    window->installEventFilter(this);

    m_card->setObjectName(QStringLiteral("noticeCard"));
    m_card->setFixedWidth(270);
    m_card->setStyleSheet(QStringLiteral("#noticeCard { background: rgba(248, 248, 248, 245); border-radius: 14px; }"));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText); // before the text: it comes from the network
    m_title->setText(title);
    m_title->setContentsMargins(16, 20, 16, 20);
    column->addWidget(m_title);
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #D8D8D8;"));
    column->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(m_cancel, 1);
    auto *divider = new QFrame;
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: #D8D8D8;"));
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

    placeCard();
    show();
    raise();
    m_details->setFocus();
}

void ServiceNoticeDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_cancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString ServiceNoticeDialog::title() const
{
    return m_title->text();
}

void ServiceNoticeDialog::placeCard()
{
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
}

bool ServiceNoticeDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeCard();
    }
    return QWidget::eventFilter(watched, event);
}

void ServiceNoticeDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 102));
}
