// SPDX-License-Identifier: GPL-3.0-or-later
#include "sword/sword_text_source.h"
#include "texts/parallel_texts.h"

#include "utils/debug_log.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QString kSystemLibrary = QStringLiteral("/usr/share/sword");
const QString kWeb = QStringLiteral("engWEB2015eb");
const QString kKjv = QStringLiteral("engKJV2006eb");

// Reader book numbers.
constexpr int kPsalms = 19;
constexpr int kJohn = 43;
constexpr int kThirdJohn = 64;

QStringList g_log;
void collect(const QString &line) { g_log.append(line); }

bool write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A module of our own made by SWORD's importer: entries in imp format
// ("$$$Ps 50:3" then the text), in a versification of its choice.
bool makeModule(const QString &library, const QString &name, const QString &versification,
                const QByteArray &entries, const QByteArray &extraConf = {})
{
    const QString dataPath = QStringLiteral("modules/texts/rawtext/%1/").arg(name.toLower());
    const QString imp = library + QStringLiteral("/%1.imp").arg(name);
    if (!write(imp, entries))
        return false;
    QDir().mkpath(library + QLatin1Char('/') + dataPath);
    QProcess importer;
    importer.start(QStringLiteral("imp2vs"),
                   {imp, QStringLiteral("-v"), versification, QStringLiteral("-o"), library + QLatin1Char('/') + dataPath});
    if (!importer.waitForFinished(30000) || importer.exitCode() != 0)
        return false;
    QFile::remove(imp);
    const QByteArray conf = QByteArray("[") + name.toUtf8() + "]\nDataPath=./" + dataPath.toUtf8()
                            + "\nModDrv=RawText\nSourceType=OSIS\nEncoding=UTF-8\nLang=en\nVersification="
                            + versification.toUtf8() + "\nDescription=" + name.toUtf8() + " made by the test\n"
                            + "GlobalOptionFilter=OSISStrongs\nGlobalOptionFilter=OSISFootnotes\n"
                            + "GlobalOptionFilter=OSISHeadings\n" + extraConf;
    return write(library + QStringLiteral("/mods.d/%1.conf").arg(name.toLower()), conf);
}

// The text SWORD's exporter gives for each verse of a module with its markup
// stripped: what the reader shows, found another way.
QHash<QString, QString> exported(const QString &module, const QString &home)
{
    static QHash<QString, QHash<QString, QString>> done;
    if (done.contains(module))
        return done.value(module);
    QProcess exporter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    exporter.setProcessEnvironment(env);
    exporter.start(QStringLiteral("mod2imp"), {module, QStringLiteral("-s")});
    exporter.waitForFinished(60000);
    QHash<QString, QString> verses;
    QString key;
    for (const QByteArray &line : exporter.readAllStandardOutput().split('\n')) {
        if (line.startsWith("$$$"))
            key = QString::fromUtf8(line.mid(3));
        else if (!key.isEmpty())
            verses[key] += QString::fromUtf8(line) + QLatin1Char(' ');
    }
    for (QString &text : verses)
        text = text.simplified();
    done.insert(module, verses);
    return verses;
}

const BibleTextModule *find(const QList<BibleTextModule> &list, const QString &name)
{
    for (const BibleTextModule &module : list) {
        if (module.name == name)
            return &module;
    }
    return nullptr;
}

} // namespace

class TestSwordTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("imp2vs")).isEmpty(), "libsword-utils is needed");
        QVERIFY2(QFileInfo::exists(kSystemLibrary + QStringLiteral("/mods.d/engWEB2015eb.conf")),
                 "sword-text-web is needed");
        // SWORD reads ~/.sword: never the real one.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qunsetenv("SWORD_PATH");
        DebugLog::setSink(&collect);
    }

    void init() { g_log.clear(); }

    // Debian's modules, found by SWORD's own search (/etc/sword.conf) and in
    // the user's ~/.sword, each offered by its description.
    void listsInstalledModules()
    {
        const QString user = m_home.path() + QStringLiteral("/.sword");
        QVERIFY(makeModule(user, QStringLiteral("UserBible"), QStringLiteral("KJV"), "$$$Gen 1:1\nin the user's folder\n"));
        auto source = makeSwordTextSource();
        const QList<BibleTextModule> list = source->modules();
        const BibleTextModule *web = find(list, kWeb);
        QVERIFY(web);
        QVERIFY(web->available);
        QCOMPARE(web->description, QStringLiteral("World English Bible with Deuterocanon"));
        QCOMPARE(web->language, QStringLiteral("en"));
        QVERIFY(find(list, kKjv) && find(list, kKjv)->available);
        const BibleTextModule *own = find(list, QStringLiteral("UserBible"));
        QVERIFY(own && own->available);
        QVERIFY(QDir(user).removeRecursively());
    }

    // Every verse of a chapter is the module's own text with its markup
    // (Strong's numbers, notes, paragraph milestones) gone, one row each, in
    // the reader's counting; a verse the module's counting lacks is empty.
    void readsChaptersAsPlainText_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("osisBook");
        QTest::addColumn<int>("verses");
        QTest::addColumn<QList<int>>("empty");
        QTest::newRow("WEB Psalm 119") << kWeb << kPsalms << 119 << QStringLiteral("Psalms") << 176 << QList<int>{};
        QTest::newRow("KJV John 3, Strong's numbers") << kKjv << kJohn << 3 << QStringLiteral("John") << 36 << QList<int>{};
        // The reader counts 15 verses where the KJV counts 14.
        QTest::newRow("KJV 3 John, a verse short") << kKjv << kThirdJohn << 1 << QStringLiteral("III John") << 15 << QList<int>{15};
    }
    void readsChaptersAsPlainText()
    {
        QFETCH(QString, module);
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(QString, osisBook);
        QFETCH(int, verses);
        QFETCH(QList<int>, empty);
        auto source = makeSwordTextSource({kSystemLibrary});
        const ParallelChapter read = source->chapter(module, book, chapter);
        QVERIFY(read.available);
        QCOMPARE(read.verses.size(), verses);
        const QHash<QString, QString> expected = exported(module, m_home.path());
        QVERIFY(!expected.isEmpty());
        for (int verse = 1; verse <= verses; ++verse) {
            const QString &text = read.verses.at(verse - 1);
            if (empty.contains(verse)) {
                QVERIFY2(text.isEmpty(), qPrintable(text));
                continue;
            }
            QVERIFY2(!text.contains(QLatin1Char('<')) && !text.contains(QLatin1String("strong:")), qPrintable(text));
            QCOMPARE(text, expected.value(QStringLiteral("%1 %2:%3").arg(osisBook).arg(chapter).arg(verse)));
        }
    }

    // A module counted otherwise (Synodal: the psalms numbered as in the
    // Septuagint, the titles as verse 1) is mapped by SWORD's own table;
    // markup of a module of our own is dropped with its Strong's numbers
    // and notes.
    void mapsVersificationAndDropsMarkup()
    {
        QTemporaryDir library;
        QVERIFY(makeModule(library.path(), QStringLiteral("Mapped"), QStringLiteral("Synodal"),
                           "$$$Gen 1:1\nfirst <w lemma=\"strong:H07225\">word</w><note type=\"study\">hidden note</note> last\n"
                           "$$$Ps 50:1\nslot fifty one\n$$$Ps 50:2\nslot fifty two\n$$$Ps 50:3\nslot fifty three\n"
                           "$$$Rev 22:21\nthe end\n"));
        auto source = makeSwordTextSource({library.path()});
        const ParallelChapter genesis = source->chapter(QStringLiteral("Mapped"), 1, 1);
        QVERIFY(genesis.available);
        QCOMPARE(genesis.verses.first(), QStringLiteral("first word last"));
        QVERIFY(genesis.verses.at(1).isEmpty());
        // Our Psalm 51:1 is Synodal 50:3; Synodal's 50:1-2 (the title) has
        // no verse of ours.
        const ParallelChapter psalm = source->chapter(QStringLiteral("Mapped"), kPsalms, 51);
        QCOMPARE(psalm.verses.first(), QStringLiteral("slot fifty three"));
        QVERIFY(!psalm.verses.join(QString()).contains(QLatin1String("fifty one")));
        // And back for a search.
        const QList<ModuleSearchHit> hits = source->search(QStringLiteral("Mapped"), QStringLiteral("FIFTY three"));
        QCOMPARE(hits, (QList<ModuleSearchHit>{{QStringLiteral("Psalms"), kPsalms, 51, 1, QStringLiteral("slot fifty three")}}));
    }

    // A hidden note between two words leaves a space, not the two words
    // joined ("only bornSon"); none between Chinese characters or before
    // punctuation.
    void hiddenNotesKeepWordsApart()
    {
        QTemporaryDir library;
        QVERIFY(makeModule(library.path(), QStringLiteral("Noted"), QStringLiteral("KJV"),
                           "$$$Gen 2:1\nthe <w>wind</w></q><note type=\"study\">or: spirit</note><q><w>blows</w>\n"
                           "$$$Gen 2:2\nthe end<note type=\"study\">a note</note>.\n"
                           "$$$Gen 2:3\n天<note type=\"study\">注</note>地人\n"
                           "$$$Gen 2:4\nnine<note>a</note>9<note>b</note> <note>c</note>ten\n"));
        auto source = makeSwordTextSource({library.path()});
        const ParallelChapter noted = source->chapter(QStringLiteral("Noted"), 1, 2);
        QVERIFY(noted.available);
        QCOMPARE(noted.verses.mid(0, 4), (QStringList{QStringLiteral("the wind blows"), QStringLiteral("the end."),
                                                     QStringLiteral("天地人"), QStringLiteral("nine 9 ten")}));
        // Debian's WEB writes its notes so: no word of John 3 runs into
        // the next one (it read "bornSon" in verse 16).
        const ParallelChapter john = makeSwordTextSource({kSystemLibrary})->chapter(kWeb, kJohn, 3);
        QCOMPARE(john.verses.size(), 36);
        static const QRegularExpression joined(QStringLiteral("[a-z][A-Z]"));
        for (const QString &verse : john.verses)
            QVERIFY2(!verse.contains(joined), qPrintable(verse));
    }

    void searchesTheModule()
    {
        auto source = makeSwordTextSource({kSystemLibrary});
        const QList<ModuleSearchHit> hits = source->search(kKjv, QStringLiteral("SO LOVED THE WORLD"));
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.first().book, kJohn);
        QCOMPARE(hits.first().chapter, 3);
        QCOMPARE(hits.first().verse, 16);
        QVERIFY(!hits.first().text.contains(QLatin1Char('<')));
        QVERIFY(source->search(kKjv, QStringLiteral("   ")).isEmpty());
        QVERIFY(source->search(QStringLiteral("NoSuchModule"), QStringLiteral("God")).isEmpty());
    }

    // A module that cannot be read is listed as unavailable and reads as
    // such; a configuration file SWORD cannot use is skipped. Nothing fails
    // for the others.
    void damagedModulesAreUnavailable()
    {
        QTemporaryDir library;
        const QByteArray entries = "$$$Gen 1:1\nbeginning\n$$$Ps 23:1\nmiddle\n$$$Rev 22:21\nthe end\n";
        QVERIFY(makeModule(library.path(), QStringLiteral("Sound"), QStringLiteral("KJV"), entries));
        QVERIFY(makeModule(library.path(), QStringLiteral("Locked"), QStringLiteral("KJV"), entries, "CipherKey=\n"));
        QVERIFY(makeModule(library.path(), QStringLiteral("Missing"), QStringLiteral("KJV"), entries));
        QVERIFY(QDir(library.path() + QStringLiteral("/modules/texts/rawtext/missing")).removeRecursively());
        QVERIFY(makeModule(library.path(), QStringLiteral("Cut"), QStringLiteral("KJV"), entries));
        {
            // The New Testament's text file cut to nothing: its index still
            // points into it.
            QFile text(library.path() + QStringLiteral("/modules/texts/rawtext/cut/nt"));
            QVERIFY(text.open(QIODevice::ReadWrite));
            QVERIFY(text.resize(0));
        }
        QVERIFY(write(library.path() + QStringLiteral("/mods.d/garbage.conf"),
                      QByteArray("\xff\xfe[[[\n=\n\x01\x02ModDrv=NoSuchDriver\n[Half\nDataPath")));
        QVERIFY(write(library.path() + QStringLiteral("/mods.d/nodriver.conf"),
                      QByteArray("[NoDriver]\nDataPath=./modules/texts/rawtext/sound/\nModDrv=NoSuchDriver\n")));
        QVERIFY(write(library.path() + QStringLiteral("/locales.d/broken.conf"), QByteArray("\xff[Meta\nName=\n\x01")));

        auto source = makeSwordTextSource({library.path()});
        const QList<BibleTextModule> list = source->modules();
        QVERIFY(find(list, QStringLiteral("Sound")) && find(list, QStringLiteral("Sound"))->available);
        for (const QString &name : {QStringLiteral("Locked"), QStringLiteral("Missing"), QStringLiteral("Cut")}) {
            const BibleTextModule *module = find(list, name);
            QVERIFY2(module, qPrintable(name));
            QVERIFY2(!module->available, qPrintable(name));
            QVERIFY(!module->problem.isEmpty());
            QVERIFY(!source->chapter(name, 1, 1).available);
            QVERIFY(source->search(name, QStringLiteral("the")).isEmpty());
        }
        const QString problems = source->takeProblems().join(QLatin1Char('\n'));
        for (const QString &name : {QStringLiteral("Locked"), QStringLiteral("Missing"), QStringLiteral("Cut")})
            QVERIFY2(problems.contains(QStringLiteral("module %1 skipped").arg(name)), qPrintable(problems));
        QVERIFY(!find(list, QStringLiteral("NoDriver")) || !find(list, QStringLiteral("NoDriver"))->available);
        QCOMPARE(source->chapter(QStringLiteral("Sound"), kPsalms, 23).verses.first(), QStringLiteral("middle"));
        QVERIFY(!source->chapter(QStringLiteral("NoSuchModule"), 1, 1).available);
        // Out of range asks read as empty chapters, not as failures.
        QVERIFY(source->chapter(QStringLiteral("Sound"), 67, 1).verses.isEmpty());
        QVERIFY(source->chapter(QStringLiteral("Sound"), kPsalms, 151).verses.isEmpty());
    }

    // The program's way: the module file loaded on the first call, every
    // call on one worker thread, never the caller's; problems reach the
    // debug log.
    void loadsTheLibraryOnFirstUse()
    {
        QTemporaryDir library;
        QVERIFY(makeModule(library.path(), QStringLiteral("Sound"), QStringLiteral("KJV"), "$$$Gen 1:1\nbeginning\n"));
        QVERIFY(makeModule(library.path(), QStringLiteral("Locked"), QStringLiteral("KJV"), "$$$Gen 1:1\nx\n", "CipherKey=\n"));
        QThread *caller = QThread::currentThread();
        QThread *ranOn = nullptr;
        int made = 0;
        ParallelTexts::SourceMaker load = ParallelTexts::swordLibrary({library.path()});
        {
            ParallelTexts texts([&]() {
                ++made;
                ranOn = QThread::currentThread();
                return load();
            });
            QCOMPARE(made, 0);
            QFuture<QList<BibleTextModule>> modules = texts.modules();
            QFuture<ParallelChapter> chapter = texts.chapter(QStringLiteral("Sound"), 1, 1);
            QCOMPARE(modules.result().size(), 2);
            QCOMPARE(chapter.result().verses.first(), QStringLiteral("beginning"));
            QCOMPARE(texts.chapter(QStringLiteral("Sound"), 1, 1).result().verses.first(), QStringLiteral("beginning"));
            QCOMPARE(made, 1);
            QVERIFY(ranOn && ranOn != caller);
            QVERIFY(g_log.contains(QStringLiteral("SWORD: module Locked skipped: locked (no unlock key)")));
        }
        // No library: nothing offered, nothing fails.
        ParallelTexts none([] { return std::unique_ptr<BibleTextSource>(); });
        QVERIFY(none.modules().result().isEmpty());
        QVERIFY(!none.chapter(kWeb, 1, 1).result().available);
        QVERIFY(none.search(kWeb, QStringLiteral("God")).result().isEmpty());
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestSwordTexts)
#include "tst_sword_texts.moc"
