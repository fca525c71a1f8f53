// SPDX-License-Identifier: GPL-3.0-or-later
#include "sword/sword_text_source.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <listkey.h>
#include <markupfiltmgr.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include <regex.h>

#include <mutex>

namespace {

using sword::VersificationMgr;

// SWORD writes what it rejects (a configuration or locale file it cannot
// read, a module it cannot open) to its system log, by default on standard
// error. The log is one object for the whole process; it collects the lines
// for the sources to hand out instead.
class ProblemLog : public sword::SWLog
{
public:
    ProblemLog() { setLogLevel(LOG_WARN); }

    void logMessage(const char *message, int) const override
    {
        const QString line = QString::fromUtf8(message).trimmed();
        if (line.isEmpty())
            return;
        QMutexLocker lock(&m_mutex);
        m_lines.append(line);
    }

    QStringList take()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_lines, {});
    }

    static ProblemLog &instance()
    {
        // Never deleted: SWORD holds the pointer until the process ends.
        static ProblemLog *log = [] {
            auto *created = new ProblemLog;
            sword::SWLog::setSystemLog(created);
            return created;
        }();
        return *log;
    }

private:
    mutable QMutex m_mutex;
    mutable QStringList m_lines;
};

// The reader's counting of books, chapters and verses.
constexpr const char *kReaderVersification = "NRSV";

QString plain(const char *rendered)
{
    // Poetry keeps its line breaks in the module; one row of text here.
    return QString::fromUtf8(rendered).simplified();
}

// Where a note stands between two words with no space on either side
// ("wind</q><note>…</note><q>blows", as the WEB has it in some 280 verses,
// John 3:16 among them), hiding the note joins the words: a space goes in
// front of it. Not between Chinese or Japanese characters, which are
// written without spaces, nor before punctuation.
QByteArray spacedNotes(const char *raw)
{
    const QByteArray entry(raw);
    if (!entry.contains("<note") || !entry.isValidUtf8())
        return entry; // (a Latin-1 module's entry stays as it is)
    const auto wordCharacter = [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x2E80; };
    QString text = QString::fromUtf8(entry);
    qsizetype from = 0;
    while ((from = text.indexOf(QLatin1String("<note"), from)) >= 0) {
        const qsizetype close = text.indexOf(QLatin1String("</note>"), from);
        if (close < 0)
            break;
        const qsizetype after = close + 7;
        // The characters on either side, past the tags around the note.
        qsizetype before = from;
        while (before > 0 && text.at(before - 1) == QLatin1Char('>')) {
            const qsizetype tag = text.lastIndexOf(QLatin1Char('<'), before - 1);
            if (tag < 0)
                break;
            before = tag;
        }
        qsizetype next = after;
        while (next < text.size() && text.at(next) == QLatin1Char('<')
               && !QStringView(text).mid(next).startsWith(QLatin1String("<note"))) {
            const qsizetype tagEnd = text.indexOf(QLatin1Char('>'), next);
            if (tagEnd < 0)
                break;
            next = tagEnd + 1;
        }
        if (before > 0 && next < text.size() && wordCharacter(text.at(before - 1)) && wordCharacter(text.at(next))) {
            text.insert(from, QLatin1Char(' '));
            from = after + 1;
        } else {
            from = after;
        }
    }
    return text.toUtf8();
}

// The entry without its titles (<title>…</title>), which the reader's
// options hide.
QByteArray withoutTitles(QByteArray entry)
{
    qsizetype from = 0;
    while ((from = entry.indexOf("<title", from)) >= 0) {
        const qsizetype tagEnd = entry.indexOf('>', from);
        if (tagEnd < 0)
            break;
        qsizetype end = tagEnd + 1;
        if (entry.at(tagEnd - 1) != '/') {
            const qsizetype close = entry.indexOf("</title>", tagEnd);
            end = close < 0 ? entry.size() : close + 8;
        }
        entry.remove(from, end - from);
    }
    return entry;
}

// The module's entry at its key as plain text.
QString entryText(sword::SWModule *module)
{
    const QByteArray raw(module->getRawEntry());
    const QByteArray spaced = spacedNotes(raw.constData());
    if (spaced.size() == raw.size())
        return plain(module->renderText().c_str());
    // Rendered from a buffer, SWORD keeps the headings that it hides when it
    // renders the entry itself (it drops them while it collects the entry's
    // attributes, which it does not for a buffer): they go first.
    return plain(module->renderText(withoutTitles(spaced).constData()).c_str());
}

