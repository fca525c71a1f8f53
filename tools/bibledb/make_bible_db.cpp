// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the Bible database asset from the tab-separated CUV data files.
//
//   make_bible_db <data-folder> <output.db> [--titles <titles.tsv>] [--spans <name_spans.tsv>]
//                 [--strongs <names_strongs.tsv> [--strongs-spans <name_spans.tsv>]] [--books <first>-<last>]
//
// The data folder holds books.tsv and verses.tsv of one script of the text
// (simplified or traditional: the tables are the same). Tables: BibleID (book
// table), Bible (one row per verse with text; verses the CUV prints joined to
// the verse before have no text and are left out), Titles (section titles,
// empty when no titles file is given) and NameSpans (where the verse text
// names a person or a place, with the name, empty when no spans file is given)
// and NameStrongs (the Strong's numbers behind each name, from the evidence
// of the name lists; when that file names the names in the other script,
// --strongs-spans gives that script's spans, and a name is carried over
// where both spans files mark the same characters). Rows go in in Bible
// order, so a query without an ordering clause returns Bible order.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

// Ends the program at once with status 1. The final output is replaced only at the very end of
// main, so a failure during the build leaves an existing database as it was. Being noreturn, it
// lets callers use the checked value straight afterwards.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "make_bible_db: %s\n", qPrintable(message));
    std::exit(1);
}

// Calls row(fields) for every data line of a TSV file with a header row.
void readTsv(const QString &path, int columns, const std::function<void(const QStringList &)> &row)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The header and blank lines are counted before they are skipped, so the number in an
        // error message matches the line in an editor.
        if (++lineNumber == 1 || line.isEmpty())
            continue;
        // split() keeps empty parts, so a row whose last field is empty still has its full number
        // of columns. The verse reader depends on this for verses without text.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != columns)
            fail(QStringLiteral("%1:%2: expected %3 columns, found %4").arg(path).arg(lineNumber).arg(columns).arg(fields.size()));
        row(fields);
    }
}

QString spanKey(int book, int chapter, int verse, int start, int length)
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(book).arg(chapter).arg(verse).arg(start).arg(length);
}

// Stops the build on text that is not a whole number, where a plain toInt() would quietly give 0.
// The second argument names the column or option in the message.
int toInt(const QString &text, const QString &what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("%1 is not a number: %2").arg(what, text));
    return value;
}

