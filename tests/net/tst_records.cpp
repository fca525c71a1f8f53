// SPDX-License-Identifier: GPL-3.0-or-later
#include "build_config.h"
#include "net/api/apis.h"
#include "net/protocol/json_fields.h"
#include "net/protocol/json_writer.h"
#include "net/protocol/models.h"
#include "utils/debug_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using Endpoint = QString (*)();
// Lets QTest keep the function pointer in a data column, as endpointsFollowTheHost_data does.
Q_DECLARE_METATYPE(Endpoint)

namespace {

// Text that does not parse, or whose top level is no object, gives an empty object and no error,
// so a typo in a data row reads like {}.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Reads json as the named record and writes it back as JSON text.
QByteArray readAndWrite(const QString &record, const QJsonObject &json)
{
    // Built on the first call and looked up by the record names in the data rows. A name without
    // an entry gives an empty std::function, and calling that throws std::bad_function_call, which
    // the tests do not catch; a new record needs its entry here first.
    static const QMap<QString, std::function<QByteArray(const QJsonObject &)>> records{
        {"CheckServiceModel", [](const QJsonObject &j) { return JsonWriter::write(QVariant::fromValue(CheckServiceModel::fromJson(j).toJson())); }},
        {"FirstCategoryModel", [](const QJsonObject &j) { return JsonWriter::write(QVariant::fromValue(FirstCategoryModel::fromJson(j).toJson())); }},
        {"SecondCategoryModel", [](const QJsonObject &j) { return JsonWriter::write(QVariant::fromValue(SecondCategoryModel::fromJson(j).toJson())); }},
        {"NewVideoListModel", [](const QJsonObject &j) { return JsonWriter::write(QVariant::fromValue(NewVideoListModel::fromJson(j).toJson())); }},
        {"Qas", [](const QJsonObject &j) { return JsonWriter::write(QVariant::fromValue(Qas::fromJson(j).toJson())); }},
        {"SingleVideoDetailModel", [](const QJsonObject &j) { return JsonWriter::write(QVariant::fromValue(SingleVideoDetailModel::fromJson(j).toJson())); }},
        {"ComData", [](const QJsonObject &j) {
             // The wrapper is not written back but summed up as body size and version: two entries
             // with version 7 give "2,7", an empty body without a version gives "0,null".
             const ComData c = ComData::fromJson(j);
             return QByteArray::number(c.body.size()) + ',' + (c.version ? QByteArray::number(*c.version) : "null");
         }},
    };
    return records.value(record)(json);
}

} // namespace

