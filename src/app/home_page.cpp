// SPDX-License-Identifier: GPL-3.0-or-later
#include "home_page.h"

#include "app/service_notice_dialog.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "app/online_section.h"
#include "shell/toast.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
    , m_reader(new BibleHomePage(QStringLiteral("圣经和合本"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_reader);
    connect(m_reader, &BibleHomePage::upgradeRequested, this, [this] { Async::detach(_handleMenuSelection()); });
}

void HomePage::start()
{
    if (std::exchange(m_started, true))
        return;
    startAfterFirstFrame();
    m_reader->start();
}

// The service check loads the online module and brings up the whole network
// stack (the HTTP client, its cookie jar, name resolution) on the GUI thread,
// and the first frame needs none of it: the start sequence waits until the
// reader's first load has ended and the window has painted its outcome. The
// sequence itself is unchanged, and nothing waits for it.
void HomePage::startAfterFirstFrame()
{
    // Decided on the next pass: the reader's load can end while the root is
    // still being started, before the window set-up has shown the window.
    connect(m_reader->state(), &BibleHomePageState::startFinished, this, [this] {
        QTimer::singleShot(0, this, &HomePage::startAfterLoad);
    }, Qt::SingleShotConnection);
}

void HomePage::startAfterLoad()
{
    QWidget *frame = window();
    if (!frame->isVisible()) {
        // No frame to wait for (a hidden window): start now.
        startNow();
        return;
    }
    // The load's rebuild has asked for a repaint; the window's next update
    // request paints it (Qt delivers it to the widget or, when the platform
    // paces updates, to its native window). Start right after that.
    m_frameWindow = frame;
    frame->installEventFilter(this);
    if (frame->windowHandle())
        frame->windowHandle()->installEventFilter(this);
    frame->update();
}

bool HomePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest && m_frameWindow
        && (watched == m_frameWindow || watched == m_frameWindow->windowHandle())) {
        m_frameWindow->removeEventFilter(this);
        if (m_frameWindow->windowHandle())
            m_frameWindow->windowHandle()->removeEventFilter(this);
        m_frameWindow.clear();
        // Queued behind the paint this request is about to run.
        QTimer::singleShot(0, this, &HomePage::startNow);
    }
    return QWidget::eventFilter(watched, event);
}

void HomePage::startNow()
{
    m_reader->state()->preloadSearch();
    Q_EMIT firstFrameShown();
    Async::detach(_init());
}

QString HomePage::updateFeedUrl()
{
    const OnlineSection *online = OnlineSection::get();
    return online ? online->updateFeedUrl() : QString();
}

QCoro::Task<> HomePage::_init()
{
    QPointer<HomePage> self(this);
    // (Arguments are made before co_await: g++ 12 can destroy temporaries of
    // an awaiting expression twice.)
    OnlineSection *online = OnlineSection::get();
    if (!online)
        co_return;
    const QString feed = online->updateFeedUrl();
    try {
        co_await online->setUpdateFeedUrl(feed);
    } catch (const std::exception &e) {
        // Without a feed the start sequence ends here.
        DebugLog::line(QString::fromUtf8(e.what()));
        co_return;
    }
    if (self)
        co_await self->_checkService();
}

QCoro::Task<> HomePage::_handleMenuSelection()
{
    OnlineSection *online = OnlineSection::get();
    if (!online) {
        Toast::show(QStringLiteral("无法检查更新"));
        co_return;
    }
    // The window speaks the reader's script.
    online->setUpdateWindowTraditional(m_reader->state()->script() == Script::Traditional);
    const QString feed = online->updateFeedUrl();
    try {
        co_await online->setUpdateFeedUrl(feed);
        co_await online->checkForUpdatesInForeground();
    } catch (const std::exception &e) {
        // The update feed client reports what it reports; nothing here.
        DebugLog::line(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> HomePage::_checkService()
{
    QPointer<HomePage> self(this);
    auto finished = qScopeGuard([self] {
        if (self)
            Q_EMIT self->serviceCheckFinished();
    });
    const QString key = QStringLiteral("checkServiceDate");
    const QVariant now = QDateTime::currentMSecsSinceEpoch();
    try {
        co_await Utils::spWriteData(key, now);
    } catch (const std::exception &) {
        co_return;
    }
    OnlineSection *online = OnlineSection::get();
    if (!online)
        co_return;
    try {
        const std::optional<CheckServiceModel> record = co_await online->checkService();
        if (!record)
            throw std::runtime_error("the service check returned no service notice");
        DebugLog::line(QStringLiteral("_checkService=="));
        if (record->type == 1) {
            if (!record->intro)
                throw std::runtime_error("the service notice has no intro");
            if (self)
                self->m_notice = self->_checkServiceDialog(*record);
        }
    } catch (const std::exception &e) {
        DebugLog::line(QString::fromUtf8(e.what()));
    }
}

ServiceNoticeDialog *HomePage::_checkServiceDialog(const CheckServiceModel &record)
{
    // On the desktop the details are behind "iosurl", never "andurl".
    return new ServiceNoticeDialog(record.intro.value_or(QString()), record.iosurl.value_or(QString()), window());
}
