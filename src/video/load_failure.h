// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace LoadFailure {

// A few words for the user on why a load failed ("无法连接服务器"); the full
// error goes to the debug log.
QString reasonOf(const std::exception &error);

} // namespace LoadFailure