// Needs no server: records are read from JSON literals, written back and compared byte for byte,
// so key order, nulls and number forms all count. The writer is then tested by itself. The
// endpoint test at the end is the one that changes shared state, QuillonApi::HOST, and so has to
// reset it.
class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row with an expected text must produce exactly that text; a row with an empty one must
    // make fromJson throw. An empty result can therefore not be expected as output.
    void fromJsonTypes_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written"); // empty: fromJson must fail

        // Absent fields are written as null rather than left out. The three keys that are not
        // null, select, isFav and state, have defaults.
        QTest::newRow("empty item: 18 keys, 15 null")
            << "NewVideoListModel" << QByteArray("{}")
            << QByteArray(R"({"listId":null,"aid":null,"bid":null,"recommend":null,"title":null,"summary":null,"type":null,"img":null,"tags":null,"star":null,"count":null,"len":null,"lenss":null,"cid":null,"createTime":null,"select":false,"isFav":false,"state":-1})");
        // The object's own select and state are ignored: true and 5 go in, false and -1 come out.
        // The createTime value does not fit 32 bits and must come through whole.
        QTest::newRow("createTime integer")
            << "NewVideoListModel" << QByteArray(R"({"createTime":1734278400123,"select":true,"state":5})")
            << QByteArray(R"({"listId":null,"aid":null,"bid":null,"recommend":null,"title":null,"summary":null,"type":null,"img":null,"tags":null,"star":null,"count":null,"len":null,"lenss":null,"cid":null,"createTime":1734278400123,"select":false,"isFav":false,"state":-1})");
        // Text is not converted to a number, even if it consists of digits.
        QTest::newRow("createTime string") << "NewVideoListModel" << QByteArray(R"({"createTime":"1734278400123"})") << QByteArray();
        // 7.0 has a whole value, so it is accepted and written as 7. The 7.5 of the next row is
        // refused, not rounded.
        QTest::newRow("integral number reads as integer")
            << "Qas" << QByteArray(R"({"id":7.0,"title":null})")
            << QByteArray(R"({"id":7,"vid":null,"title":null,"body":null,"answered":null,"createTime":null})");
        QTest::newRow("fractional number") << "Qas" << QByteArray(R"({"id":7.5})") << QByteArray();
        QTest::newRow("text field holding a number") << "NewVideoListModel" << QByteArray(R"({"title":12})") << QByteArray();
        // A boolean does not pass as 0 or 1.
        QTest::newRow("integer field holding a boolean") << "FirstCategoryModel" << QByteArray(R"({"aid":true})") << QByteArray();
        // The unknown key "extra" is skipped without an error, and the fields the object lacks
        // come out as null in their table position.
        QTest::newRow("first category order")
            << "FirstCategoryModel" << QByteArray(R"({"rmcount":3,"aid":1,"aname":"讲道","abanner":"b","extra":[1]})")
            << QByteArray(R"({"aid":1,"aname":"讲道","asummary":null,"abanner":"b","asbanner":null,"asorts":null,"rmcount":3})");
        QTest::newRow("second category order")
            << "SecondCategoryModel" << QByteArray(R"({"bsorts":2,"bsummary":"s","bname":"n","bid":12,"aid":3})")
            << QByteArray(R"({"aid":3,"bid":12,"bname":"n","bsummary":"s","bsorts":2})");
        QTest::newRow("second category bid as text") << "SecondCategoryModel" << QByteArray(R"({"bid":"12"})") << QByteArray();
        QTest::newRow("notice")
            << "CheckServiceModel" << QByteArray(R"({"andurl":"a","iosurl":"i","intro":"维护中","type":1})")
            << QByteArray(R"({"type":1,"intro":"维护中","iosurl":"i","andurl":"a"})");
        QTest::newRow("notice url as number") << "CheckServiceModel" << QByteArray(R"({"iosurl":1})") << QByteArray();
        // qas differs from the other fields when it has no value: an empty array is written as [],
        // but an absent one leaves the key out instead of writing null.
        QTest::newRow("detail with empty qas")
            << "SingleVideoDetailModel" << QByteArray(R"({"listId":9,"qas":[]})")
            << QByteArray(R"({"listId":9,"title":null,"summary":null,"deputy":null,"aside":null,"copyright":null,"type":null,"img":null,"tags":null,"star":null,"count":null,"len":null,"lenss":null,"dataId":null,"links":null,"readCount":null,"suspends":null,"body":null,"fragments":null,"qas":[]})");
        QTest::newRow("detail without qas")
            << "SingleVideoDetailModel" << QByteArray(R"({"body":"<p>x</p>"})")
            << QByteArray(R"({"listId":null,"title":null,"summary":null,"deputy":null,"aside":null,"copyright":null,"type":null,"img":null,"tags":null,"star":null,"count":null,"len":null,"lenss":null,"dataId":null,"links":null,"readCount":null,"suspends":null,"body":"<p>x</p>","fragments":null})");
        // An explicit null reads like a missing key, so qas is not written back at all.
        QTest::newRow("detail with null qas")
            << "SingleVideoDetailModel" << QByteArray(R"({"qas":null,"type":3})")
            << QByteArray(R"({"listId":null,"title":null,"summary":null,"deputy":null,"aside":null,"copyright":null,"type":3,"img":null,"tags":null,"star":null,"count":null,"len":null,"lenss":null,"dataId":null,"links":null,"readCount":null,"suspends":null,"body":null,"fragments":null})");
        // The ids 2 and 1 keep their array order, and the nested records get their nulls like a
        // top-level one.
        QTest::newRow("detail qas in array order")
            << "SingleVideoDetailModel" << QByteArray(R"({"qas":[{"id":2,"title":"b"},{"id":1,"answered":"a"}]})")
            << QByteArray(R"({"listId":null,"title":null,"summary":null,"deputy":null,"aside":null,"copyright":null,"type":null,"img":null,"tags":null,"star":null,"count":null,"len":null,"lenss":null,"dataId":null,"links":null,"readCount":null,"suspends":null,"body":null,"fragments":null,"qas":[{"id":2,"vid":null,"title":"b","body":null,"answered":null,"createTime":null},{"id":1,"vid":null,"title":null,"body":null,"answered":"a","createTime":null}]})");
        // This row and the next two go one level deeper each time: the value, an entry, a field of
        // an entry. One bad entry fails the whole detail; it is not skipped.
        QTest::newRow("detail qas not an array") << "SingleVideoDetailModel" << QByteArray(R"({"qas":{"id":1}})") << QByteArray();
        QTest::newRow("detail qas entry not an object") << "SingleVideoDetailModel" << QByteArray(R"({"qas":[1]})") << QByteArray();
        QTest::newRow("detail qas entry of wrong type") << "SingleVideoDetailModel" << QByteArray(R"({"qas":[{"createTime":"x"}]})") << QByteArray();
        // The expected text is the summary made in readAndWrite. The empty objects in the body
        // pass, as the wrapper asks no particular fields of them.
        QTest::newRow("paged wrapper") << "ComData" << QByteArray(R"({"size":2,"series":"x","page":{},"body":[{},{}],"version":7})") << QByteArray("2,7");
        QTest::newRow("paged wrapper without datas or version") << "ComData" << QByteArray(R"({"body":[]})") << QByteArray("0,null");
        QTest::newRow("paged wrapper size as text") << "ComData" << QByteArray(R"({"size":"10","body":[]})") << QByteArray();
        // datas may be missing, as in the two rows before, but a value of the wrong type is
        // refused even when the body is good.
        QTest::newRow("paged wrapper datas not an array") << "ComData" << QByteArray(R"({"datas":{},"body":[]})") << QByteArray();
        QTest::newRow("paged wrapper content not an array") << "ComData" << QByteArray(R"({"content":"x","body":[]})") << QByteArray();
        // Unlike version, body is required: leaving it out is an error, not an empty list.
        QTest::newRow("paged wrapper without body") << "ComData" << QByteArray(R"({"version":7})") << QByteArray();
        QTest::newRow("paged wrapper body not an array") << "ComData" << QByteArray(R"({"body":{}})") << QByteArray();
        QTest::newRow("paged wrapper body entry not an object") << "ComData" << QByteArray(R"({"body":[1]})") << QByteArray();
        QTest::newRow("paged wrapper version as text") << "ComData" << QByteArray(R"({"body":[],"version":"7"})") << QByteArray();
    }

    // fromJson takes only the JSON types of the record's table; toJson writes
    // every field in table order, whatever order the object had.
    void fromJsonTypes()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);

        // An empty expectation selects the failure branch, which must end in a JsonFormatError.
        if (written.isEmpty()) {
            try {
                readAndWrite(record, object(json));
                // QFAIL leaves the test function, so an accepted value cannot go on to the
                // comparison below.
                QFAIL("fromJson accepted a value of the wrong type");
            } catch (const JsonFormatError &e) {
                // The exception type alone is not enough: the message must also say what was
                // expected, so a JsonFormatError raised for another reason fails the row.
                QVERIFY2(e.message().contains(QLatin1String(": expected ")), qPrintable(e.message()));
            }
            return;
        }
        QCOMPARE(readAndWrite(record, object(json)), written);
    }

    // With several wrong fields, the error names the first one read: the
    // second-level category reads "bname" and "bsummary" before "bid".
    void firstWrongFieldReadIsNamed_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("named");
        // In each row the expected name comes second, both in the text and in the sorted order in
        // which QJsonObject keeps its keys. A reader that walked the object instead of its own
        // list of fields would name the other one.
        QTest::newRow("second category name before id")
            << "SecondCategoryModel" << QByteArray(R"({"bid":"x","bname":5})") << "bname";
        QTest::newRow("second category summary before sort")
            << "SecondCategoryModel" << QByteArray(R"({"bsorts":"x","bsummary":5})") << "bsummary";
        // For items the read order is the order in which they are written: listId leads and
        // createTime comes later.
        QTest::newRow("item in table order") << "NewVideoListModel" << QByteArray(R"({"createTime":"x","listId":"y"})") << "listId";
    }

    void firstWrongFieldReadIsNamed()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, named);
        try {
            readAndWrite(record, object(json));
            QFAIL("fromJson accepted a value of the wrong type");
        } catch (const JsonFormatError &e) {
            // The name must stand between a dot and a colon, so a longer field name that merely
            // contains it does not match.
            QVERIFY2(e.message().contains(QLatin1Char('.') + named + QLatin1Char(':')), qPrintable(e.message()));
        }
    }

    // Checks the defaults twice, in the record and in the map toJson makes of it, where an absent
    // value is an invalid QVariant until JsonWriter turns it into null.
    void emptyItemHasScreenDefaults()
    {
        const NewVideoListModel item = NewVideoListModel::fromJson(QJsonObject());
        QVERIFY(!item.listId && !item.title && !item.createTime);
        QCOMPARE(item.select, false);
        QCOMPARE(item.isFav, false);
        QCOMPARE(item.state, qint64(-1));
        const OrderedMap json = item.toJson();
        QCOMPARE(json.size(), 18);
        // 18 keys less select, isFav and state leaves 15 without a value.
        QCOMPARE(std::count_if(json.begin(), json.end(), [](const auto &e) { return !e.second.isValid(); }), 15);
        // The log form is not JSON: text has no quotes, and colons and commas are followed by a
        // space. The values are given by position, in the order aid, bid, bname, bsummary, bsorts,
        // so reordering the members would break this line.
        QCOMPARE(DebugLog::textOf(QVariant::fromValue(SecondCategoryModel{3, 12, QStringLiteral("n"), {}, 2}.toJson())),
                 QStringLiteral("{aid: 3, bid: 12, bname: n, bsummary: null, bsorts: 2}"));
    }

    // A record written with toJson reads back as the same record.
    void roundTrip()
    {
        SingleVideoDetailModel detail;
        detail.listId = 42;
        // The quotes, the line break and the Chinese text must survive escaping and UTF-8 in both
        // directions. Fields not set here must come back unset, not as zero or empty text.
        detail.title = QStringLiteral("讲座 \"第3集\"\n");
        detail.body = QStringLiteral("<p>节目介绍</p>");
        detail.lenss = 3600;
        // By position these are id, vid, title, body, answered and createTime. The {} leaves
        // answered unset, so a null inside a nested record makes the trip too.
        detail.qas = QList<Qas>{Qas{1, QStringLiteral("v"), QStringLiteral("问"), QStringLiteral("答"), {}, 5}};
        const QByteArray text = JsonWriter::write(QVariant::fromValue(detail.toJson()));
        QCOMPARE(SingleVideoDetailModel::fromJson(object(text)), detail);
    }

    void writerKeepsOrderAndEscapes_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("text");

        // The keys are deliberately not in alphabetical order, since a QVariantMap or QJsonObject
        // would return them sorted. The invalid QVariant in the list becomes null.
        QTest::newRow("ordered map keeps insertion order")
            << QVariant::fromValue(OrderedMap{{"z", 1}, {"a", QVariantList{true, QVariant()}}}) << QByteArray(R"({"z":1,"a":[true,null]})");
        QTest::newRow("nested ordered maps")
            << QVariant(QVariantList{QVariant::fromValue(OrderedMap{{"b", 2}, {"a", 1}})}) << QByteArray(R"([{"b":2,"a":1}])");
        QTest::newRow("escapes") << QVariant(QStringLiteral("a\"b\\c\n\t\x01")) << QByteArray("\"a\\\"b\\\\c\\n\\t\\u0001\"");
        QTest::newRow("non-ASCII as UTF-8") << QVariant(QStringLiteral("圣经")) << QStringLiteral("\"圣经\"").toUtf8();
        // The type of the QVariant decides the form, not its value: a double keeps its ".0", while
        // the integers in the rows above have none.
        QTest::newRow("whole double") << QVariant(16.0) << QByteArray("16.0");
        // JSON has no notation for infinity.
        QTest::newRow("non-finite double") << QVariant(qInf()) << QByteArray("null");
        // This is 2^53 + 1, which a double cannot hold: a detour through double would end in 992
        // instead of 993.
        QTest::newRow("64-bit integer") << QVariant(qint64(9007199254740993)) << QByteArray("9007199254740993");
    }

    void writerKeepsOrderAndEscapes()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, text);
        QCOMPARE(JsonWriter::write(value), text);
        // The brackets are needed because QJsonDocument parses an array or object at the top
        // level, not a lone value. This checks that the expected text is itself valid JSON.
        QVERIFY(!QJsonDocument::fromJson('[' + text + ']').isNull());
    }

    // The rows hold the functions rather than their results, so one row can be evaluated both
    // before and after the host changes.
    void endpointsFollowTheHost_data()
    {
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<QString>("path");
        QTest::newRow("GET_FIRST_CATEGORY") << Endpoint(&QuillonApi::GET_FIRST_CATEGORY) << "/system/home/find/agroups";
        QTest::newRow("GET_SECOND_CATEGORY") << Endpoint(&QuillonApi::GET_SECOND_CATEGORY) << "/system/home/find/bgroups";
        QTest::newRow("GET_CATEGORY_DATA_BY_ID") << Endpoint(&QuillonApi::GET_CATEGORY_DATA_BY_ID) << "/system/home/find/groups/items";
        QTest::newRow("HOME_PAGE_SEARCH") << Endpoint(&QuillonApi::HOME_PAGE_SEARCH) << "/home/find/list/search";
        QTest::newRow("GET_SINGLE_VIDEO_DETAIL_NEW") << Endpoint(&QuillonApi::GET_SINGLE_VIDEO_DETAIL_NEW) << "/home/list/get/video";
        QTest::newRow("GET_SINGLE_AUDIO_DETAIL_NEW") << Endpoint(&QuillonApi::GET_SINGLE_AUDIO_DETAIL_NEW) << "/home/list/get/audio";
        QTest::newRow("CHECK_API_AVALIABLE") << Endpoint(&QuillonApi::CHECK_API_AVALIABLE) << "/system/get/checkService";
    }

    // An endpoint carries the host in use when it is used: one used before a
    // switch reaches the new host as well.
    void endpointsFollowTheHost()
    {
        QFETCH(Endpoint, endpoint);
        QFETCH(QString, path);
        // Starts from the built-in host, whatever the row before left behind.
        QuillonApi::reset();
        QCOMPARE(endpoint(), QString::fromUtf8(BuildConfig::kPrimaryHost) + path);
        // Assigning HOST is the whole switch; no request is sent, so the name need not resolve.
        QuillonApi::HOST = QStringLiteral("http://secondary.example:81");
        QCOMPARE(endpoint(), QStringLiteral("http://secondary.example:81") + path);
        // Restores the host for whatever runs next. A failed QCOMPARE returns before this line,
        // which is why the test also resets at its start.
        QuillonApi::reset();
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
