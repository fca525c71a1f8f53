// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Writes annotations as JSON or Markdown and takes JSON back in two steps: parse() turns the bytes
// into checked rows, and merge() compares these with what exists and returns the changes to make,
// without applying them. A fault in the file's frame refuses the whole file; a fault in one row
// leaves out that row and adds a line to the problems. The helpers below report failure by false
// or by a reason, where an empty reason means success.
const QString kFormat = QStringLiteral("pelmora-annotations");
// Both limits count UTF-16 units, as QString::size does, and are applied on reading only.
constexpr qsizetype kMaxIdLength = 128;
constexpr qsizetype kMaxLabelLength = 200;

QJsonObject refObject(const VerseRef &ref)
{
    return {{QStringLiteral("book"), ref.book}, {QStringLiteral("chapter"), ref.chapter},
            {QStringLiteral("verse"), ref.verse}};
}

QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

bool readInt(const QJsonValue &value, int *out)
{
    // JSON has one number type, so whole numbers arrive as doubles: 3 and 3.0 pass, while 3.5, 0
    // and the text "3" do not.
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // Checked before the cast, since converting a double that does not fit an int is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < 1 || d > 100000)
        return false;
    *out = int(d);
    return true;
}

// A reference object, or the reason it is not one.
QString readRef(const QJsonValue &value, VerseRef *ref)
{
    if (!value.isObject())
        return QStringLiteral("经文位置不是对象");
    const QJsonObject o = value.toObject();
    // Stops at the first bad number, so *ref may be half filled on failure; parse() then drops the
    // whole row.
    if (!readInt(o.value(QLatin1String("book")), &ref->book) || !readInt(o.value(QLatin1String("chapter")), &ref->chapter)
        || !readInt(o.value(QLatin1String("verse")), &ref->verse))
        return QStringLiteral("经文位置的卷、章、节须为正整数");
    return {};
}

bool readTime(const QJsonValue &value, qint64 *ms)
{
    // A missing time is no error: *ms keeps its 0, which readRow replaces.
    if (value.isUndefined() || value.isNull())
        return true;
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The range is checked before the cast to qint64, which then only drops a fraction of a
        // millisecond.
        if (!std::isfinite(d) || d < 0 || d > 253402300799000.0)
            return false;
        *ms = qint64(d);
        return true;
    }
    if (!value.isString())
        return false;
    // Qt reads a text without an offset as local time; what isoTime writes ends in Z and so is
    // read as UTC.
    const QDateTime t = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!t.isValid())
        return false;
    *ms = t.toMSecsSinceEpoch();
    return true;
}

bool validColor(const QString &color)
{
    // Compiled once and kept for later calls. "#1A2b3c" passes, "#fff" does not.
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return color.isEmpty() || hex.match(color).hasMatch();
}

