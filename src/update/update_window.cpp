// SPDX-License-Identifier: GPL-3.0-or-later
#include "update_window.h"

#include "shell/progress_indicators.h"
#include "shell/safe_html_view.h"
#include "shell/navigator_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds one set of widgets and reuses it for the four states of the update check. Each state's
// show method records its kind and any values it was given, then sets the texts and shows or hides
// the progress indicator, notes and download button to match. Because the values are kept,
// setTraditional can replay the current state in the other script. text picks the script at the
// moment of the call, so texts already on screen change only through such a replay.
UpdateWindow::UpdateWindow(QWidget *parent)
    : QDialog(parent)
    , m_heading(new QLabel)
    , m_detail(new QLabel)
    , m_progress(new CircularProgressIndicator(nullptr, 3))
    , m_notes(new SafeHtmlView)
    , m_download(new QPushButton)
    , m_close(new QPushButton)
{
    setObjectName(QStringLiteral("updateWindow"));
    // Works before the layout exists, since it touches just the dialog's title and the already
    // created button.
    showTitleAndButtons();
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
    // The stretch of 1 gives spare height to the release notes.
    layout->addWidget(m_notes, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_download);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    m_download->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    // The page is read at the click, so the button opens the one from the latest showUpdate.
    connect(m_download, &QPushButton::clicked, this, [this] {
        NavigatorUtil::launchInBrowserUnawaited(m_downloadPage);
        close();
    });
    // Puts the widgets in step with the initial m_kind before the window is first shown.
    showChecking();
}

QString UpdateWindow::text(const char16_t *simplified, const char16_t *traditional) const
{
    return QString::fromUtf16(m_traditional ? traditional : simplified);
}

void UpdateWindow::showTitleAndButtons()
{
    setWindowTitle(text(u"检查更新", u"檢查更新"));
    m_download->setText(text(u"前往下载页面", u"前往下載頁面"));
}

void UpdateWindow::setTraditional(bool traditional)
{
    if (traditional == m_traditional)
        return;
    // Set before the redraw, because text() reads it.
    m_traditional = traditional;
    showTitleAndButtons();
    switch (m_kind) {
    case Kind::Checking:
        showChecking();
        break;
    case Kind::UpToDate:
        showUpToDate(m_currentVersion);
        break;
    case Kind::UpdateAvailable:
        // showUpdate receives the window's own members by reference here; the self-assignments in
        // it leave them unchanged.
        showUpdate(m_item, m_currentVersion);
        break;
    case Kind::Error:
        showError(m_error);
        break;
    }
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
    m_heading->setText(text(u"正在检查更新…", u"正在檢查更新…"));
    m_detail->clear();
    m_progress->show();
    m_notes->hide();
    m_download->hide();
    m_close->setText(text(u"取消", u"取消"));
}

void UpdateWindow::showUpToDate(const QString &currentVersion)
{
    m_kind = Kind::UpToDate;
    m_currentVersion = currentVersion;
    m_heading->setText(text(u"Pelmora 已是最新版本", u"Pelmora 已是最新版本"));
    m_detail->setText(text(u"当前版本 ", u"當前版本 ") + currentVersion);
    m_progress->hide();
    m_notes->hide();
    m_download->hide();
    m_close->setText(text(u"好", u"好"));
    adjustSize();
}

void UpdateWindow::showUpdate(const Appcast::Item &item, const QString &currentVersion)
{
    m_kind = Kind::UpdateAvailable;
    m_item = item;
    m_currentVersion = currentVersion;
    m_downloadPage = item.downloadPage();
    // An item with version 2041 and short version 2.4 is announced as 2.4; without a short version
    // the heading says 2041.
    m_heading->setText(text(u"发现新版本 Pelmora ", u"發現新版本 Pelmora ") + item.displayVersion());
    m_detail->setText(text(u"当前版本 ", u"當前版本 ") + currentVersion
                      + text(u"。新版本可在下载页面获取。", u"。新版本可在下載頁面獲取。"));
    m_progress->hide();
    m_notes->setHtml(item.releaseNotes);
    m_notes->setVisible(!item.releaseNotes.isEmpty());
    // The address comes from the feed, so the button appears only if isLaunchable accepts it.
    m_download->setVisible(NavigatorUtil::isLaunchable(m_downloadPage));
    m_close->setText(text(u"以后再说", u"以後再說"));
    resize(460, 360);
}

void UpdateWindow::showError(const QString &error)
{
    m_kind = Kind::Error;
    // Kept as given, so a change of script repeats the error text untranslated under a new
    // heading.
    m_error = error;
    m_heading->setText(text(u"检查更新失败", u"檢查更新失敗"));
    m_detail->setText(error);
    m_progress->hide();
    m_notes->hide();
    m_download->hide();
    m_close->setText(text(u"关闭", u"關閉"));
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