class SwordTextSource final : public BibleTextSource
{
public:
    explicit SwordTextSource(const QStringList &paths)
    {
        ProblemLog::instance();
        // The manager owns its filter manager. Plain output: markup becomes
        // text, and the options below hide what is not the text itself.
        auto *filters = new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8);
        if (paths.isEmpty()) {
            m_mgr = std::make_unique<sword::SWMgr>(filters);
        } else {
            m_mgr = std::make_unique<sword::SWMgr>(QDir(paths.first()).absolutePath().toUtf8().constData(),
                                                   true, filters, false, false);
            for (qsizetype i = 1; i < paths.size(); ++i)
                m_mgr->augmentModules(QDir(paths.at(i)).absolutePath().toUtf8().constData());
        }
        for (const char *option : {"Strong's Numbers", "Morphological Tags", "Footnotes", "Cross-references",
                                   "Headings", "Words of Christ in Red", "Lemmas", "Glosses",
                                   "Morpheme Segmentation", "Transliterated Forms", "Hebrew Cantillation"}) {
            m_mgr->setGlobalOption(option, "Off");
        }
        m_mgr->setGlobalOption("Textual Variants", "Primary Reading");
        m_reader = VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(kReaderVersification);
    }

    QList<BibleTextModule> modules() override
    {
        QList<BibleTextModule> list;
        for (const auto &entry : m_mgr->getModules()) {
            sword::SWModule *module = entry.second;
            if (QString::fromUtf8(module->getType()) != QLatin1String(sword::SWMgr::MODTYPE_BIBLES))
                continue;
            BibleTextModule item;
            item.name = QString::fromUtf8(module->getName());
            item.description = QString::fromUtf8(module->getDescription()).simplified();
            if (item.description.isEmpty())
                item.description = item.name;
            item.language = QString::fromUtf8(module->getLanguage());
            item.problem = problemOf(module);
            item.available = item.problem.isEmpty();
            list.append(item);
        }
        std::sort(list.begin(), list.end(), [](const BibleTextModule &a, const BibleTextModule &b) {
            return a.description.localeAwareCompare(b.description) < 0;
        });
        return list;
    }

    ParallelChapter chapter(const QString &name, int book, int chapter) override
    {
        ParallelChapter result;
        result.module = name;
        result.book = book;
        result.chapter = chapter;
        sword::SWModule *module = readable(name);
        if (!module || !m_reader)
            return result;
        result.available = true;
        const VersificationMgr::Book *readerBook = book >= 1 && book <= m_reader->getBookCount()
                                                       ? m_reader->getBook(book - 1) : nullptr;
        if (!readerBook || chapter < 1 || chapter > readerBook->getChapterMax())
            return result;
        result.bookName = QString::fromUtf8(readerBook->getLongName());

        std::unique_ptr<sword::SWKey> ownKey(module->createKey());
        auto *key = dynamic_cast<sword::VerseKey *>(ownKey.get());
        if (!key)
            return result;
        key->setAutoNormalize(false);
        key->setIntros(true);
        const VersificationMgr::System *system = systemOf(*key);
        // Where two verses of ours meet one of the module (verses joined or
        // split differently), its text stands once, at the first of them.
        QSet<long> shown;
        const int verseCount = readerBook->getVerseMax(chapter);
        for (int verse = 1; verse <= verseCount; ++verse) {
            QStringList parts;
            for (const Place &place : counterparts(readerBook->getOSISName(), chapter, verse, system)) {
                key->setBookName(place.book);
                key->setChapter(place.chapter);
                key->setVerse(place.verse);
                if (key->popError() || shown.contains(key->getIndex()))
                    continue;
                shown.insert(key->getIndex());
                module->setKey(*key);
                const QString text = entryText(module);
                if (!text.isEmpty())
                    parts.append(text);
            }
            result.verses.append(parts.join(QLatin1Char(' ')));
        }
        return result;
    }

    QList<ModuleSearchHit> search(const QString &name, const QString &phrase) override
    {
        QList<ModuleSearchHit> hits;
        sword::SWModule *module = readable(name);
        const QByteArray needle = phrase.simplified().toUtf8();
        if (!module || !m_reader || needle.isEmpty())
            return hits;
        std::unique_ptr<sword::SWKey> probe(module->createKey());
        auto *moduleKey = dynamic_cast<sword::VerseKey *>(probe.get());
        if (!moduleKey)
            return hits;
        const VersificationMgr::System *system = systemOf(*moduleKey);
        // The module's result list is its own and is reused by the next
        // search: copy what it holds first.
        sword::ListKey found = module->search(needle.constData(), -1, REG_ICASE);
        for (found.setPosition(sword::TOP); !found.popError(); found.increment()) {
            const auto *at = dynamic_cast<const sword::VerseKey *>(found.getElement());
            if (!at)
                continue;
            const char *bookName = at->getOSISBookName();
            int chapter = at->getChapter();
            int verse = at->getVerse();
            int verseEnd = verse;
            if (system && system != m_reader)
                system->translateVerse(m_reader, &bookName, &chapter, &verse, &verseEnd);
            // Counted from 1, as the reader counts its books.
            const int book = m_reader->getBookNumberByOSISName(bookName);
            if (book < 1 || verse < 1)
                continue; // a book the reader's text does not have
            module->setKey(*at);
            hits.append({QString::fromUtf8(m_reader->getBook(book - 1)->getLongName()), book, chapter, verse,
                         entryText(module)});
        }
        return hits;
    }

    QStringList takeProblems() override
    {
        return std::exchange(m_newProblems, {}) + ProblemLog::instance().take();
    }