// The reason a row is left out, or empty with *a filled in.
QString readRow(const QJsonValue &value, const BibleShape &shape, Annotation *a)
{
    if (!value.isObject())
        return QStringLiteral("不是对象");
    const QJsonObject o = value.toObject();

    const QJsonValue id = o.value(QLatin1String("id"));
    // A missing id stays empty here and parse() makes one; an id that is present but null or empty
    // is an error.
    if (!id.isUndefined()) {
        if (!id.isString() || id.toString().isEmpty() || id.toString().size() > kMaxIdLength)
            return QStringLiteral("id 须为不超过 128 字的文字");
        a->id = id.toString();
    }

    const QJsonValue kind = o.value(QLatin1String("kind"));
    if (!kind.isString() || !AnnotationText::kindFromKey(kind.toString(), &a->kind))
        return QStringLiteral("kind 须为 bookmark、highlight 或 note");

    const QJsonValue ref = o.value(QLatin1String("ref"));
    // The numbers win over the text: an exported row has both, and its "text" is read only when
    // "ref" is absent.
    if (!ref.isUndefined()) {
        const QString problem = readRef(ref, &a->start);
        if (!problem.isEmpty())
            return problem;
        // Without an "end" the row covers one verse, which is how toJson writes it.
        a->end = a->start;
        const QJsonValue end = o.value(QLatin1String("end"));
        if (!end.isUndefined()) {
            const QString endProblem = readRef(end, &a->end);
            if (!endProblem.isEmpty())
                return endProblem;
        }
    } else {
        // Lets a row name its place in words alone; the parsed range gives both start and end.
        const QJsonValue text = o.value(QLatin1String("text"));
        if (!text.isString())
            return QStringLiteral("缺少经文位置");
        const auto range = shape.parseReference(text.toString());
        if (!range)
            return QStringLiteral("不认识的经文位置“%1”").arg(text.toString().left(40));
        a->start = range->start;
        a->end = range->end;
    }
    // Both ways of giving the place meet here, so the checks that follow hold for either.
    if (!shape.contains(a->start) || !shape.contains(a->end))
        return QStringLiteral("经文位置超出范围");
    // References compare by book, chapter, then verse, so 3:16 to 3:14 is refused. A range may
    // cross chapters but not books.
    if (a->end < a->start || a->end.book != a->start.book)
        return QStringLiteral("经文范围不对");
    if (a->kind != AnnotationKind::Note && a->end != a->start)
        return QStringLiteral("只有笔记可以跨几节");

    // Only the field of the row's own kind is read; a colour on a note, say, is ignored.
    switch (a->kind) {
    case AnnotationKind::Highlight: {
        const QJsonValue color = o.value(QLatin1String("color"));
        if (!color.isString() || !AnnotationText::colorFromKey(color.toString(), &a->color))
            return QStringLiteral("标记的颜色不对");
        break;
    }
    case AnnotationKind::Note: {
        const QJsonValue note = o.value(QLatin1String("note"));
        if (!note.isString())
            return QStringLiteral("笔记须有文字");
        a->text = note.toString();
        break;
    }
    case AnnotationKind::Bookmark: {
        const QJsonValue labels = o.value(QLatin1String("labels"));
        if (!labels.isUndefined()) {
            if (!labels.isArray())
                return QStringLiteral("标签须为列表");
            for (const QJsonValue &label : labels.toArray()) {
                // Trimmed before the checks, so a label of blanks counts as empty and " a " is the
                // same label as "a".
                const QString name = label.toString().trimmed();
                if (!label.isString() || name.isEmpty() || name.size() > kMaxLabelLength)
                    return QStringLiteral("标签须为文字");
                if (!a->labels.contains(name))
                    a->labels.append(name);
            }
            // Sorted, as merge() sorts its joined list, so that the order in the file does not
            // look like a difference.
            a->labels.sort();
        }
        break;
    }
    }

    if (!readTime(o.value(QLatin1String("created")), &a->created)
        || !readTime(o.value(QLatin1String("modified")), &a->modified))
        return QStringLiteral("时间不对");
    // Zero stands for a missing time, so a time given as 0 also becomes now.
    if (a->created == 0)
        a->created = QDateTime::currentMSecsSinceEpoch();
    // Covers a missing "modified", still 0 here, as well as one earlier than the creation.
    if (a->modified < a->created)
        a->modified = a->created;
    return {};
}

bool sameSpot(const Annotation &a, const Annotation &b)
{
    // Looks at kind and verses only: two highlights of different colours on one verse are at the
    // same spot.
    return a.kind == b.kind && a.start == b.start && a.end == b.end;
}

} // namespace

