// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/parallel_column.h"

#include "bible/bible_database.h"
#include "bible/reader_preferences.h"
#include "bible/verse_selection.h"
#include "texts/parallel_texts.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"

#include <QPointer>

#include <algorithm>

#include <qcoro/qcorofuture.h>

namespace {

// Keeps the choice of a second text, loads its chapter to stand beside the reader's, and weaves
// its verses into copied text. load() drops repeated requests and starts loadNow(), which waits
// for read() and publishes the result in m_loaded with chapterLoaded(). read() brings the other
// script and a module into one shape, with verse n at index n - 1. The coroutines may resume after
// the column is gone or a newer load has begun, so they check a guarded pointer, and loadNow()
// also m_generation.
const QString kModulePrefix = QStringLiteral("module:");

} // namespace

// The counterpart of fromStored(): a module abc is stored as "module:abc", the other script as
// "script", and no choice as an empty string. Changing these forms would lose the choices readers
// have stored.
QString ParallelChoice::storedValue() const
{
    switch (kind) {
    case Kind::OtherScript:
        return QStringLiteral("script");
    case Kind::Module:
        return kModulePrefix + module;
    case Kind::None:
        break;
    }
    return QString();
}

ParallelChoice ParallelChoice::fromStored(const QVariant &stored)
{
    const QString value = stored.toString();
    if (value == QLatin1String("script"))
        return {Kind::OtherScript, {}};
    // The prefix alone, with no name after it, counts as no choice, as does any value not known
    // here.
    if (value.startsWith(kModulePrefix) && value.size() > kModulePrefix.size())
        return {Kind::Module, value.mid(kModulePrefix.size())};
    return {};
}

ParallelColumn::ParallelColumn(QObject *parent)
    : QObject(parent)
{
}

ParallelColumn::ParallelColumn(std::unique_ptr<ParallelTexts> texts, QObject *parent)
    : QObject(parent)
    , m_texts(std::move(texts))
{
}

ParallelColumn::~ParallelColumn() = default;

// Made on first use unless the constructor was given one, so a reader who never turns to a module
// doesn't pay for it.
ParallelTexts &ParallelColumn::texts()
{
    if (!m_texts)
        m_texts = std::make_unique<ParallelTexts>();
    return *m_texts;
}

// Sets the fields without a signal, unlike the setters.
void ParallelColumn::readStoredChoice()
{
    const PreferenceStore &store = PreferenceStore::instance();
    m_choice = ParallelChoice::fromStored(store.value(ReaderPreferences::kParallelText));
    bool ok = false;
    const int step = store.value(ReaderPreferences::kParallelSizeStep).toInt(&ok);
    // A missing or unreadable step becomes 0; a number out of range is drawn to the nearest limit.
    m_sizeStep = ok ? std::clamp(step, kMinimumSizeStep, kMaximumSizeStep) : 0;
}

void ParallelColumn::setSizeStep(int step)
{
    step = std::clamp(step, kMinimumSizeStep, kMaximumSizeStep);
    // The clamped step is stored even if it equals the current one; only a real change is
    // signalled.
    PreferenceStore::instance().setValue(ReaderPreferences::kParallelSizeStep, step);
    if (step == m_sizeStep)
        return;
    m_sizeStep = step;
    Q_EMIT sizeStepChanged();
}

void ParallelColumn::setChoice(const ParallelChoice &choice)
{
    PreferenceStore::instance().setValue(ReaderPreferences::kParallelText, choice.storedValue());
    if (choice == m_choice)
        return;
    m_choice = choice;
    // Forgets the last request, so that after switching away and back the next load() reads again
    // instead of taking the chapter as already asked for. No load starts from here.
    m_asked.reset();
    Q_EMIT choiceChanged();
}

// The list is also kept in m_modules, which moduleDescription() and read() look into without
// waiting.
QFuture<QList<BibleTextModule>> ParallelColumn::modules()
{
    QFuture<QList<BibleTextModule>> listed = texts().modules();
    Async::onFinished(listed, this, [this](const QList<BibleTextModule> &list) { m_modules = list; });
    return listed;
}

QCoro::Task<QList<ModuleSearchHit>> ParallelColumn::search(QString phrase)
{
    if (m_choice.kind != ParallelChoice::Kind::Module)
        co_return QList<ModuleSearchHit>();
    QPointer<ParallelColumn> self(this);
    // The hits are shown under the module's description.
    if (m_modules.isEmpty())
        co_await modules();
    // The column may have been destroyed during the wait; its members can't be touched then.
    if (!self)
        co_return QList<ModuleSearchHit>();
    co_return co_await texts().search(m_choice.module, phrase);
}

// Falls back to the module's name while the list hasn't come or doesn't hold it.
QString ParallelColumn::moduleDescription() const
{
    for (const BibleTextModule &module : m_modules) {
        if (module.name == m_choice.module)
            return module.description;
    }
    return m_choice.module;
}

void ParallelColumn::load(qint64 volume, qint64 chapter, Script shown)
{
    // Asked for as the reader starts the chapter's own load, and again once
    // its rows show: the second ask finds the first running or done.
    const Asked asked{m_choice, volume, chapter, shown};
    if (m_asked && *m_asked == asked)
        return;
    // Noted before the load begins, so a second ask while it runs is also recognised. The raised
    // generation makes any load still under way out of date.
    m_asked = asked;
    Async::detach(loadNow(++m_generation, m_choice, volume, chapter, shown));
}

