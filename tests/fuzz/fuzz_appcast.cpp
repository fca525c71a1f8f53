// SPDX-License-Identifier: GPL-3.0-or-later
// An update feed of the input's making: reading it never fails hard, a feed
// with an error has no items, and the item chosen is the newest one for the
// platform. Three version texts from the input check that the comparison
// orders like a comparison (reflexive, antisymmetric, transitive).
#include "appcast.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

QString versionText(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRandomLengthString(48);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString a = versionText(input);
    const QString b = versionText(input);
    const QString c = versionText(input);

    FUZZ_CHECK(Appcast::compareVersions(a, a) == 0);
    const int ab = sign(Appcast::compareVersions(a, b));
    const int bc = sign(Appcast::compareVersions(b, c));
    const int ac = sign(Appcast::compareVersions(a, c));
    FUZZ_CHECK(ab == -sign(Appcast::compareVersions(b, a)));
    if (ab == bc)
        FUZZ_CHECK(ac == ab);
    if (ab == 0)
        FUZZ_CHECK(ac == bc);

    const std::string rest = input.ConsumeRemainingBytesAsString();
    const Appcast::Feed feed = Appcast::parse(QByteArray(rest.data(), qsizetype(rest.size())));
    if (!feed.error.isEmpty())
        FUZZ_CHECK(feed.items.isEmpty());
    for (const Appcast::Item &item : feed.items)
        FUZZ_CHECK(!item.version.isEmpty());

    const QString os = QStringLiteral("linux");
    const Appcast::Item *newest = Appcast::newestFor(feed, os);
    for (const Appcast::Item &item : feed.items) {
        const bool forUs = item.os.isEmpty() || item.os.compare(os, Qt::CaseInsensitive) == 0;
        if (!forUs)
            continue;
        FUZZ_CHECK(newest != nullptr);
        FUZZ_CHECK(Appcast::compareVersions(item.version, newest->version) <= 0);
    }
    return 0;
}