private:
    struct Place
    {
        const char *book;
        int chapter;
        int verse;
    };

    const VersificationMgr::System *systemOf(const sword::VerseKey &key) const
    {
        const VersificationMgr::System *system
            = VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(key.getVersificationSystem());
        return system ? system : m_reader;
    }

    // The verses of the module's counting that one verse of ours maps to by
    // SWORD's own mapping; none when the module's counting has no such verse.
    QList<Place> counterparts(const char *book, int chapter, int verse,
                              const VersificationMgr::System *system) const
    {
        int verseEnd = verse;
        if (system != m_reader)
            m_reader->translateVerse(system, &book, &chapter, &verse, &verseEnd);
        verseEnd = std::max(verse, verseEnd);
        QList<Place> places;
        // Book numbers by name count from 1, books by number from 0.
        const int number = system->getBookNumberByOSISName(book);
        const VersificationMgr::Book *target = number >= 1 ? system->getBook(number - 1) : nullptr;
        if (!target || chapter < 1 || chapter > target->getChapterMax())
            return places;
        const int last = std::min(verseEnd, target->getVerseMax(chapter));
        for (int v = std::max(verse, 1); v <= last; ++v)
            places.append({book, chapter, v});
        return places;
    }

    sword::SWModule *readable(const QString &name)
    {
        sword::SWModule *module = m_mgr->getModule(name.toUtf8().constData());
        if (!module)
            return nullptr;
        auto known = m_problems.constFind(name);
        if (known == m_problems.cend())
            known = m_problems.insert(name, problemOf(module));
        return known->isEmpty() ? module : nullptr;
    }

    // Why a module cannot be read, or empty. A module whose data folder is
    // gone, that is locked without its key, or whose files are cut short
    // (its first or last verse does not read) is not offered for reading.
    QString problemOf(sword::SWModule *module)
    {
        const QString name = QString::fromUtf8(module->getName());
        auto known = m_problems.constFind(name);
        if (known != m_problems.cend())
            return *known;
        QString problem;
        const char *cipher = module->getConfigEntry("CipherKey");
        const char *dataPath = module->getConfigEntry("AbsoluteDataPath");
        if (cipher && !*cipher)
            problem = QStringLiteral("locked (no unlock key)");
        else if (!dataPath || !QFileInfo(QString::fromUtf8(dataPath)).isDir())
            problem = QStringLiteral("its data folder is missing");
        else if (!reads(module, sword::TOP) || !reads(module, sword::BOTTOM))
            problem = QStringLiteral("its data cannot be read");
        m_problems.insert(name, problem);
        if (!problem.isEmpty())
            m_newProblems.append(QStringLiteral("module %1 skipped: %2").arg(name, problem));
        return problem;
    }

    // The first (or last) verse the module has text for reads as text. A
    // data file cut short fails here: the index still points into it.
    static bool reads(sword::SWModule *module, sword::SW_POSITION end)
    {
        module->setSkipConsecutiveLinks(true);
        module->setPosition(end);
        while (!module->popError()) {
            if (module->hasEntry(module->getKey()))
                return !entryText(module).isEmpty();
            if (end == sword::TOP)
                module->increment();
            else
                module->decrement();
        }
        return false;
    }

    std::unique_ptr<sword::SWMgr> m_mgr;
    const VersificationMgr::System *m_reader = nullptr;
    QHash<QString, QString> m_problems;
    QStringList m_newProblems;
};

} // namespace

std::unique_ptr<BibleTextSource> makeSwordTextSource(const QStringList &paths)
{
    return std::make_unique<SwordTextSource>(paths);
}

BibleTextSource *pelmora_make_sword_text_source(const QStringList *paths)
{
    return makeSwordTextSource(paths ? *paths : QStringList()).release();
}