// Leaves m_loaded alone, so withSecondText() can read other chapters through it without changing
// the one shown. After a failed read of the other script the result has its place but no verses.
QCoro::Task<ParallelColumn::SecondChapter> ParallelColumn::read(ParallelChoice choice, qint64 volume, qint64 chapter,
                                                               Script shown)
{
    QPointer<ParallelColumn> self(this);
    SecondChapter second;
    second.choice = choice;
    second.shown = shown;
    second.volume = volume;
    second.chapter = chapter;
    if (choice.kind == ParallelChoice::Kind::OtherScript) {
        // The other script's shipped text, read where it lies: only second.
        const Script other = ScriptChoice::other(shown);
        QList<BibleDatabase::Statement> statements;
        // Their order matters: result 0 is read below as the verses, result 1 as the books.
        statements.append(BibleDatabase::Statement{BibleDatabase::verseSql(volume, chapter), QVariantList()});
        statements.append(BibleDatabase::Statement{BibleDatabase::bookListSql(), QVariantList()});
        const BibleDatabase::Outcome outcome
            = co_await BibleDatabase::run(BibleDatabase::fileInUse(BibleDatabase::assetPath(other)), statements);
        if (!outcome.openError.isEmpty() || outcome.results.size() < 2) {
            DebugLog::line(QStringLiteral("parallel text: ") + outcome.openError);
        } else {
            for (const OrderedMap &row : outcome.results.at(0).rows) {
                const qint64 verse = row.value(QStringLiteral("VerseSN")).toLongLong();
                // The padding below grows the list up to the verse's number, so a stray huge
                // number must not reach it.
                if (verse < 1 || verse > 500)
                    continue;
                // Fills gaps with empty texts: if verse 3 follows verse 1, index 1 stays empty and
                // verse 3 lands at index 2.
                while (second.verses.size() < verse)
                    second.verses.append(QString());
                second.verses[verse - 1] = row.value(QStringLiteral("Lection")).toString();
            }
            const RowList &books = outcome.results.at(1).rows;
            // Books are found by position: volume 1 is the first row.
            if (volume >= 1 && volume <= books.size())
                second.bookName = books.at(volume - 1).value(QStringLiteral("ShortName")).toString();
        }
    } else if (choice.kind == ParallelChoice::Kind::Module) {
        const ParallelChapter chapterRead = co_await texts().chapter(choice.module, int(volume), int(chapter));
        if (!self)
            co_return second;
        second.verses = chapterRead.verses;
        second.bookName = chapterRead.bookName;
        // Holds unless the module is listed with a language beginning with zh, so also while the
        // list is still empty.
        second.latin = true;
        for (const BibleTextModule &module : m_modules) {
            if (module.name == choice.module)
                second.latin = !module.language.startsWith(QLatin1String("zh"));
        }
    }
    co_return second;
}

QCoro::Task<> ParallelColumn::loadNow(quint64 generation, ParallelChoice choice, qint64 volume, qint64 chapter,
                                      Script shown)
{
    QPointer<ParallelColumn> self(this);
    SecondChapter loaded = co_await read(choice, volume, chapter, shown);
    if (!self || generation != m_generation)
        co_return; // gone, or a newer load was asked for
    m_loaded = std::move(loaded);
    Q_EMIT chapterLoaded();
}

// A verse out of range gives an empty text, just as a gap does, so callers need a single test for
// both.
QString ParallelColumn::SecondChapter::verseText(qint64 verse) const
{
    return verse >= 1 && verse <= verses.size() ? verses.at(verse - 1) : QString();
}

QString ParallelColumn::SecondChapter::reference(qint64 verse) const
{
    // A Latin name is set off from the number, a Chinese one is not: 【Gen 1:3】 but 【创1:3】.
    const QString separator = latin ? QStringLiteral(" ") : QString();
    return QStringLiteral("【") + bookName + separator + QString::number(chapter) + QLatin1Char(':')
           + QString::number(verse) + QStringLiteral("】");
}


QCoro::Task<QString> ParallelColumn::withSecondText(QString copy, Script shown, QStringList shortNames)
{
    if (m_choice.isNone())
        co_return copy;
    QPointer<ParallelColumn> self(this);
    // Copied once, so all verses come from the same text even if the choice changes during a wait.
    const ParallelChoice choice = m_choice;
    // The chapter shown beside the text is at hand; a verse kept selected
    // from another chapter has its chapter read (on a worker), once.
    QList<SecondChapter> chapters;
    // Volumes count from 1, so the last test shuts out a record with no chapter in it.
    if (m_loaded.choice == choice && m_loaded.shown == shown && m_loaded.volume > 0)
        chapters.append(m_loaded);
    QString out;
    // Blank lines are dropped, and each line kept ends in a line break. A line with no recognised
    // verse reference stays, with nothing added below it.
    for (const QString &line : copy.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        out += line + QLatin1Char('\n');
        const VerseSelection::Place place = VerseSelection::placeOf(line, shortNames);
        if (place.book < 0 || place.chapter < 1 || place.verse < 1)
            continue;
        // The place counts books from 0, the second text from 1.
        const qint64 volume = place.book + 1;
        auto found = std::find_if(chapters.cbegin(), chapters.cend(), [&](const SecondChapter &c) {
            return c.volume == volume && c.chapter == place.chapter;
        });
        if (found == chapters.cend()) {
            SecondChapter other = co_await read(choice, volume, place.chapter, shown);
            if (!self)
                co_return QString();
            chapters.append(std::move(other));
            // Appending may move the list's contents, so the old iterator is of no use. A chapter
            // that came back without verses is kept as well and isn't read again for the next
            // line.
            found = chapters.cend() - 1;
        }
        const QString second = found->verseText(place.verse);
        if (!second.isEmpty())
            out += found->reference(place.verse) + second + QLatin1Char('\n');
    }
    co_return out;
}
