// Builds the Bible database asset from the tab-separated CUV data files.
//
//   make_bible_db <cuv-folder> <output.db> [--titles <titles.tsv>] [--books <first>-<last>]
//
// Tables: BibleID (book table), Bible (one row per verse with text; verses the
// CUV prints joined to the verse before have no text and are left out) and
// Titles (section titles, empty when no titles file is given). Rows go in in
// Bible order, so a query without an ordering clause returns Bible order.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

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
        if (++lineNumber == 1 || line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != columns)
            fail(QStringLiteral("%1:%2: expected %3 columns, found %4").arg(path).arg(lineNumber).arg(columns).arg(fields.size()));
        row(fields);
    }
}

int toInt(const QString &text, const QString &what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("%1 is not a number: %2").arg(what, text));
    return value;
}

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
    int firstBook = 1;
    int lastBook = 66;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--titles") && i + 1 < args.size()) {
            titlesPath = args.takeAt(i + 1);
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
        fail(QStringLiteral("usage: make_bible_db <cuv-folder> <output.db> [--titles <titles.tsv>] [--books <first>-<last>]"));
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

        // The chapter statements filter on book and chapter and sort by verse.
        exec(query, QStringLiteral("CREATE INDEX BibleChapter ON Bible (VolumeSN, ChapterSN, VerseSN)"));
        exec(query, QStringLiteral("CREATE INDEX TitlesChapter ON Titles (Book, Chapter, Verse)"));
        if (!db.commit())
            fail(db.lastError().text());
        exec(query, QStringLiteral("VACUUM"));
        db.close();
        std::printf("make_bible_db: %d books, %d verses, %d titles -> %s\n", books, verses, titles, qPrintable(output));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("generator"));

    QFile::remove(output);
    if (!QFile::rename(temporary, output))
        fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}
