#pragma once

#include <QStringList>

// The proper-name lists shipped with the application (built from the CUV
// name data): persons, then places, each mostly from longer to shorter names.
namespace ProperNames {
QStringList persons();
QStringList places();
}
