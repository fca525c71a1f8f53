// SPDX-License-Identifier: GPL-3.0-or-later
#include "update_window.h"

#include "shell/progress_indicators.h"
#include "shell/safe_html_view.h"
#include "shell/navigator_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UpdateWindow::UpdateWindow(QWidget *parent)
    : QDialog(parent)
    , m_heading(new QLabel)
    , m_detail(new QLabel)
    , m_progress(new CircularProgressIndicator(nullptr, 3))
    , m_notes(new SafeHtmlView)
    , m_download(new QPushButton(QStringLiteral("前往下载页面")))
    , m_close(new QPushButton(QStringLiteral("关闭")))
{
    setObjectName(QStringLiteral("updateWindow"));
    setWindowTitle(QStringLiteral("检查更新"));
    setModal(false);
    resize(420, 200);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_progress->setFixedSize(28, 28);
    top->addWidget(m_progress);
    QFont headingFont = m_heading->font();
    headingFont.setPixelSize(17);
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    // The feed writes the version in the heading and errors in the detail.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    top->addWidget(m_heading, 1);
    layout->addLayout(top);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_detail);
    m_notes->setMinimumHeight(140);
    layout->addWidget(m_notes, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_download);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    m_download->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_download, &QPushButton::clicked, this, [this] {
        NavigatorUtil::launchInBrowserUnawaited(m_downloadPage);
        close();
    });
    showChecking();
}

void UpdateWindow::present()
{
    show();
    raise();
    activateWindow();
}

void UpdateWindow::showChecking()
{
    m_kind = Kind::Checking;
    m_heading->setText(QStringLiteral("正在检查更新…"));
    m_detail->clear();
    m_progress->show();
    m_notes->hide();
    m_download->hide();
    m_close->setText(QStringLiteral("取消"));
}

void UpdateWindow::showUpToDate(const QString &currentVersion)
{
    m_kind = Kind::UpToDate;
    m_heading->setText(QStringLiteral("Pelmora 已是最新版本"));
    m_detail->setText(QStringLiteral("当前版本 ") + currentVersion);
    m_progress->hide();
    m_notes->hide();
    m_download->hide();
    m_close->setText(QStringLiteral("好"));
    adjustSize();
}

void UpdateWindow::showUpdate(const Appcast::Item &item, const QString &currentVersion)
{
    m_kind = Kind::UpdateAvailable;
    m_downloadPage = item.downloadPage();
    m_heading->setText(QStringLiteral("发现新版本 Pelmora ") + item.displayVersion());
    m_detail->setText(QStringLiteral("当前版本 ") + currentVersion + QStringLiteral("。新版本可在下载页面获取。"));
    m_progress->hide();
    m_notes->setHtml(item.releaseNotes);
    m_notes->setVisible(!item.releaseNotes.isEmpty());
    m_download->setVisible(NavigatorUtil::isLaunchable(m_downloadPage));
    m_close->setText(QStringLiteral("以后再说"));
    resize(460, 360);
}

void UpdateWindow::showError(const QString &error)
{
    m_kind = Kind::Error;
    m_heading->setText(QStringLiteral("检查更新失败"));
    m_detail->setText(error);
    m_progress->hide();
    m_notes->hide();
    m_download->hide();
    m_close->setText(QStringLiteral("关闭"));
    adjustSize();
}

QString UpdateWindow::heading() const
{
    return m_heading->text();
}

QString UpdateWindow::detail() const
{
    return m_detail->text();
}
