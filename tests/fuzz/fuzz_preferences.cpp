// SPDX-License-Identifier: GPL-3.0-or-later
// The preference file as the disk may hold it: reading never fails hard, and
// whatever reads back is written so that it reads back the same, and written
// again to the same bytes.
#include "preference_store.h"
#include "fuzz_check.h"

#include <QStringList>

#include <cmath>

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QMap<QString, QVariant> values;
    if (!PreferenceStore::readTyped(bytes, values))
        return 0;

    const QByteArray written = PreferenceStore::writeTyped(values);
    QMap<QString, QVariant> back;
    FUZZ_CHECK(PreferenceStore::readTyped(written, back));
    FUZZ_CHECK(back.keys() == values.keys());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        FUZZ_CHECK(sameValue(back.value(it.key()), it.value()));
    FUZZ_CHECK(PreferenceStore::writeTyped(back) == written);
    return 0;
}
