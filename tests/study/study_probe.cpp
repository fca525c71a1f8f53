// SPDX-License-Identifier: GPL-3.0-or-later
// A program that uses the user store as the reader does, for the tests that
// kill it or take its disk away. It prints one line per event on stdout:
//
//   study_probe write DB ROUND COUNT
//       writes COUNT annotations one after another, "saved ID" for each
//       write the store reported saved.
//   study_probe disk FOLDER full|readonly
//       saves a few, then fills the disk (or makes FOLDER read-only: it
//       is a mount point of its own), writes again, gives the space back
//       and waits for the store to catch up. Prints "failed MESSAGE",
//       "kept", "recovered", then "ok N" when the file holds everything.
#include "study/user_database.h"
#include "study/user_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

int fail(const QString &why)
{
    say(QStringLiteral("error ") + why);
    return 1;
}

// Runs the event loop until done() holds or ms pass.
bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

Annotation note(const QString &id, int verse, const QString &text)
{
    Annotation a;
    a.id = id;
    a.kind = AnnotationKind::Note;
    a.start = a.end = {43, 3, verse};
    a.text = text;
    a.created = a.modified = QDateTime::currentMSecsSinceEpoch();
    return a;
}

int writeMany(const QString &path, const QString &round, int count)
{
    UserStore store(path);
    store.open();
    if (!waitFor([&] { return store.isOpened(); }))
        return fail(QStringLiteral("not opened"));
    QHash<quint64, QString> tickets;
    int outstanding = 0;
    QObject::connect(&store, &UserStore::saved, [&](quint64 ticket) {
        say(QStringLiteral("saved ") + tickets.take(ticket));
        --outstanding;
    });
    QObject::connect(&store, &UserStore::saveFailed, [&](quint64, const QString &message) {
        say(QStringLiteral("failed ") + message);
    });
    // A few writes in flight at once, as a reader clicking fast makes them.
    for (int i = 0; i < count; ++i) {
        const QString id = round + u'-' + QString::number(i);
        tickets.insert(store.put(note(id, 1 + i % 36, id)), id);
        ++outstanding;
        if (outstanding >= 4 && !waitFor([&] { return outstanding < 4; }))
            return fail(QStringLiteral("write did not finish"));
    }
    waitFor([&] { return outstanding == 0; });
    say(QStringLiteral("done"));
    return 0;
}

int loseDisk(const QString &folder, bool full)
{
    const QString path = folder + QStringLiteral("/Pelmora/user/pelmora-user.db");
    QStringList expected;
    QString failure;
    QSet<quint64> waiting;
    auto watch = [&](UserStore &store) {
        store.setRetryInterval(200);
        QObject::connect(&store, &UserStore::saved, [&](quint64 ticket) { waiting.remove(ticket); });
        QObject::connect(&store, &UserStore::saveFailed, [&](quint64, const QString &message) { failure = message; });
        store.open();
        return waitFor([&] { return store.isOpened(); });
    };
    {
        UserStore store(path);
        if (!watch(store))
            return fail(QStringLiteral("not opened"));
        for (int i = 0; i < 5; ++i) {
            expected.append(QStringLiteral("before-%1").arg(i));
            waiting.insert(store.put(note(expected.last(), i + 1, expected.last())));
        }
        if (!waitFor([&] { return waiting.isEmpty(); }) || !failure.isEmpty())
            return fail(QStringLiteral("first writes not saved: ") + failure);
    }
    // A folder turns read-only between two runs (a mount cannot turn
    // read-only while a file on it is open for writing).
    auto remount = [&](const char *how) {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QString::fromLatin1(how), folder}) == 0;
    };
    if (!full && !remount("remount,ro"))
        return fail(QStringLiteral("cannot remount read-only"));

    {
        UserStore store(path);
        if (!watch(store))
            return fail(QStringLiteral("not opened again"));
        if (store.annotations().size() != expected.size())
            return fail(QStringLiteral("saved annotations not shown: %1").arg(store.annotations().size()));
        const QString filler = folder + QStringLiteral("/filler");
        if (full) {
            QFile file(filler);
            if (!file.open(QIODevice::WriteOnly))
                return fail(QStringLiteral("no filler"));
            const QByteArray block(16 * 1024, 'x');
            while (file.write(block) == block.size() && file.flush()) {
            }
        }

        // Long notes, until the disk refuses one.
        const QString longText(4000, QChar(0x795E));
        for (int i = 0; i < 200 && failure.isEmpty(); ++i) {
            expected.append(QStringLiteral("during-%1").arg(i));
            const quint64 ticket = store.put(note(expected.last(), 1 + i % 36, expected.last() + longText));
            waiting.insert(ticket);
            waitFor([&] { return !waiting.contains(ticket) || !failure.isEmpty(); });
        }
        if (failure.isEmpty())
            return fail(QStringLiteral("no write failed"));
        say(QStringLiteral("failed ") + failure);
        for (const QString &id : std::as_const(expected)) {
            if (!store.annotation(id))
                return fail(QStringLiteral("state lost ") + id);
        }
        if (store.unsavedCount() == 0)
            return fail(QStringLiteral("nothing kept to write again"));
        say(QStringLiteral("kept"));

        if (full)
            QFile::remove(filler);
        else if (!remount("remount,rw"))
            return fail(QStringLiteral("cannot remount read-write"));
        if (!waitFor([&] { return store.unsavedCount() == 0 && waiting.isEmpty(); }))
            return fail(QStringLiteral("not written again"));
        say(QStringLiteral("recovered"));
    }

    UserDatabase db(path);
    if (db.open().mode != UserDatabase::Mode::Writable)
        return fail(QStringLiteral("cannot reopen"));
    if (db.integrityCheck() != QLatin1String("ok"))
        return fail(QStringLiteral("integrity ") + db.integrityCheck());
    StoreContents contents;
    QString error;
    if (!db.read(&contents, &error))
        return fail(error);
    QSet<QString> ids;
    for (const Annotation &a : contents.annotations)
        ids.insert(a.id);
    for (const QString &id : std::as_const(expected)) {
        if (!ids.contains(id))
            return fail(QStringLiteral("lost ") + id);
    }
    say(QStringLiteral("ok %1").arg(contents.annotations.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("write"))
        return writeMany(args[2], args[3], args[4].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("disk"))
        return loseDisk(args[2], args[3] == QLatin1String("full"));
    return fail(QStringLiteral("usage"));
}
