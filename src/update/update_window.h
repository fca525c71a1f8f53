// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/appcast.h"

#include <QDialog>

class QLabel;
class QPushButton;
class SafeHtmlView;
class CircularProgressIndicator;

// The update check's own window: checking, up to date, a newer version with
// its release notes and a button that opens the download page, or an error.
// Its own texts are in simplified or, for a reader set to it, traditional
// characters.
class UpdateWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Checking, UpToDate, UpdateAvailable, Error };

    explicit UpdateWindow(QWidget *parent = nullptr);

    void present();
    // The script of the window's own texts; what is shown changes at once.
    void setTraditional(bool traditional);
    bool isTraditional() const { return m_traditional; }
    void showChecking();
    void showUpToDate(const QString &currentVersion);
    void showUpdate(const Appcast::Item &item, const QString &currentVersion);
    void showError(const QString &error);

    Kind kind() const { return m_kind; }
    QString heading() const;
    QString detail() const;
    QString downloadPage() const { return m_downloadPage; }
    SafeHtmlView *releaseNotes() const { return m_notes; }
    QPushButton *downloadButton() const { return m_download; }
    QPushButton *closeButton() const { return m_close; }

private:
    // The text in the window's script.
    QString text(const char16_t *simplified, const char16_t *traditional) const;
    void showTitleAndButtons();

    Kind m_kind = Kind::Checking;
    bool m_traditional = false;
    // What the state shown was made from, to show it again in the other script.
    QString m_currentVersion;
    Appcast::Item m_item;
    QString m_error;
    QLabel *m_heading;
    QLabel *m_detail;
    CircularProgressIndicator *m_progress;
    SafeHtmlView *m_notes;
    QPushButton *m_download;
    QPushButton *m_close;
    QString m_downloadPage;
};
