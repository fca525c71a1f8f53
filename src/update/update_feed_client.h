// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/appcast.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "update/update_window.h"
class QNetworkAccessManager;
class QWidget;

// The application's update check: reads a Sparkle-style feed, picks the
// newest item for this platform, compares it with the running version, and
// shows its own window: up to date, a newer version with its release notes
// and a button to the download page, or the error. It never downloads or runs
// an installer. One client per process; a check asked for while one runs
// brings its window forward instead of starting another.
class UpdateFeedClient : public QObject
{
    Q_OBJECT

public:
    static UpdateFeedClient *instance();

    // The feed's address; fails (std::runtime_error) unless it is an http or
    // https address.
    QCoro::Task<> setFeedUrl(QString url);
    QString feedUrl() const { return m_feedUrl; }

    // Starts a check in the foreground and completes once it is accepted; the
    // result shows in the client's window.
    QCoro::Task<> checkForUpdatesInForeground();
    bool isChecking() const { return m_checking; }

    // The window's parent (centred over it); the version compared with the feed.
    void setWindowParent(QWidget *parent) { m_windowParent = parent; }
    // The script of the window's texts (the reader's).
    void setTraditional(bool traditional);
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }
    QString currentVersion() const { return m_currentVersion; }
    UpdateWindow *window() const { return m_window; }

    // The feed text is capped; a feed that takes longer than this fails.
    static constexpr qint64 kMaxFeedBytes = 4 * 1024 * 1024;
    static constexpr int kTimeoutMs = 20000;

Q_SIGNALS:
    void checkFinished();

private:
    explicit UpdateFeedClient(QObject *parent = nullptr);
    QCoro::Task<> runCheck(QString url);
    UpdateWindow *ensureWindow();

    // Made by the first check: the program starts without a network stack.
    QNetworkAccessManager *m_network = nullptr;
    QString m_feedUrl;
    QString m_currentVersion;
    QPointer<QWidget> m_windowParent;
    bool m_traditional = false;
    QPointer<UpdateWindow> m_window;
    bool m_checking = false;
};