namespace AnnotationJson {

QByteArray toJson(const QList<Annotation> &annotations, const QList<Label> &labels, const BibleShape &shape,
                  const QDateTime &exported)
{
    QList<Annotation> ordered = annotations;
    // Sorted by place, then creation, then id, so the order of the input does not change the file.
    std::sort(ordered.begin(), ordered.end(), [](const Annotation &a, const Annotation &b) {
        return std::tie(a.start, a.created, a.id) < std::tie(b.start, b.created, b.id);
    });
    QJsonArray rows;
    for (const Annotation &a : std::as_const(ordered)) {
        // The place is written twice: "ref" for reading back, "text" for people to read.
        QJsonObject row{{QStringLiteral("id"), a.id},
                        {QStringLiteral("kind"), AnnotationText::kindKey(a.kind)},
                        {QStringLiteral("ref"), refObject(a.start)},
                        {QStringLiteral("text"), shape.referenceText(a.start, a.end)},
                        {QStringLiteral("created"), isoTime(a.created)},
                        {QStringLiteral("modified"), isoTime(a.modified)}};
        if (a.end != a.start)
            row.insert(QStringLiteral("end"), refObject(a.end));
        if (a.kind == AnnotationKind::Highlight)
            row.insert(QStringLiteral("color"), AnnotationText::colorKey(a.color));
        if (a.kind == AnnotationKind::Note)
            row.insert(QStringLiteral("note"), a.text);
        if (a.kind == AnnotationKind::Bookmark)
            row.insert(QStringLiteral("labels"), QJsonArray::fromStringList(a.labels));
        rows.append(row);
    }
    QJsonArray labelRows;
    for (const Label &label : labels)
        labelRows.append(QJsonObject{{QStringLiteral("name"), label.name}, {QStringLiteral("color"), label.color}});
    // parse() checks "format" and "version" before it looks at the lists; "exported" is not read
    // back.
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kFormatVersion},
                           {QStringLiteral("exported"), exported.toUTC().toString(Qt::ISODate)},
                           {QStringLiteral("labels"), labelRows},
                           {QStringLiteral("annotations"), rows}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString toMarkdown(const QList<Annotation> &annotations, const BibleShape &shape)
{
    QList<Annotation> ordered = annotations;
    // Rows of one chapter must stand together, as a heading is written at each change of chapter.
    std::sort(ordered.begin(), ordered.end(), [](const Annotation &a, const Annotation &b) {
        return std::tie(a.start, a.kind, a.created, a.id) < std::tie(b.start, b.kind, b.created, b.id);
    });
    QString out = QStringLiteral("# 我的标注\n");
    ChapterRef heading;
    for (const Annotation &a : std::as_const(ordered)) {
        const ChapterRef chapter{a.start.book, a.start.chapter};
        // A note that runs into the next chapter is listed under the chapter where it starts.
        if (chapter != heading) {
            heading = chapter;
            // Books count from 1 and the list from 0. A book outside the list is shown by its
            // number instead of reading past the end.
            const QString book = a.start.book >= 1 && a.start.book <= shape.books.size()
                ? shape.books[a.start.book - 1].fullName
                : QString::number(a.start.book);
            out += QStringLiteral("\n## %1 %2\n\n").arg(book).arg(a.start.chapter);
        }
        // Both texts go into one arg call, so a percent sign in the first is not taken for a place
        // marker.
        out += QStringLiteral("- **%1** %2").arg(shape.referenceText(a.start, a.end), AnnotationText::kindName(a.kind));
        switch (a.kind) {
        case AnnotationKind::Bookmark:
            if (!a.labels.isEmpty())
                out += QStringLiteral(" · 标签：") + a.labels.join(QStringLiteral("、"));
            out += u'\n';
            break;
        case AnnotationKind::Highlight:
            out += QStringLiteral("（%1）\n").arg(AnnotationText::colorName(a.color));
            break;
        case AnnotationKind::Note: {
            out += QStringLiteral("\n\n");
            const QStringList lines = a.text.split(u'\n');
            // Each line gets its own mark, empty ones too, so a note with blank lines stays one
            // quotation inside its list item.
            for (const QString &line : lines)
                out += QStringLiteral("  > ") + line + u'\n';
            out += u'\n';
            break;
        }
        }
    }
    return out;
}

Parsed parse(const QByteArray &bytes, const BibleShape &shape)
{
    Parsed parsed;
    // Leaves only the refusal and its reason in the result, so no caller finds half a file in it.
    auto refuse = [&parsed](const QString &reason) {
        parsed.refused = true;
        parsed.reason = reason;
        parsed.annotations.clear();
        parsed.labels.clear();
        parsed.problems.clear();
        return parsed;
    };
    // Tested before parsing, so an oversized file costs no parsing time or memory.
    if (bytes.size() > kMaxFileBytes)
        return refuse(QStringLiteral("文件太大（超过 32 MB）"));
    QJsonParseError error;
    // Qt's reader stops at a fixed depth of nesting with an error of its own.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("不是有效的 JSON（%1）").arg(error.errorString()));
    if (!doc.isObject())
        return refuse(QStringLiteral("不是标注文件"));
    const QJsonObject root = doc.object();
    // A missing or non-text format reads as an empty string and is refused by the same test.
    if (root.value(QLatin1String("format")).toString() != kFormat)
        return refuse(QStringLiteral("不是标注文件"));
    int version = 0;
    if (!readInt(root.value(QLatin1String("version")), &version))
        return refuse(QStringLiteral("标注文件没有版本"));
    // Versions from 1 up to the current one are accepted; a higher one may hold things this reader
    // does not know.
    if (version > kFormatVersion)
        return refuse(QStringLiteral("标注文件来自更新的版本（格式 %1），请先更新 Pelmora").arg(version));
    const QJsonValue rows = root.value(QLatin1String("annotations"));
    if (!rows.isArray())
        return refuse(QStringLiteral("标注文件没有标注列表"));
    const QJsonValue labels = root.value(QLatin1String("labels"));
    // The label list may be absent, in which case toArray gives an empty list and the loop does
    // nothing.
    if (!labels.isUndefined() && !labels.isArray())
        return refuse(QStringLiteral("标签不是列表"));

    QSet<QString> labelNames;
    const QJsonArray labelRows = labels.toArray();
    for (qsizetype i = 0; i < labelRows.size(); ++i) {
        // A row that is not an object becomes an empty one here, which the test below turns into a
        // problem line.
        const QJsonObject o = labelRows[i].toObject();
        const QString name = o.value(QLatin1String("name")).toString().trimmed();
        const QJsonValue color = o.value(QLatin1String("color"));
        if (!labelRows[i].isObject() || name.isEmpty() || name.size() > kMaxLabelLength
            || !(color.isUndefined() || (color.isString() && validColor(color.toString())))) {
            // Rows are counted from 1 in the messages.
            parsed.problems.append(QStringLiteral("标签第 %1 条：名称或颜色不对").arg(i + 1));
            continue;
        }
        // The first label of a name wins; names that differ only in case are different labels.
        if (labelNames.contains(name)) {
            parsed.problems.append(QStringLiteral("标签第 %1 条：重复的标签“%2”").arg(i + 1).arg(name.left(40)));
            continue;
        }
        labelNames.insert(name);
        parsed.labels.append({name, color.toString()});
    }

    QSet<QString> ids;
    const QJsonArray list = rows.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        Annotation a;
        const QString problem = readRow(list[i], shape, &a);
        if (!problem.isEmpty()) {
            parsed.problems.append(QStringLiteral("第 %1 条：%2").arg(i + 1).arg(problem));
            continue;
        }
        // The first row with an id wins. Rows without one cannot clash, so they get a new id only
        // after this test.
        if (!a.id.isEmpty() && ids.contains(a.id)) {
            parsed.problems.append(QStringLiteral("第 %1 条：重复的 id").arg(i + 1));
            continue;
        }
        if (a.id.isEmpty())
            a.id = AnnotationText::newId();
        ids.insert(a.id);
        parsed.annotations.append(a);
    }
    return parsed;
}

