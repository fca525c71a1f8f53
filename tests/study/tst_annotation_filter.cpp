// SPDX-License-Identifier: GPL-3.0-or-later
// 我的标注's filters and orders.
#include "study/annotation_filter.h"

#include <QTest>

namespace {

// Checks which annotations an AnnotationFilter lets through and in what order. initTestCase builds
// one shared list, each row of filters_data pairs a filter with the ids it should give, and
// filters() applies it and compares the id lists. The comparison is by position, so a right
// selection in a wrong order fails too.
Annotation make(const QString &id, AnnotationKind kind, VerseRef at, qint64 modified)
{
    Annotation a;
    a.id = id;
    a.kind = kind;
    a.start = a.end = at;
    a.created = a.modified = modified;
    return a;
}

QStringList ids(const QList<Annotation> &list)
{
    QStringList result;
    for (const Annotation &a : list)
        result.append(a.id);
    return result;
}

} // namespace

// Lets a QVariant carry the filter, which addColumn and QFETCH need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(AnnotationFilter)

class TestAnnotationFilter : public QObject
{
    Q_OBJECT

private:
    // Kept in an order that is neither newest first nor Bible order, so a filter that didn't sort
    // would fail the first two rows.
    QList<Annotation> m_all;

private Q_SLOTS:
    void initTestCase()
    {
        // The last argument is the modified time. The values all differ, so newest first has one
        // answer: 50, 40, 30, 20, 10.
        Annotation mark = make(QStringLiteral("mark"), AnnotationKind::Bookmark, {43, 3, 16}, 30);
        mark.labels = {QStringLiteral("应许")};
        Annotation yellow = make(QStringLiteral("yellow"), AnnotationKind::Highlight, {1, 1, 1}, 10);
        yellow.color = HighlightColor::Yellow;
        Annotation blue = make(QStringLiteral("blue"), AnnotationKind::Highlight, {19, 23, 1}, 40);
        blue.color = HighlightColor::Blue;
        Annotation simplified = make(QStringLiteral("simplified"), AnnotationKind::Note, {45, 8, 28}, 20);
        simplified.text = QStringLiteral("万事都互相效力");
        Annotation traditional = make(QStringLiteral("traditional"), AnnotationKind::Note, {45, 8, 1}, 50);
        traditional.text = QStringLiteral("萬事都互相效力 Grace");
        m_all = {mark, yellow, blue, simplified, traditional};
    }

    void filters_data()
    {
        QTest::addColumn<AnnotationFilter>("filter");
        QTest::addColumn<QStringList>("shown");
        AnnotationFilter f;
        QTest::newRow("newest first") << f
                                      << QStringList{"traditional", "blue", "mark", "simplified", "yellow"};
        // Book, then chapter, then verse: 45:8:1 comes before 45:8:28 although both share a
        // chapter.
        f.order = AnnotationFilter::Order::BibleOrder;
        QTest::newRow("Bible order") << f << QStringList{"yellow", "blue", "mark", "traditional", "simplified"};
        // Each row keeps its own copy of f, so it can be reset and reused for the next.
        f = {};
        f.kind = AnnotationKind::Highlight;
        QTest::newRow("kind") << f << QStringList{"blue", "yellow"};
        f = {};
        f.color = HighlightColor::Yellow;
        QTest::newRow("colour") << f << QStringList{"yellow"};
        f = {};
        f.label = QStringLiteral("应许");
        QTest::newRow("label") << f << QStringList{"mark"};
        f = {};
        // One matching form is enough: the first finds the simplified note, the second the
        // traditional one.
        f.searchForms = {QStringLiteral("万事"), QStringLiteral("萬事")};
        QTest::newRow("either script") << f << QStringList{"traditional", "simplified"};
        f.searchForms = {QStringLiteral("grace")};
        QTest::newRow("letter case") << f << QStringList{"traditional"};
        f.searchForms = {QStringLiteral("应")};
        QTest::newRow("in labels") << f << QStringList{"mark"};
        // The search form from the row above still holds. It matches only the bookmark's label,
        // and asking for notes as well leaves nothing.
        f.kind = AnnotationKind::Note;
        QTest::newRow("all at once") << f << QStringList{};
    }

    void filters()
    {
        QFETCH(AnnotationFilter, filter);
        QFETCH(QStringList, shown);
        QCOMPARE(ids(filter.apply(m_all)), shown);
    }
};

QTEST_GUILESS_MAIN(TestAnnotationFilter)
#include "tst_annotation_filter.moc"
