// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The five base URLs (scheme and host, no trailing slash) of the servers the
// catalogue talks to. They start as the build settings; tests point them at
// local servers. Fail-over tells the hosts apart by text containment, so they
// must differ as texts.
class Hosts
{
public:
    static QString primary();   // first host of the content service
    static QString secondary(); // fallback content host; serves /system/get/serverTime
    static QString test();      // test content host; never used as such
    static QString platform();  // the maker's platform service
    static QString hostList();  // serves /host.json and the update feed

    static void setPrimary(QString url);
    static void setSecondary(QString url);
    static void setTest(QString url);
    static void setPlatform(QString url);
    static void setHostList(QString url);

    // Back to the build settings.
    static void reset();
};