// For statements without bound values; the failing SQL is added to the message. The prepared
// inserts check their own exec() instead.
void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        fail(query.lastError().text() + QStringLiteral(" in: ") + sql);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString titlesPath;
    QString spansPath;
    QString strongsPath;
    QString strongsSpansPath;
    int firstBook = 1;
    int lastBook = 66;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--titles") && i + 1 < args.size()) {
            titlesPath = args.takeAt(i + 1);
            args.removeAt(i--);
        } else if (args[i] == QLatin1String("--spans") && i + 1 < args.size()) {
            spansPath = args.takeAt(i + 1);
            args.removeAt(i--);
        } else if (args[i] == QLatin1String("--strongs") && i + 1 < args.size()) {
            strongsPath = args.takeAt(i + 1);
            args.removeAt(i--);
        } else if (args[i] == QLatin1String("--strongs-spans") && i + 1 < args.size()) {
            strongsSpansPath = args.takeAt(i + 1);
            args.removeAt(i--);
        } else if (args[i] == QLatin1String("--books") && i + 1 < args.size()) {
            const QStringList range = args.takeAt(i + 1).split(QLatin1Char('-'));
            args.removeAt(i--);
            if (range.size() != 2)
                fail(QStringLiteral("--books takes <first>-<last>"));
            firstBook = toInt(range[0], QStringLiteral("--books"));
            lastBook = toInt(range[1], QStringLiteral("--books"));
        }
    }
    if (args.size() != 2)
        fail(QStringLiteral("usage: make_bible_db <data-folder> <output.db> [--titles <titles.tsv>] "
                           "[--spans <name_spans.tsv>] [--strongs <names_strongs.tsv> [--strongs-spans <name_spans.tsv>]] "
                           "[--books <first>-<last>]"));
    const QString cuv = args[0];
    const QString output = args[1];
    const QString temporary = output + QStringLiteral(".part");
    QFile::remove(temporary);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("generator"));
        db.setDatabaseName(temporary);
        if (!db.open())
            fail(db.lastError().text());
        QSqlQuery query(db);
        exec(query, QStringLiteral("PRAGMA journal_mode=OFF"));
        exec(query, QStringLiteral("PRAGMA page_size=4096"));
        db.transaction();
        exec(query, QStringLiteral("CREATE TABLE BibleID (SN INTEGER PRIMARY KEY, ShortName TEXT NOT NULL, FullName TEXT NOT NULL, ChapterNumber INTEGER NOT NULL)"));
        exec(query, QStringLiteral("CREATE TABLE Bible (ID INTEGER PRIMARY KEY, VolumeSN INTEGER NOT NULL, ChapterSN INTEGER NOT NULL, VerseSN INTEGER NOT NULL, Lection TEXT NOT NULL)"));
        exec(query, QStringLiteral("CREATE TABLE Titles (ID INTEGER PRIMARY KEY, Book INTEGER NOT NULL, Chapter INTEGER NOT NULL, Verse INTEGER NOT NULL, Scripture TEXT NOT NULL)"));
        // Start and Length count UTF-16 code units of Lection; Kind is 1 for a
        // person, 2 for a place.
        exec(query, QStringLiteral("CREATE TABLE NameSpans (ID INTEGER PRIMARY KEY, Book INTEGER NOT NULL, Chapter INTEGER NOT NULL, Verse INTEGER NOT NULL, Start INTEGER NOT NULL, Length INTEGER NOT NULL, Kind INTEGER NOT NULL, Name TEXT NOT NULL)"));

        int books = 0;
        QSqlQuery insertBook(db);
        insertBook.prepare(QStringLiteral("INSERT INTO BibleID (SN, ShortName, FullName, ChapterNumber) VALUES (?, ?, ?, ?)"));
        readTsv(cuv + QStringLiteral("/books.tsv"), 4, [&](const QStringList &f) {
            const int book = toInt(f[0], QStringLiteral("book"));
            if (book < firstBook || book > lastBook)
                return;
            insertBook.addBindValue(book - firstBook + 1);
            insertBook.addBindValue(f[1]);
            insertBook.addBindValue(f[2]);
            insertBook.addBindValue(toInt(f[3], QStringLiteral("chapters")));
            if (!insertBook.exec())
                fail(insertBook.lastError().text());
            ++books;
        });

        int verses = 0;
        QSqlQuery insertVerse(db);
        insertVerse.prepare(QStringLiteral("INSERT INTO Bible (VolumeSN, ChapterSN, VerseSN, Lection) VALUES (?, ?, ?, ?)"));
        readTsv(cuv + QStringLiteral("/verses.tsv"), 4, [&](const QStringList &f) {
            const int book = toInt(f[0], QStringLiteral("book"));
            if (book < firstBook || book > lastBook || f[3].isEmpty())
                return; // empty rows: verses printed joined to the verse before
            insertVerse.addBindValue(book - firstBook + 1);
            insertVerse.addBindValue(toInt(f[1], QStringLiteral("chapter")));
            insertVerse.addBindValue(toInt(f[2], QStringLiteral("verse")));
            insertVerse.addBindValue(f[3]);
            if (!insertVerse.exec())
                fail(insertVerse.lastError().text());
            ++verses;
        });

        int titles = 0;
        if (!titlesPath.isEmpty()) {
            QSqlQuery insertTitle(db);
            insertTitle.prepare(QStringLiteral("INSERT INTO Titles (Book, Chapter, Verse, Scripture) VALUES (?, ?, ?, ?)"));
            readTsv(titlesPath, 4, [&](const QStringList &f) {
                const int book = toInt(f[0], QStringLiteral("book"));
                if (book < firstBook || book > lastBook)
                    return;
                insertTitle.addBindValue(book - firstBook + 1);
                insertTitle.addBindValue(toInt(f[1], QStringLiteral("chapter")));
                insertTitle.addBindValue(toInt(f[2], QStringLiteral("verse")));
                insertTitle.addBindValue(f[3]);
                if (!insertTitle.exec())
                    fail(insertTitle.lastError().text());
                ++titles;
            });
        }

        int spans = 0;
        QHash<QString, QString> spanNames; // where a name stands -> the name
        if (!spansPath.isEmpty()) {
            // The spans must fit the verse text they mark: a spans file of
            // another edition or script would underline the wrong characters.
            QHash<quint64, int> verseLength;
            QSqlQuery lengths(db);
            exec(lengths, QStringLiteral("SELECT VolumeSN, ChapterSN, VerseSN, length(Lection) FROM Bible"));
            while (lengths.next())
                verseLength.insert(lengths.value(0).toULongLong() << 32 | lengths.value(1).toULongLong() << 16
                                       | lengths.value(2).toULongLong(),
                                   lengths.value(3).toInt());
            QSqlQuery insertSpan(db);
            insertSpan.prepare(QStringLiteral("INSERT INTO NameSpans (Book, Chapter, Verse, Start, Length, Kind, Name) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            readTsv(spansPath, 8, [&](const QStringList &f) {
                const int book = toInt(f[0], QStringLiteral("book"));
                if (book < firstBook || book > lastBook)
                    return;
                const int volume = book - firstBook + 1;
                const int chapter = toInt(f[1], QStringLiteral("chapter"));
                const int verse = toInt(f[2], QStringLiteral("verse"));
                const int start = toInt(f[3], QStringLiteral("start"));
                const int length = toInt(f[4], QStringLiteral("length"));
                const int kind = f[5] == QLatin1String("person") ? 1 : f[5] == QLatin1String("place") ? 2 : 0;
                if (kind == 0)
                    fail(QStringLiteral("unknown name kind: ") + f[5]);
                const int textLength = verseLength.value(quint64(volume) << 32 | quint64(chapter) << 16 | quint64(verse), -1);
                if (start < 0 || length < 1 || start + length > textLength)
                    fail(QStringLiteral("name span %1 %2:%3 at %4+%5 lies outside the verse text")
                             .arg(book).arg(chapter).arg(verse).arg(start).arg(length));
                insertSpan.addBindValue(volume);
                insertSpan.addBindValue(chapter);
                insertSpan.addBindValue(verse);
                insertSpan.addBindValue(start);
                insertSpan.addBindValue(length);
                insertSpan.addBindValue(kind);
                insertSpan.addBindValue(f[6]);
                spanNames.insert(spanKey(book, chapter, verse, start, length), f[6]);
                if (!insertSpan.exec())
                    fail(insertSpan.lastError().text());
                ++spans;
            });
        }

        int strongs = 0;
        exec(query, QStringLiteral("CREATE TABLE NameStrongs (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL, Kind INTEGER NOT NULL, Strong TEXT NOT NULL)"));
        if (!strongsPath.isEmpty()) {
            // The names of the strongs file, in this text's script.
            QHash<QString, QSet<QString>> named;
            if (!strongsSpansPath.isEmpty()) {
                readTsv(strongsSpansPath, 8, [&](const QStringList &f) {
                    const QString own = spanNames.value(spanKey(toInt(f[0], QStringLiteral("book")), toInt(f[1], QStringLiteral("chapter")),
                                                                toInt(f[2], QStringLiteral("verse")), toInt(f[3], QStringLiteral("start")),
                                                                toInt(f[4], QStringLiteral("length"))));
                    if (!own.isEmpty())
                        named[f[6]].insert(own);
                });
            }
            QSqlQuery insertStrong(db);
            insertStrong.prepare(QStringLiteral("INSERT INTO NameStrongs (Name, Kind, Strong) VALUES (?, ?, ?)"));
            QSet<QString> seen;
            readTsv(strongsPath, 5, [&](const QStringList &f) {
                const int kind = f[1] == QLatin1String("person") ? 1 : f[1] == QLatin1String("place") ? 2 : 0;
                if (kind == 0 || f[2].isEmpty())
                    return;
                const QSet<QString> names = strongsSpansPath.isEmpty() ? QSet<QString>{f[0]} : named.value(f[0]);
                for (const QString &name : names) {
                    if (seen.contains(name + QLatin1Char('\t') + f[2]))
                        continue;
                    seen.insert(name + QLatin1Char('\t') + f[2]);
                    insertStrong.addBindValue(name);
                    insertStrong.addBindValue(kind);
                    insertStrong.addBindValue(f[2]);
                    if (!insertStrong.exec())
                        fail(insertStrong.lastError().text());
                    ++strongs;
                }
            });
        }

        // The chapter statements filter on book and chapter and sort by verse.
        exec(query, QStringLiteral("CREATE INDEX BibleChapter ON Bible (VolumeSN, ChapterSN, VerseSN)"));
        exec(query, QStringLiteral("CREATE INDEX TitlesChapter ON Titles (Book, Chapter, Verse)"));
        exec(query, QStringLiteral("CREATE INDEX NameSpansChapter ON NameSpans (Book, Chapter, Verse, Start)"));
        // The name card and the tooltips ask by name.
        exec(query, QStringLiteral("CREATE INDEX NameSpansName ON NameSpans (Name, Book, Chapter, Verse)"));
        exec(query, QStringLiteral("CREATE INDEX NameStrongsName ON NameStrongs (Name)"));
        if (!db.commit())
            fail(db.lastError().text());
        exec(query, QStringLiteral("VACUUM"));
        db.close();
        std::printf("make_bible_db: %d books, %d verses, %d titles, %d name spans, %d Strong's numbers -> %s\n", books,
                    verses, titles, spans, strongs, qPrintable(output));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("generator"));

    QFile::remove(output);
    if (!QFile::rename(temporary, output))
        fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}
