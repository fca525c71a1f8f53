// SPDX-License-Identifier: GPL-3.0-or-later
// The annotations file: what it writes reads back the same, hostile files are
// refused whole or row by row, and an import merges without deleting.
#include "study/annotation_json.h"
#include "study/user_store.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 66 books of 5 chapters of 30 verses; John and Genesis by name.
BibleShape inventedShape()
{
    BibleShape shape;
    // Book numbers start at 1 and the list at 0, so John, book 43, is books[42]. The even shape
    // makes the limits easy to hit: 67:1:1, 43:6:1 and 43:3:31 each lie one step outside.
    for (int i = 1; i <= 66; ++i)
        shape.books.append({QStringLiteral("卷%1").arg(i), QStringLiteral("第%1卷").arg(i), {}, QList<int>(5, 30)});
    shape.books[0].shortName = QStringLiteral("创");
    shape.books[0].fullName = QStringLiteral("创世记");
    // The other names let references in traditional script find the book.
    shape.books[0].otherNames = {QStringLiteral("創")};
    shape.books[42].shortName = QStringLiteral("约");
    shape.books[42].fullName = QStringLiteral("约翰福音");
    shape.books[42].otherNames = {QStringLiteral("約"), QStringLiteral("約翰福音")};
    return shape;
}

Annotation make(const QString &id, AnnotationKind kind, VerseRef start, VerseRef end = {})
{
    Annotation a;
    a.id = id;
    a.kind = kind;
    a.start = start;
    // Without an end the annotation covers just its start verse.
    a.end = end.isValid() ? end : start;
    // A fixed time, the same for both fields, keeps the round trip comparison independent of the
    // clock.
    a.created = a.modified = 1767225600000;
    return a;
}

// Wraps rows in a valid envelope, so a test that uses it fails only for its rows or for the
// version it passes.
QByteArray file(const QJsonArray &rows, int version = 1)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), QStringLiteral("pelmora-annotations")},
                                     {QStringLiteral("version"), version},
                                     {QStringLiteral("annotations"), rows}})
        .toJson();
}

// Range is not checked here, which lets the bad rows ask for verses that don't exist.
QJsonObject ref(int book, int chapter, int verse)
{
    return {{QStringLiteral("book"), book}, {QStringLiteral("chapter"), chapter}, {QStringLiteral("verse"), verse}};
}

} // namespace

