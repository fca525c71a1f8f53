// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the reader state's rule tests share: database jobs the test lets
// through one by one, and a small invented Bible in both scripts.

#include "bible/reader_jobs.h"

#include <QFile>
#include <QList>
#include <QPromise>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

// Waits for a condition in short steps (QTRY_* sleeps 50 ms at a time, and
// these rules wait for many short hops), then checks it as QCOMPARE does.
#define WAIT_VERIFY(condition) QVERIFY(QTest::qWaitFor([&] { return bool(condition); }, 5000))
#define WAIT_COMPARE(actual, expected)                                                                                 \
    do {                                                                                                               \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, 5000));                             \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)

// Database jobs that wait until the test lets them run, in any order. A
// released job runs on the calling (GUI) thread; the state resumes on its
// next pass of the event loop, as it does after a worker's job.
class HeldJobs
{
public:
    ReaderJobs::JobRunner runner()
    {
        return [this](std::function<void()> job) {
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            m_jobs.append({std::move(job), promise});
            return promise->future();
        };
    }

    int count() const { return int(m_jobs.size()); }

    void release(int index)
    {
        auto [job, promise] = m_jobs.takeAt(index);
        job();
        promise->finish();
    }

    // Lets every job through, those started meanwhile too, so that no load
    // is left suspended when the state goes.
    void releaseAll()
    {
        while (!m_jobs.isEmpty()) {
            release(0);
            QTest::qWait(1);
        }
    }

private:
    QList<std::pair<std::function<void()>, std::shared_ptr<QPromise<void>>>> m_jobs;
};

// An invented two-book Bible: book 1 "Aleph" with 3 chapters, book 2 "Beth"
// with 2; chapter c of book b has c + 2 verses reading "<word> b.c.v ...".
// Verse 1 of every chapter holds "alpha", verse 2 "beta". The word tells
// the scripts apart.
inline bool writeBible(const QString &path, const QString &word)
{
    QFile::remove(path);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        const QStringList schema{
            QStringLiteral("create table BibleID (SN integer, ShortName text, FullName text, ChapterNumber integer)"),
            QStringLiteral("create table Bible (VolumeSN integer, ChapterSN integer, VerseSN integer, Lection text)"),
            QStringLiteral("create table Titles (Book integer, Chapter integer, Verse integer, Scripture text)"),
            QStringLiteral("create table NameSpans (Book integer, Chapter integer, Verse integer, Start integer,"
                           " Length integer, Kind integer)"),
            QStringLiteral("insert into BibleID values (1, 'A', '%1 Aleph', 3), (2, 'B', '%1 Beth', 2)").arg(word)};
        ok = ok && db.transaction(); // one write to the disk, not one per row
        for (const QString &sql : schema)
            ok = ok && q.exec(sql);
        for (int book = 1; book <= 2; ++book) {
            for (int chapter = 1; chapter <= (book == 1 ? 3 : 2); ++chapter) {
                for (int verse = 1; verse <= chapter + 2; ++verse) {
                    const QString text = QStringLiteral("%1 %2.%3.%4 %5").arg(word).arg(book).arg(chapter).arg(verse)
                        .arg(verse == 1 ? QStringLiteral("alpha") : verse == 2 ? QStringLiteral("beta") : QString());
                    q.prepare(QStringLiteral("insert into Bible values (?, ?, ?, ?)"));
                    q.addBindValue(book);
                    q.addBindValue(chapter);
                    q.addBindValue(verse);
                    q.addBindValue(text);
                    ok = ok && q.exec();
                }
                q.prepare(QStringLiteral("insert into Titles values (?, ?, 1, ?)"));
                q.addBindValue(book);
                q.addBindValue(chapter);
                q.addBindValue(QStringLiteral("%1 heading %2.%3").arg(word).arg(book).arg(chapter));
                ok = ok && q.exec();
            }
        }
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}
