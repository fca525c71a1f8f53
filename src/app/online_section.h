// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// What the window asks of the online part of the program: the catalogue
// screens, the update feed and the service check. That part (the network
// stack, the media screens and their players) lives in a module of its own,
// loaded when it is first asked for, after the first frame: a reader who only
// reads never pays for it at start.
class OnlineSection
{
public:
    virtual ~OnlineSection() = default;

    // The host-list server + "/appcast.xml".
    virtual QString updateFeedUrl() const = 0;
    // The update feed client's feed, then its check in the foreground; both
    // throw what the client throws.
    virtual QCoro::Task<> setUpdateFeedUrl(QString url) = 0;
    virtual QCoro::Task<> checkForUpdatesInForeground() = 0;
    // The update feed client's windows open over this window.
    virtual void setUpdateWindowParent(QWidget *parent) = 0;
    // The update window's texts in traditional characters, or simplified.
    virtual void setUpdateWindowTraditional(bool traditional) = 0;
    // The content service's answer to the service check; throws on failure.
    virtual QCoro::Task<std::optional<CheckServiceModel>> checkService() = 0;
    // Pushes a new catalogue screen over context's page and starts its loads.
    // Every screen asks the content service through one catalogue source.
    virtual void openVideoHome(QWidget *context) = 0;

    // The section linked into the program (as tests do), else the module's,
    // loaded on the first call. Null, after a debug line that says why, when
    // the module cannot be loaded; later calls do not try again.
    static OnlineSection *get();
    // Where update windows open: handed to the section now if it is loaded,
    // else when it loads.
    static void setWindowParent(QWidget *parent);
    // The module's file: beside the executable's folder, where the build and
    // the installed layout put it.
    static QString modulePath();
};

// The one function the online part defines: the section, made once. The
// module exports it by this name.
extern "C" OnlineSection *pelmora_online_section();
using OnlineSectionEntry = OnlineSection *(*)();
inline constexpr const char *kOnlineSectionEntry = "pelmora_online_section";
