// SPDX-License-Identifier: GPL-3.0-or-later
// The Range header of a media request, against a file size of the input's
// choosing: whatever the header, the answer is one of the three kinds with
// bounds that lie inside the file.
#include "byte_range.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Small sizes are where the edge cases are; large ones near 2^63 check
    // the arithmetic.
    const qint64 fileSize = input.ConsumeBool() ? input.ConsumeIntegralInRange<qint64>(0, 4096)
                                                : input.ConsumeIntegralInRange<qint64>(0, std::numeric_limits<qint64>::max());
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray header(rest.data(), qsizetype(rest.size()));

    const ByteRange range = ByteRange::parse(header, fileSize);
    switch (range.kind) {
    case ByteRange::Kind::Whole:
        FUZZ_CHECK(range.first == 0 && range.last == fileSize - 1);
        break;
    case ByteRange::Kind::Partial:
        FUZZ_CHECK(range.first >= 0 && range.first <= range.last && range.last < fileSize);
        FUZZ_CHECK(range.length() >= 1 && range.length() <= fileSize);
        break;
    case ByteRange::Kind::Unsatisfiable:
        break;
    }

    // A header that does not start with the bytes unit is never a range.
    if (!header.trimmed().toLower().startsWith("bytes"))
        FUZZ_CHECK(range.kind == ByteRange::Kind::Whole);
    return 0;
}
