// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

// The only access to the preference store.
// (Coroutines take their arguments by value: a reference would dangle once
// the caller's temporaries are gone and the coroutine resumes.)
class Utils
{
public:
    // The value stored under key, of the kind it was stored as, or a null
    // (invalid) QVariant when the key is absent.
    static QCoro::Task<QVariant> spReadData(QString key);

    // Stores value under key by its kind at run time: text, integer, boolean,
    // floating-point, list of texts; any other list becomes the list of its
    // elements' text forms; anything else (null, a map, another object) stores
    // nothing. Completes once the memory copy holds the value; the save to disk
    // runs in the background.
    static QCoro::Task<> spWriteData(QString key, QVariant value);

    // The kind spWriteData stores for a value: the converted value, or an
    // invalid QVariant when nothing is stored.
    static QVariant storedForm(const QVariant &value);
};