Merge merge(const QList<Annotation> &existing, const QList<Label> &existingLabels, const Parsed &parsed)
{
    Merge result;
    if (parsed.refused)
        return result;
    // A working copy of the annotations, kept up to date in the loop below, so that each imported
    // row is also compared with those before it in the file.
    QHash<QString, Annotation> byId;
    QHash<int, QList<QString>> byVerse; // VerseRef of the start -> ids
    // Book 43, chapter 3, verse 16 gives 43003016. The key only narrows the search; sameSpot
    // compares the full reference.
    auto verseKey = [](const VerseRef &ref) { return ref.book * 1000000 + ref.chapter * 1000 + ref.verse; };
    for (const Annotation &a : existing) {
        byId.insert(a.id, a);
        byVerse[verseKey(a.start)].append(a.id);
    }
    QSet<QString> labelNames;
    for (const Label &label : existingLabels)
        labelNames.insert(label.name);
    // A label already known keeps its present colour. New labels go into the changes ahead of the
    // annotations.
    for (const Label &label : parsed.labels) {
        if (labelNames.contains(label.name))
            continue;
        labelNames.insert(label.name);
        StoreChange change;
        change.op = StoreChange::Op::PutLabel;
        change.label = label;
        result.changes.append(change);
    }

    for (Annotation incoming : parsed.annotations) {
        // Points into byId, where an insert can move the entries; inserts happen only in rounds
        // where this stayed null.
        Annotation *same = nullptr;
        const auto known = byId.find(incoming.id);
        // The same id at the same spot is the same annotation, even when a note's text or a
        // highlight's colour differs.
        if (known != byId.end() && sameSpot(*known, incoming)) {
            same = &*known;
        } else if (incoming.kind != AnnotationKind::Note) {
            // One bookmark and one highlight per verse: a row at the same spot counts as the one
            // already there, whatever its id.
            for (const QString &id : byVerse.value(verseKey(incoming.start))) {
                if (sameSpot(byId[id], incoming)) {
                    same = &byId[id];
                    break;
                }
            }
        } else {
            // A verse may hold several notes, so under another id only an equal text makes it the
            // same note.
            for (const QString &id : byVerse.value(verseKey(incoming.start))) {
                if (sameSpot(byId[id], incoming) && byId[id].text == incoming.text) {
                    same = &byId[id];
                    break;
                }
            }
        }

        StoreChange change;
        change.op = StoreChange::Op::PutAnnotation;
        if (same) {
            if (same->kind == AnnotationKind::Bookmark) {
                QStringList labels = same->labels;
                // Labels are only ever added: a and c joined with b and c give a, b, c.
                for (const QString &label : std::as_const(incoming.labels)) {
                    if (!labels.contains(label))
                        labels.append(label);
                }
                labels.sort();
                if (labels != same->labels) {
                    // Written through to byId, so a later row for this bookmark adds to the joined
                    // labels. The changes may then hold the bookmark twice, and must be applied in
                    // order for the last to win.
                    same->labels = labels;
                    same->modified = qMax(same->modified, incoming.modified);
                    change.annotation = *same;
                    result.changes.append(change);
                    ++result.merged;
                    continue;
                }
            }
            // The existing annotation stays as it is, also where the imported colour or note text
            // differs.
            ++result.unchanged;
            continue;
        }
        // An id already taken by something else: the imported one gets its own.
        if (byId.contains(incoming.id))
            incoming.id = AnnotationText::newId();
        // Recorded under its final id, so a second highlight on this verse later in the file
        // counts as unchanged.
        byId.insert(incoming.id, incoming);
        byVerse[verseKey(incoming.start)].append(incoming.id);
        change.annotation = incoming;
        result.changes.append(change);
        ++result.added;
    }
    return result;
}

QString summary(const Parsed &parsed, const Merge &merge)
{
    if (parsed.refused)
        return QStringLiteral("未导入：") + parsed.reason;
    QString text = QStringLiteral("导入 %1 条，合并 %2 条，未变 %3 条").arg(merge.added).arg(merge.merged).arg(merge.unchanged);
    // Counts the left-out labels as well as the left-out annotations, while the three numbers
    // before it count annotations only.
    if (!parsed.problems.isEmpty())
        text += QStringLiteral("，略过 %1 条").arg(parsed.problems.size());
    return text;
}

} // namespace AnnotationJson
