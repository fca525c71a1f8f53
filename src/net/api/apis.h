// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "build_config.h"

#include <QString>

// The endpoint table of the content service. HOST is the base URL in use:
// the primary content host at start, changed only by the request-time host
// step and the fail-over (net/http/host_failover.h).
//
// Every endpoint is built from HOST at the moment it is asked for, so a
// switch of host reaches every endpoint at once; a cached address would keep
// sending to the host that failed for the rest of the process.
class QuillonApi
{
public:
    static inline QString HOST = QString::fromUtf8(BuildConfig::kPrimaryHost);

    static QString GET_FIRST_CATEGORY();          // /system/home/find/agroups
    static QString GET_SECOND_CATEGORY();         // /system/home/find/bgroups
    static QString GET_CATEGORY_DATA_BY_ID();     // /system/home/find/groups/items
    static QString HOME_PAGE_SEARCH();            // /home/find/list/search
    static QString GET_SINGLE_VIDEO_DETAIL_NEW(); // /home/list/get/video
    static QString GET_SINGLE_AUDIO_DETAIL_NEW(); // /home/list/get/audio
    static QString CHECK_API_AVALIABLE();         // /system/get/checkService

    // HOST back to the primary content host (Hosts::primary()), as at a start
    // of the program.
    static void reset();
};

// The base URL of the maker's platform service in use: the platform host at
// start, changed only by the fail-over.
class TovraApi
{
public:
    static inline QString host = QString::fromUtf8(BuildConfig::kPlatformHost);

    static void reset();
};
