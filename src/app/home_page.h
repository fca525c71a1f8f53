// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class BibleHomePage;
class CheckServiceModel;
#include "app/service_notice_dialog.h"

// The first and bottom page: its whole body is the reader. Once at start it
// points the update feed client at the update feed and asks the content
// service whether a service notice is to be shown; it runs the update check
// of the application menu and of the reader's upgrade icon.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    explicit HomePage(QWidget *parent = nullptr);

    BibleHomePage *reader() const { return m_reader; }
    ServiceNoticeDialog *serviceNotice() const { return m_notice; }

    // Starts the start sequence, and the reader's search preload, once the
    // reader's first chapter is on the screen. Called by whoever created the page, before the reader's first
    // load can have ended (before the event loop runs); later calls do
    // nothing.
    void start();

    // The start sequence: set the feed, then the service check.
    QCoro::Task<> _init();
    // "检查更新..." and the upgrade icon: set the feed, check in the foreground.
    QCoro::Task<> _handleMenuSelection();
    QCoro::Task<> _checkService();
    // The service notice for a record, shown over the window.
    ServiceNoticeDialog *_checkServiceDialog(const CheckServiceModel &record);

    // The host-list server + "/appcast.xml".
    static QString updateFeedUrl();

Q_SIGNALS:
    void serviceCheckFinished();
    // The reader's first load has reached the screen; the start sequence
    // begins right after.
    void firstFrameShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startAfterFirstFrame();
    void startAfterLoad();
    void startNow();

    QPointer<QWidget> m_frameWindow;
    bool m_started = false;
    BibleHomePage *m_reader;
    QPointer<ServiceNoticeDialog> m_notice;
};
