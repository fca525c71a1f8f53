// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The proper-name lists shipped with the application (built from the CUV
// name data): persons, then places, each mostly from longer to shorter names.
namespace ProperNames {
QStringList persons();
QStringList places();
// Both lists, persons first.
QStringList all();
// Begins reading both lists on a worker; the next all() takes that reading
// (waiting for its end if need be) instead of reading them itself.
void readAhead();
}
