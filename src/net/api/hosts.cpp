// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts.h"

#include "build_config.h"

namespace {

struct HostTable
{
    QString primary = QString::fromUtf8(BuildConfig::kPrimaryHost);
    QString secondary = QString::fromUtf8(BuildConfig::kSecondaryHost);
    QString test = QString::fromUtf8(BuildConfig::kTestHost);
    QString platform = QString::fromUtf8(BuildConfig::kPlatformHost);
    QString hostList = QString::fromUtf8(BuildConfig::kHostListHost);
};

HostTable &table()
{
    // Built on the first call, so static initialisers in other files can use it whatever their
    // order.
    static HostTable hosts;
    return hosts;
}

} // namespace

QString Hosts::primary() { return table().primary; }
QString Hosts::secondary() { return table().secondary; }
QString Hosts::test() { return table().test; }
QString Hosts::platform() { return table().platform; }
QString Hosts::hostList() { return table().hostList; }

void Hosts::setPrimary(QString url) { table().primary = std::move(url); }
void Hosts::setSecondary(QString url) { table().secondary = std::move(url); }
void Hosts::setTest(QString url) { table().test = std::move(url); }
void Hosts::setPlatform(QString url) { table().platform = std::move(url); }
void Hosts::setHostList(QString url) { table().hostList = std::move(url); }

void Hosts::reset()
{
    // A fresh table runs the member initialisers again. QuillonApi::HOST and TovraApi::host hold
    // their own copies, so call their resets after this one.
    table() = HostTable();
}
