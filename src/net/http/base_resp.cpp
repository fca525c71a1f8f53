// SPDX-License-Identifier: GPL-3.0-or-later
#include "base_resp.h"

#include "utils/debug_log.h"

QString BaseResp::toString() const
{
    return QStringLiteral("BaseResp{code: %1, data: %2}").arg(code).arg(DebugLog::textOf(QVariant::fromValue(data)));
}
