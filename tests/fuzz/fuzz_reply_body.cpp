// SPDX-License-Identifier: GPL-3.0-or-later
// A reply body as a content server may send it: decoded by the reply's
// content type, unpacked through the envelope, and its "data" (an object, the
// objects of a list or of a paged wrapper) read by every record. Only
// JsonFormatError may come out of that; a record that reads is written back
// and reads back equal.
#include "net/http/dio_util.h"
#include "net/http/request_options.h"
#include "net/protocol/json_fields.h"
#include "net/protocol/json_writer.h"
#include "net/protocol/models.h"
#include "fuzz_check.h"

#include <QJsonDocument>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

template<typename Record>
void readAndWriteBack(const QJsonObject &object)
{
    Record record;
    try {
        record = Record::fromJson(object);
    } catch (const JsonFormatError &) {
        return;
    }
    const QByteArray text = JsonWriter::write(QVariant::fromValue(record.toJson()));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && doc.isObject());
    Record back;
    try {
        back = Record::fromJson(doc.object());
    } catch (const JsonFormatError &) {
        FUZZ_CHECK(!"a record written back must read back");
    }
    FUZZ_CHECK(back == record);
}

void readAsEveryRecord(const QJsonObject &object)
{
    readAndWriteBack<CheckServiceModel>(object);
    readAndWriteBack<FirstCategoryModel>(object);
    readAndWriteBack<SecondCategoryModel>(object);
    readAndWriteBack<NewVideoListModel>(object);
    readAndWriteBack<Qas>(object);
    readAndWriteBack<SingleVideoDetailModel>(object);
}

const char *const kContentTypes[] = {
    "application/json",
    "application/json; charset=utf-8",
    "application/problem+json",
    "text/plain",
    "text/html; charset=utf-8",
    "",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    Response response;
    const char *contentType = input.PickValueInArray(kContentTypes);
    if (*contentType)
        response.headers.append({QByteArray("Content-Type"), QByteArray(contentType)});
    const std::string body = input.ConsumeRemainingBytesAsString();
    response.body = QByteArray(body.data(), qsizetype(body.size()));
    response.statusCode = 200;
    response.decodeBody();

    BaseResp envelope;
    try {
        const QJsonObject map = response.data.isObject() ? response.data.toObject() : DioUtil::_decodeData(response);
        envelope = DioUtil::_readEnvelope(map);
    } catch (const JsonFormatError &) {
        return 0;
    }
    (void)envelope.toString();

    QList<QJsonObject> objects;
    if (envelope.data.isObject()) {
        const QJsonObject object = envelope.data.toObject();
        objects.append(object);
        try {
            objects += ComData::fromJson(object).body;
        } catch (const JsonFormatError &) {
        }
    } else if (envelope.data.isArray()) {
        for (const QJsonValue item : envelope.data.toArray()) {
            if (item.isObject())
                objects.append(item.toObject());
        }
    }
    for (const QJsonObject &object : objects)
        readAsEveryRecord(object);
    return 0;
}
