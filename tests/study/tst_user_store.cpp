// SPDX-License-Identifier: GPL-3.0-or-later
// The store's rules on a real file: the state changes at once, writes reach
// the file in order, failed writes are kept and written again, and a change
// made before the file was read stays on top of it.
#include "study/user_store.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

Annotation make(const QString &id, AnnotationKind kind, VerseRef start, VerseRef end = {})
{
    Annotation a;
    a.id = id;
    a.kind = kind;
    a.start = start;
    a.end = end.isValid() ? end : start;
    a.created = a.modified = QDateTime::currentMSecsSinceEpoch();
    return a;
}

} // namespace

class TestUserStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("Pelmora/user/pelmora-user.db")); }

    static void waitSaved(UserStore &store, QSignalSpy &saved, int count)
    {
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), count, 10000);
        QCOMPARE(store.unsavedCount(), 0);
    }

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void keepsEverythingAcrossRestarts()
    {
        Annotation mark = make(QStringLiteral("m"), AnnotationKind::Bookmark, {43, 3, 16});
        mark.labels = {QStringLiteral("应许"), QStringLiteral("福音")};
        Annotation colour = make(QStringLiteral("h"), AnnotationKind::Highlight, {19, 119, 176});
        colour.color = HighlightColor::Purple;
        Annotation range = make(QStringLiteral("n"), AnnotationKind::Note, {43, 3, 36}, {43, 4, 2});
        range.text = QStringLiteral("# 标题\n多行的笔记，\n第二行");
        const PlanRecord plan{QStringLiteral("p"), PlanKind::WholeBibleYear, QDate(2028, 2, 29), 5};
        {
            UserStore store(path());
            QSignalSpy saved(&store, &UserStore::saved);
            store.open();
            QTRY_VERIFY(store.isOpened());
            store.put(mark);
            store.put(colour);
            store.put(range);
            store.put(make(QStringLiteral("gone"), AnnotationKind::Bookmark, {1, 1, 1}));
            // The state shows a change before its write is done.
            QVERIFY(store.annotation(QStringLiteral("gone")));
            store.remove(QStringLiteral("gone"));
            QVERIFY(!store.annotation(QStringLiteral("gone")));
            store.putLabel({QStringLiteral("应许"), QStringLiteral("#2e7d32")});
            store.putPlan(plan);
            store.setChapterRead(plan.id, {1, 1}, true);
            store.setChapterRead(plan.id, {1, 2}, true);
            store.setChapterRead(plan.id, {1, 2}, false);
            waitSaved(store, saved, 10);
            // A note over two chapters belongs to both.
            QCOMPARE(store.annotationsIn(43, 4).size(), 1);
            QCOMPARE(store.annotationsIn(43, 3).size(), 2);
        }
        UserStore store(path());
        store.open();
        QTRY_VERIFY(store.isOpened());
        QCOMPARE(store.annotation(QStringLiteral("m"))->labels, (QStringList{QStringLiteral("应许"), QStringLiteral("福音")}));
        QCOMPARE(*store.annotation(QStringLiteral("h")), colour);
        QCOMPARE(*store.annotation(QStringLiteral("n")), range);
        QVERIFY(!store.annotation(QStringLiteral("gone")));
        QCOMPARE(store.labels().size(), 2);
        QCOMPARE(store.labels().value(0), (Label{QStringLiteral("应许"), QStringLiteral("#2e7d32")}));
        QCOMPARE(store.plans(), QList<PlanRecord>{plan});
        QCOMPARE(store.readChapters(plan.id), (QSet<int>{ChapterRef{1, 1}.key()}));
    }

    // A change made while the file is still being read is neither lost nor
    // hidden by what the file held.
    void changeBeforeTheFileIsRead()
    {
        {
            UserStore store(path());
            QSignalSpy saved(&store, &UserStore::saved);
            store.open();
            QTRY_VERIFY(store.isOpened());
            store.put(make(QStringLiteral("old"), AnnotationKind::Bookmark, {1, 1, 1}));
            waitSaved(store, saved, 1);
        }
        UserStore store(path());
        QSignalSpy saved(&store, &UserStore::saved);
        store.open();
        store.put(make(QStringLiteral("early"), AnnotationKind::Bookmark, {1, 1, 2}));
        store.remove(QStringLiteral("old"));
        QTRY_VERIFY(store.isOpened());
        QVERIFY(store.annotation(QStringLiteral("early")));
        QVERIFY(!store.annotation(QStringLiteral("old")));
        waitSaved(store, saved, 2);
    }

    // While the folder cannot be made, writes fail with a message once, the
    // state keeps them, and once it can be made they are written in the
    // order made: a later change of the same annotation wins.
    void failedWritesAreWrittenAgain()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("Pelmora"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        UserStore store(path());
        store.setRetryInterval(50);
        QSignalSpy saved(&store, &UserStore::saved);
        QSignalSpy failed(&store, &UserStore::saveFailed);
        QSignalSpy notices(&store, &UserStore::notice);
        store.open();
        QTRY_VERIFY(store.isOpened());
        QCOMPARE(notices.size(), 1);

        Annotation note = make(QStringLiteral("n"), AnnotationKind::Note, {45, 8, 28});
        note.text = QStringLiteral("第一稿");
        store.put(note);
        note.text = QStringLiteral("第二稿");
        store.put(note);
        store.put(make(QStringLiteral("x"), AnnotationKind::Bookmark, {1, 1, 1}));
        store.remove(QStringLiteral("x"));
        QTRY_COMPARE(failed.size(), 2); // one for each change not replaced by a later one
        QVERIFY(failed[0][1].toString().startsWith(QStringLiteral("保存失败：")));
        QCOMPARE(store.annotation(QStringLiteral("n"))->text, QStringLiteral("第二稿"));
        // Retries fail quietly.
        QTest::qWait(200);
        QCOMPARE(failed.size(), 2);
        QCOMPARE(saved.size(), 0);
        QVERIFY(store.unsavedCount() > 0);

        QVERIFY(QFile::remove(blocker));
        QTRY_COMPARE_WITH_TIMEOUT(store.unsavedCount(), 0, 10000);
        QTRY_COMPARE(store.unsavedCount(), 0);

        UserStore again(path());
        again.open();
        QTRY_VERIFY(again.isOpened());
        QCOMPARE(again.annotations().size(), 1);
        QCOMPARE(again.annotation(QStringLiteral("n"))->text, QStringLiteral("第二稿"));
    }
};

QTEST_GUILESS_MAIN(TestUserStore)
#include "tst_user_store.moc"
