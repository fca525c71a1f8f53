// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <QString>

// The unpacked envelope of an accepted reply. request() does not judge code;
// callers compare it with 200.
class BaseResp
{
public:
    qint64 code = 0;
    QJsonValue data; // any decoded JSON value; null or undefined when absent

    // "BaseResp{code: 200, data: <text form of data>}", for debug lines.
    QString toString() const;
};
