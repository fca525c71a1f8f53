// SPDX-License-Identifier: GPL-3.0-or-later
// An annotations file as anyone may hand it over: reading never fails hard,
// what is taken lies inside the Bible and keeps its ids apart, and what is
// taken is written so that it reads back the same.
#include "study/annotation_json.h"
#include "fuzz_check.h"

#include <QSet>

namespace {

// 66 books of 3 chapters of 20 verses, John and Genesis by name.
const BibleShape &shape()
{
    static const BibleShape made = [] {
        BibleShape s;
        for (int i = 1; i <= 66; ++i)
            s.books.append({QStringLiteral("卷%1").arg(i), QStringLiteral("第%1卷").arg(i), {}, QList<int>(3, 20)});
        s.books[0].shortName = QStringLiteral("创");
        s.books[42].shortName = QStringLiteral("约");
        s.books[42].otherNames = {QStringLiteral("約")};
        return s;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto parsed = AnnotationJson::parse(bytes, shape());
    if (parsed.refused) {
        FUZZ_CHECK(parsed.annotations.isEmpty() && !parsed.reason.isEmpty());
        return 0;
    }
    QSet<QString> ids;
    for (const Annotation &a : parsed.annotations) {
        FUZZ_CHECK(shape().contains(a.start) && shape().contains(a.end));
        FUZZ_CHECK(a.start <= a.end);
        FUZZ_CHECK(a.kind == AnnotationKind::Note || a.start == a.end);
        FUZZ_CHECK(!a.id.isEmpty() && !ids.contains(a.id));
        FUZZ_CHECK((a.kind == AnnotationKind::Highlight) == (a.color != HighlightColor::None));
        ids.insert(a.id);
    }

    // Into an empty store each annotation is taken once: new, or merged
    // into (or the same as) one before it in the file on the same verse.
    const auto merge = AnnotationJson::merge({}, {}, parsed);
    FUZZ_CHECK(merge.added + merge.merged + merge.unchanged == parsed.annotations.size());
    FUZZ_CHECK(parsed.annotations.isEmpty() || merge.added > 0);

    const QByteArray written = AnnotationJson::toJson(parsed.annotations, parsed.labels, shape(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    const auto back = AnnotationJson::parse(written, shape());
    FUZZ_CHECK(!back.refused && back.problems.isEmpty());
    FUZZ_CHECK(back.annotations.size() == parsed.annotations.size());
    FUZZ_CHECK(back.labels == parsed.labels);
    for (qsizetype i = 0; i < back.annotations.size(); ++i) {
        const Annotation &a = back.annotations[i];
        const auto same = std::find_if(parsed.annotations.cbegin(), parsed.annotations.cend(),
                                       [&](const Annotation &b) { return b.id == a.id; });
        FUZZ_CHECK(same != parsed.annotations.cend() && *same == a);
    }
    return 0;
}