// Tests AnnotationJson from the plain round trip up to a real UserStore. The parsing tests share
// inventedShape(), because a reference can only be resolved or refused against known books,
// chapters and verses. Two kinds of failure are kept apart throughout: a refused file yields no
// annotations at all, while a bad row adds one entry to problems and leaves its neighbours
// readable.
class TestAnnotationJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesWhatItReads()
    {
        const BibleShape shape = inventedShape();
        Annotation mark = make(QStringLiteral("m"), AnnotationKind::Bookmark, {43, 3, 16});
        mark.labels = {QStringLiteral("应许")};
        Annotation colour = make(QStringLiteral("h"), AnnotationKind::Highlight, {1, 1, 1});
        colour.color = HighlightColor::Pink;
        Annotation note = make(QStringLiteral("n"), AnnotationKind::Note, {43, 3, 16}, {43, 4, 2});
        // The line break, quotes and backslash need escaping in JSON, and the stars must come
        // through as plain text.
        note.text = QStringLiteral("**重要**\n第二行 \"引号\" \\ 斜线");
        const QList<Annotation> all{mark, colour, note};
        const QList<Label> labels{{QStringLiteral("应许"), QStringLiteral("#2e7d32")}};

        const QByteArray json = AnnotationJson::toJson(all, labels, shape, QDateTime::currentDateTimeUtc());
        // The reference is also written as text for people to read. Its end names the chapter
        // because it differs from the start's: 3:16 to 4:2. The search counts on the indented
        // output, with a space after the colon.
        QVERIFY(json.contains("\"text\": \"约3:16-4:2\""));
        const auto parsed = AnnotationJson::parse(json, shape);
        QVERIFY(!parsed.refused);
        QCOMPARE(parsed.problems, QStringList());
        QCOMPARE(parsed.labels, labels);
        QList<Annotation> back = parsed.annotations;
        // Sorting by id, to h, m, n, keeps the test from depending on the order in which rows are
        // written.
        std::sort(back.begin(), back.end(), [](const Annotation &a, const Annotation &b) { return a.id < b.id; });
        QCOMPARE(back, (QList<Annotation>{colour, mark, note}));

        const QString markdown = AnnotationJson::toMarkdown(all, shape);
        QVERIFY(markdown.contains(QStringLiteral("## 约翰福音 3\n")));
        QVERIFY(markdown.contains(QStringLiteral("- **约3:16** 书签 · 标签：应许\n")));
        // Each line of the note gets its own quote mark, so a line break in the text doesn't end
        // the quotation.
        QVERIFY(markdown.contains(QStringLiteral("- **约3:16-4:2** 笔记\n\n  > **重要**\n  > 第二行")));
        // Genesis stands second in the input, after John, so this shows that the Markdown is put
        // in Bible order.
        QVERIFY(markdown.indexOf(QStringLiteral("创世记")) < markdown.indexOf(QStringLiteral("约翰福音")));
    }

    // A file with references as text only, in either script.
    void readsReferencesAsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<VerseRef>("start");
        QTest::addColumn<VerseRef>("end");
        QTest::newRow("simplified") << QStringLiteral("约3:16") << VerseRef{43, 3, 16} << VerseRef{43, 3, 16};
        // A number alone after the dash is a verse in the start's chapter, so 3:16-18 ends at
        // 3:18. With a colon, as in the next row, it is chapter and verse.
        QTest::newRow("traditional range") << QStringLiteral("約3:16-18") << VerseRef{43, 3, 16} << VerseRef{43, 3, 18};
        QTest::newRow("full-width colon, two chapters") << QStringLiteral("约翰福音 3：30-4:2") << VerseRef{43, 3, 30}
                                                        << VerseRef{43, 4, 2};
    }

    void readsReferencesAsText()
    {
        QFETCH(QString, text);
        QFETCH(VerseRef, start);
        QFETCH(VerseRef, end);
        // The row has no "ref" object, so parse must fall back on "text". In this format "text" is
        // the reference and "note" holds the note's own words.
        const auto parsed = AnnotationJson::parse(
            file({QJsonObject{{QStringLiteral("kind"), QStringLiteral("note")}, {QStringLiteral("text"), text},
                              {QStringLiteral("note"), QStringLiteral("n")}}}),
            inventedShape());
        QCOMPARE(parsed.problems, QStringList());
        QCOMPARE(parsed.annotations.size(), 1);
        QCOMPARE(parsed.annotations[0].start, start);
        QCOMPARE(parsed.annotations[0].end, end);
        // The row carried no id, so parse has to make one.
        QVERIFY(!parsed.annotations[0].id.isEmpty());
    }

    void refusesHostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Well formed apart from its length, so size is the one ground for refusing it.
        QByteArray huge = "{\"format\":\"pelmora-annotations\",\"version\":1,\"annotations\":[{\"kind\":\"note\",\"note\":\"";
        huge.append(QByteArray(100 * 1024 * 1024, 'a'));
        huge.append("\"}]}");
        QTest::newRow("100 MB") << huge << QStringLiteral("太大");
        // The brackets balance, so only the depth is at fault. Qt's parser has a nesting limit and
        // reports an error when it is passed.
        QTest::newRow("deep nesting") << (QByteArray("{\"format\":\"pelmora-annotations\",\"version\":1,\"annotations\":")
                                          + QByteArray(200000, '[') + QByteArray(200000, ']') + "}")
                                      << QStringLiteral("JSON");
        QTest::newRow("not JSON") << QByteArray("书签\x01\xff") << QStringLiteral("JSON");
        QTest::newRow("an array") << QByteArray("[]") << QStringLiteral("不是标注文件");
        QTest::newRow("another format") << QByteArray("{\"format\":\"x\",\"version\":1,\"annotations\":[]}")
                                        << QStringLiteral("不是标注文件");
        QTest::newRow("future schema") << file({}, 2) << QStringLiteral("更新的版本");
        // The right digit in the wrong type: a string is not converted to a number.
        QTest::newRow("version as text") << QByteArray("{\"format\":\"pelmora-annotations\",\"version\":\"1\",\"annotations\":[]}")
                                         << QStringLiteral("版本");
        QTest::newRow("rows not a list") << QByteArray("{\"format\":\"pelmora-annotations\",\"version\":1,\"annotations\":{}}")
                                         << QStringLiteral("列表");
    }

    void refusesHostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const auto parsed = AnnotationJson::parse(bytes, inventedShape());
        QVERIFY(parsed.refused);
        // Looks for a fragment of the message, which leaves the rest of the wording free to
        // change.
        QVERIFY2(parsed.reason.contains(reason), qPrintable(parsed.reason));
        QVERIFY(parsed.annotations.isEmpty());
    }

    // Bad rows are named one by one; the good ones around them are read.
    void reportsBadRows()
    {
        const QJsonObject good{{QStringLiteral("id"), QStringLiteral("good")}, {QStringLiteral("kind"), QStringLiteral("bookmark")},
                               {QStringLiteral("ref"), ref(43, 3, 16)}};
        // Copies the good row and spoils one key. The changed id keeps the row from counting as a
        // repeat of "good"; when the key is "id" itself, the second insert replaces that id.
        auto with = [&](const QString &key, const QJsonValue &value) {
            QJsonObject o = good;
            o.insert(QStringLiteral("id"), QStringLiteral("row-") + key);
            o.insert(key, value);
            return o;
        };
        // Order matters here, as the checks below look up problems by position. The "end" row is
        // bad because a bookmark may not span verses, and the 1.5 and 1e300 rows because a verse
        // must be a whole number in range.
        const QJsonArray rows{
            good,
            QStringLiteral("a string"),
            with(QStringLiteral("kind"), 1),
            with(QStringLiteral("ref"), QStringLiteral("约3:16")),
            with(QStringLiteral("ref"), ref(67, 1, 1)),
            with(QStringLiteral("ref"), ref(43, 6, 1)),
            with(QStringLiteral("ref"), ref(43, 3, 31)),
            with(QStringLiteral("ref"), QJsonObject{{QStringLiteral("book"), 43}, {QStringLiteral("chapter"), 3}, {QStringLiteral("verse"), 1.5}}),
            with(QStringLiteral("ref"), QJsonObject{{QStringLiteral("book"), 43}, {QStringLiteral("chapter"), 3}, {QStringLiteral("verse"), 1e300}}),
            with(QStringLiteral("labels"), QStringLiteral("应许")),
            with(QStringLiteral("labels"), QJsonArray{1}),
            with(QStringLiteral("end"), ref(43, 3, 17)),
            with(QStringLiteral("created"), QStringLiteral("yesterday")),
            with(QStringLiteral("id"), QJsonObject()),
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("highlight")}, {QStringLiteral("ref"), ref(1, 1, 1)},
                        {QStringLiteral("color"), QStringLiteral("red")}},
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("note")}, {QStringLiteral("ref"), ref(1, 1, 5)},
                        {QStringLiteral("end"), ref(1, 1, 4)}, {QStringLiteral("note"), QStringLiteral("倒序")}},
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("note")}, {QStringLiteral("ref"), ref(1, 1, 5)},
                        {QStringLiteral("note"), 5}},
            good, // the same id again
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("highlight")}, {QStringLiteral("ref"), ref(1, 1, 2)},
                        {QStringLiteral("color"), QStringLiteral("green")}},
        };
        const auto parsed = AnnotationJson::parse(file(rows), inventedShape());
        QVERIFY(!parsed.refused);
        // The two that survive are the first row and the last, a green highlight without an id.
        // Each of the other 17 of the 19 rows must give exactly one problem.
        QCOMPARE(parsed.annotations.size(), 2);
        QCOMPARE(parsed.problems.size(), rows.size() - 2);
        // Rows are counted from 1 for the user, so the bare string at index 1 is number 2.
        QVERIFY(parsed.problems.first().startsWith(QStringLiteral("第 2 条：")));
        // The repeated row is the last bad one, since the green highlight after it is fine.
        QVERIFY(parsed.problems.last().contains(QStringLiteral("重复的 id")));
        // Index 3 is the reference to book 67, after the string, the numeric kind and the
        // reference given as text.
        QVERIFY(parsed.problems.at(3).contains(QStringLiteral("超出范围")));
    }

    // Through a real store: merged as promised, and a refused file leaves
    // the store's file as it was.
    void importsIntoTheStore()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("user.db"));
        UserStore store(path);
        // Set up before the store opens, so that no saved signal is missed in the counts below.
        QSignalSpy saved(&store, &UserStore::saved);
        store.open();
        QTRY_VERIFY(store.isOpened());
        Annotation mark = make(QStringLiteral("m"), AnnotationKind::Bookmark, {43, 3, 16});
        mark.labels = {QStringLiteral("应许")};
        Annotation note = make(QStringLiteral("n"), AnnotationKind::Note, {43, 3, 16});
        note.text = QStringLiteral("我的笔记");
        Annotation colour = make(QStringLiteral("h"), AnnotationKind::Highlight, {43, 3, 16});
        colour.color = HighlightColor::Yellow;
        store.put(mark);
        store.put(note);
        store.put(colour);
        // Waits for the three writes to land, so that later counts start from a known 3.
        QTRY_COMPARE(saved.size(), 3);

        const BibleShape shape = inventedShape();
        // Takes the same path as an import: parse, merge against what the store holds now, then
        // apply the changes. merge only works out the changes; apply hands them to the store. A
        // refused file goes through all the steps too, and must come out with nothing to write.
        auto import = [&](const QByteArray &bytes) {
            const auto parsed = AnnotationJson::parse(bytes, shape);
            const auto merge = AnnotationJson::merge(store.annotations(), store.labels(), parsed);
            store.apply(merge.changes);
            return AnnotationJson::summary(parsed, merge);
        };
        const QString summary = import(file({
            QJsonObject{{QStringLiteral("id"), QStringLiteral("other")}, {QStringLiteral("kind"), QStringLiteral("bookmark")},
                        {QStringLiteral("ref"), ref(43, 3, 16)}, {QStringLiteral("labels"), QJsonArray{QStringLiteral("福音")}}},
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("note")}, {QStringLiteral("ref"), ref(43, 3, 16)},
                        {QStringLiteral("note"), QStringLiteral("别人的笔记")}},
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("note")}, {QStringLiteral("ref"), ref(43, 3, 16)},
                        {QStringLiteral("note"), QStringLiteral("我的笔记")}},
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("highlight")}, {QStringLiteral("ref"), ref(43, 3, 16)},
                        {QStringLiteral("color"), QStringLiteral("blue")}},
            // The id of the bookmark, on another verse: a new annotation.
            QJsonObject{{QStringLiteral("id"), QStringLiteral("m")}, {QStringLiteral("kind"), QStringLiteral("bookmark")},
                        {QStringLiteral("ref"), ref(1, 1, 1)}},
            QStringLiteral("bad"),
        }));
        // New are the other person's note and the bookmark on 1:1:1. The bookmark on 43:3:16 is
        // merged into "m" despite its different id. Unchanged are the note with the same words and
        // the blue highlight, whose verse already has a colour. The bare string is skipped.
        QCOMPARE(summary, QStringLiteral("导入 2 条，合并 1 条，未变 2 条，略过 1 条"));
        // The whole import is saved as one write, so the count goes from 3 to 4 and not up by one
        // per annotation.
        QTRY_COMPARE(saved.size(), 4);
        QCOMPARE(store.annotations().size(), 5);
        QCOMPARE(store.annotation(QStringLiteral("m"))->labels, (QStringList{QStringLiteral("应许"), QStringLiteral("福音")}));
        // The incoming bookmark that reused the id "m" must not move the existing one, so it is
        // stored under another id.
        QCOMPARE(store.annotation(QStringLiteral("m"))->start, (VerseRef{43, 3, 16}));
        // The colour already in the store wins over the imported blue.
        QCOMPARE(store.annotation(QStringLiteral("h"))->color, HighlightColor::Yellow);

        // Refused: nothing is written.
        auto hashOfFiles = [&] {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            // SQLite's write-ahead log can hold changes that haven't reached the main file yet, so
            // both are hashed. If there is no log, it adds nothing.
            for (const QString &name : {path, path + QStringLiteral("-wal")}) {
                QFile f(name);
                if (f.open(QIODevice::ReadOnly))
                    hash.addData(f.readAll());
            }
            return hash.result();
        };
        const QByteArray before = hashOfFiles();
        QVERIFY(import(file({}, 7)).startsWith(QStringLiteral("未导入：")));
        // Saving is asynchronous, so a stray write gets a moment to show up before the counts and
        // the hash are compared.
        QTest::qWait(50);
        QCOMPARE(saved.size(), 4);
        QCOMPARE(store.annotations().size(), 5);
        QCOMPARE(hashOfFiles(), before);
    }
};

QTEST_GUILESS_MAIN(TestAnnotationJson)
#include "tst_annotation_json.moc"
