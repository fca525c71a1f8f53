// SPDX-License-Identifier: GPL-3.0-or-later
// What the selection bar, its keys and a verse's menu do, on a real store
// and without widgets: bookmarks and colours toggle, one colour a verse,
// notes over ranges, removal with undo, and the marks the verse list draws.
#include "bible/reader_annotations.h"
#include "bible/verse_selection.h"
#include "study/user_store.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestReaderAnnotations : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<UserStore> m_store;
    std::unique_ptr<ReaderAnnotations> m_rules;
    const QStringList m_names{QStringLiteral("创"), QStringLiteral("出"), QStringLiteral("利")};

    // Reference strings as the selection keeps them.
    QStringList refs(int book, int chapter, std::initializer_list<int> verses) const
    {
        QStringList list;
        for (int verse : verses)
            list.append(VerseSelection::reference(m_names[book - 1], chapter, verse, QStringLiteral("经文")));
        return list;
    }
    QList<Annotation> ofKind(AnnotationKind kind) const
    {
        QList<Annotation> found;
        for (const Annotation &a : m_store->annotations())
            if (a.kind == kind)
                found.append(a);
        return found;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<UserStore>(m_dir->filePath(QStringLiteral("user.db")));
        m_store->open();
        QTRY_VERIFY(m_store->isOpened());
        m_rules = std::make_unique<ReaderAnnotations>(m_store.get());
        m_rules->setShortNames(m_names);
        m_rules->setShownChapter(2, 3);
    }
    void cleanup()
    {
        m_rules.reset();
        m_store.reset();
    }

    // Verses from several chapters, in Bible order, each once.
    void versesOfASelection()
    {
        QStringList selected = refs(2, 3, {5, 2});
        selected += refs(1, 50, {26});
        selected += QStringLiteral("【启1:1】不在书卷表中");
        QCOMPARE(m_rules->versesOf(selected), (QList<VerseRef>{{1, 50, 26}, {2, 3, 2}, {2, 3, 5}}));
    }

    void bookmarksToggle()
    {
        const auto two = m_rules->versesOf(refs(2, 3, {1, 2}));
        m_rules->toggleBookmark(m_rules->versesOf(refs(2, 3, {1})));
        m_rules->toggleBookmark(two); // one has it: the other gets one
        QCOMPARE(ofKind(AnnotationKind::Bookmark).size(), 2);
        QVERIFY(m_rules->allBookmarked(two));
        m_rules->toggleBookmark(two); // all have it: removed
        QCOMPARE(ofKind(AnnotationKind::Bookmark).size(), 0);
    }

    void oneColourAVerse()
    {
        const auto verses = m_rules->versesOf(refs(2, 3, {4, 5}));
        m_rules->highlight(verses, HighlightColor::Green);
        QCOMPARE(m_rules->sharedColor(verses), HighlightColor::Green);
        QCOMPARE(m_rules->lastColor(), HighlightColor::Green);
        m_rules->highlight(verses.mid(0, 1), HighlightColor::Pink);
        QCOMPARE(ofKind(AnnotationKind::Highlight).size(), 2);
        QCOMPARE(m_rules->sharedColor(verses), HighlightColor::None);
        // The shared colour again takes it off.
        m_rules->highlight(verses.mid(1), HighlightColor::Green);
        QCOMPARE(ofKind(AnnotationKind::Highlight).size(), 1);
        m_rules->removeHighlights(verses);
        QCOMPARE(ofKind(AnnotationKind::Highlight).size(), 0);
    }

    void notesOverRanges()
    {
        const auto range = m_rules->versesOf(refs(2, 3, {14, 15, 16}));
        m_rules->saveNote(range, QStringLiteral("我是自有永有的"));
        const auto note = m_rules->noteOn(range);
        QVERIFY(note);
        QCOMPARE(note->start, (VerseRef{2, 3, 14}));
        QCOMPARE(note->end, (VerseRef{2, 3, 16}));
        // Only the same range finds it.
        QVERIFY(!m_rules->noteOn(range.mid(0, 1)));
        m_rules->saveNote(range, QStringLiteral("改过的"), note->id);
        QCOMPARE(m_store->annotation(note->id)->text, QStringLiteral("改过的"));
        QCOMPARE(ofKind(AnnotationKind::Note).size(), 1);
        m_rules->saveNote(range, QStringLiteral("   "), note->id);
        QCOMPARE(ofKind(AnnotationKind::Note).size(), 0);
    }

    void removeAndUndo()
    {
        m_rules->saveNote(m_rules->versesOf(refs(2, 3, {1})), QStringLiteral("第一行\n第二行"));
        const Annotation note = ofKind(AnnotationKind::Note).value(0);
        m_rules->remove(note.id);
        QVERIFY(m_store->annotations().isEmpty());
        QVERIFY(m_rules->canUndo());
        m_rules->undoRemove();
        QCOMPARE(*m_store->annotation(note.id), note);
        QVERIFY(!m_rules->canUndo());
    }

    void labelsOfABookmark()
    {
        m_rules->toggleBookmark(m_rules->versesOf(refs(2, 3, {1})));
        const QString id = ofKind(AnnotationKind::Bookmark).value(0).id;
        m_rules->setLabels(id, {QStringLiteral(" 应许 "), QStringLiteral("福音"), QStringLiteral("应许"), QString()});
        QCOMPARE(m_store->annotation(id)->labels, (QStringList{QStringLiteral("应许"), QStringLiteral("福音")}));
        QCOMPARE(m_store->labels().size(), 2);
    }

    // Labels as typed in one line, and each label's colour: kept with the
    // label (not the bookmark), written only where it changed.
    void labelColours()
    {
        QCOMPARE(ReaderAnnotations::labelNames(QStringLiteral(" 家庭，祷告、 家庭 ;感恩,,；")),
                 (QStringList{QStringLiteral("家庭"), QStringLiteral("祷告"), QStringLiteral("感恩")}));
        m_rules->toggleBookmark(m_rules->versesOf(refs(2, 3, {1, 2})));
        const QList<Annotation> marks = ofKind(AnnotationKind::Bookmark);
        QCOMPARE(marks.size(), 2);
        const QString red = QStringLiteral("#c62828");
        m_rules->setLabels(marks[0].id, QList<Label>{{QStringLiteral("家庭"), red}, {QStringLiteral("祷告"), QString()}});
        QCOMPARE(m_store->annotation(marks[0].id)->labels, (QStringList{QStringLiteral("家庭"), QStringLiteral("祷告")}));
        QCOMPARE(m_store->labels(), (QList<Label>{{QStringLiteral("家庭"), red}, {QStringLiteral("祷告"), QString()}}));
        // The same label on another bookmark keeps its colour; nothing is written for it.
        QTRY_COMPARE(m_store->unsavedCount(), 0);
        QSignalSpy saved(m_store.get(), &UserStore::saved);
        m_rules->setLabels(marks[1].id, QList<Label>{{QStringLiteral("家庭"), red}});
        QTRY_COMPARE(m_store->unsavedCount(), 0);
        QCOMPARE(saved.size(), 1); // the bookmark alone
        QCOMPARE(m_store->labels().first().color, red);
        m_rules->setLabels(marks[1].id, QList<Label>{{QStringLiteral("家庭"), QString()}});
        QCOMPARE(m_store->labels().first().color, QString());
        QTRY_COMPARE(m_store->unsavedCount(), 0);
        // Kept on disk.
        m_rules.reset();
        m_store = std::make_unique<UserStore>(m_dir->filePath(QStringLiteral("user.db")));
        m_store->open();
        QTRY_VERIFY(m_store->isOpened());
        QCOMPARE(m_store->labels(), (QList<Label>{{QStringLiteral("家庭"), QString()}, {QStringLiteral("祷告"), QString()}}));
    }

    // The marks of the chapter shown, as the verse list draws them: other
    // chapters' marks stay out, a note's mark stands after its last verse.
    void marksOfTheShownChapter()
    {
        QSignalSpy changed(m_rules.get(), &ReaderAnnotations::marksChanged);
        m_rules->highlight(m_rules->versesOf(refs(2, 3, {2})), HighlightColor::Blue);
        m_rules->toggleBookmark(m_rules->versesOf(refs(2, 3, {2})));
        m_rules->saveNote(m_rules->versesOf(refs(2, 3, {5, 7})), QString(200, QChar(0x7237)));
        m_rules->highlight(m_rules->versesOf(refs(2, 4, {2})), HighlightColor::Yellow);
        QCOMPARE(changed.size(), 4);
        const auto marks = m_rules->shownMarks();
        QCOMPARE(marks.size(), 2);
        QCOMPARE(marks[2].highlight, int(HighlightColor::Blue) - 1);
        QVERIFY(marks[2].bookmarked);
        QVERIFY(marks[7].note.endsWith(QStringLiteral("…")));
        QVERIFY(marks[7].note.size() < 200);
    }
};

QTEST_GUILESS_MAIN(TestReaderAnnotations)
#include "tst_reader_annotations.moc"
