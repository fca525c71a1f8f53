// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds a reply's contents are held to, whatever the server sends: a
// list keeps at most the entries asked for (the first ones, unchanged), a
// record's texts stay within their bounds, and break chances added to a text
// leave it the same text, with no run longer than TextBreaks::kLongestRun
// left without one and no surrogate pair split.
#include "net/protocol/json_fields.h"
#include "net/protocol/models.h"
#include "net/protocol/record_fields.h"
#include "shell/text_breaks.h"
#include "fuzz_check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

void checkList(const QJsonArray &array, qsizetype limit)
{
    QList<QJsonObject> kept;
    try {
        kept = JsonFields::objectsOf(array, QStringLiteral("list"), limit);
    } catch (const JsonFormatError &) {
        return;
    }
    FUZZ_CHECK(kept.size() <= limit);
    FUZZ_CHECK(kept.size() == std::min(array.size(), limit));
    for (qsizetype i = 0; i < kept.size(); ++i)
        FUZZ_CHECK(kept.at(i) == array.at(i).toObject());
    for (const QJsonObject &object : kept) {
        try {
            const NewVideoListModel item = NewVideoListModel::fromJson(object);
            FUZZ_CHECK(!item.title || item.title->size() <= kMaxTextChars);
            FUZZ_CHECK(!item.summary || item.summary->size() <= kMaxTextChars);
        } catch (const JsonFormatError &) {
        }
        try {
            const SingleVideoDetailModel detail = SingleVideoDetailModel::fromJson(object);
            FUZZ_CHECK(!detail.body || detail.body->size() <= kMaxHtmlChars);
            FUZZ_CHECK(!detail.links || detail.links->size() <= kMaxTextChars);
        } catch (const JsonFormatError &) {
        }
    }
}

void checkBreaks(const QString &text)
{
    const QString broken = TextBreaks::breakable(text);
    QString back = broken;
    // Only zero-width spaces were added, each where a run ran too long.
    FUZZ_CHECK(broken.size() >= text.size());
    qsizetype j = 0;
    int run = 0;
    for (qsizetype i = 0; i < broken.size(); ++i) {
        const QChar c = broken.at(i);
        if (j < text.size() && c == text.at(j)) {
            ++j;
        } else {
            FUZZ_CHECK(c == QChar(0x200B));
            FUZZ_CHECK(i == 0 || !broken.at(i - 1).isHighSurrogate());
        }
        const bool chance = c.isSpace() || c == QChar(0x200B) || c.unicode() >= 0x2E80 || c == QLatin1Char('-');
        run = chance ? 0 : run + (c.isLowSurrogate() ? 0 : 1);
        FUZZ_CHECK(run <= TextBreaks::kLongestRun);
    }
    FUZZ_CHECK(j == text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const qsizetype limit = input.ConsumeIntegralInRange<qsizetype>(0, 40);
    const bool asText = input.ConsumeBool();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray bytes = QByteArray::fromStdString(rest);
    if (asText) {
        checkBreaks(QString::fromUtf8(bytes));
        return 0;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isArray())
        checkList(document.array(), limit);
    else if (document.isObject())
        checkList(QJsonArray{document.object()}, limit);
    return 0;
}
