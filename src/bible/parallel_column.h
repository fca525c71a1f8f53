// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "texts/bible_text_source.h"

#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ParallelTexts;

// What the reader shows beside its own text: nothing, the same text in the
// other script, or an installed Bible module.
struct ParallelChoice
{
    enum class Kind { None, OtherScript, Module };
    Kind kind = Kind::None;
    QString module; // the module's name, for Kind::Module

    bool isNone() const { return kind == Kind::None; }
    // Stored as "" (none), "script", or "module:" and the module's name.
    QString storedValue() const;
    static ParallelChoice fromStored(const QVariant &stored);
    friend bool operator==(const ParallelChoice &, const ParallelChoice &) = default;
};

// The second text of the shown chapter, verse by verse in the reader's
// counting, read on workers: the other script from its database, a module
// through SWORD (loaded the first time a module is listed or read). The last
// load asked for wins.
class ParallelColumn : public QObject
{
    Q_OBJECT

public:
    explicit ParallelColumn(QObject *parent = nullptr);
    // With the module library of the caller's (tests).
    ParallelColumn(std::unique_ptr<ParallelTexts> texts, QObject *parent = nullptr);
    ~ParallelColumn() override;

    ParallelChoice choice() const { return m_choice; }
    // Shows another second text (or none) and stores the choice.
    void setChoice(const ParallelChoice &choice);
    // The stored choice and size step, read at start without loading
    // anything.
    void readStoredChoice();

    // The second text's own size step, in pixels against the verse text's
    // size; stored.
    static constexpr int kMinimumSizeStep = -3;
    static constexpr int kMaximumSizeStep = 3;
    int sizeStep() const { return m_sizeStep; }
    void setSizeStep(int step);
    // What the second text's size adds to the verse text's: the step, and
    // one pixel less for a Latin text, whose letters look larger than
    // Chinese characters of the same size.
    double sizeOffset() const { return m_sizeStep - (m_loaded.latin ? 1 : 0); }

    // The installed Bible modules (made on first use).
    QFuture<QList<BibleTextModule>> modules();
    // SWORD's own search of the chosen module (none when no module is).
    QCoro::Task<QList<ModuleSearchHit>> search(QString phrase);
    // The description of the chosen module, once listed; else its name.
    QString moduleDescription() const;

    // Reads the second text of a chapter shown in a script; chapterLoaded
    // follows (also when the choice is none: then no verses).
    void load(qint64 volume, qint64 chapter, Script shown);

    // Whether the second text of that chapter, shown in that script, is
    // loaded for the current choice.
    bool holds(qint64 volume, qint64 chapter, Script shown) const
    {
        return !m_choice.isNone() && m_loaded.choice == m_choice && m_loaded.shown == shown
               && m_loaded.volume == volume && m_loaded.chapter == chapter;
    }
    qint64 volume() const { return m_loaded.volume; }
    qint64 chapter() const { return m_loaded.chapter; }
    // Entry i is verse i + 1; empty where there is no counterpart.
    const QStringList &verses() const { return m_loaded.verses; }
    QString verseText(qint64 verse) const { return m_loaded.verseText(verse); }
    // The second text's reference for a verse of the chapter loaded, as the
    // copied text gives it: "【約3:16】" for the other script, "【John 3:16】"
    // for a module.
    QString reference(qint64 verse) const { return m_loaded.reference(verse); }
    // The copied text (a verse reference string on each line) with each
    // verse followed by its second text and that text's reference. Verses of
    // chapters other than the one loaded (a selection kept across chapters)
    // have theirs read first; without any to read, it ends at once.
    QCoro::Task<QString> withSecondText(QString copy, Script shown, QStringList shortNames);
    // Whether the second text is in a Latin script (read with an English
    // voice, laid out as a Western text).
    bool isLatin() const { return m_loaded.latin; }

Q_SIGNALS:
    void choiceChanged();
    void sizeStepChanged();
    void chapterLoaded();

private:
    // A chapter's second text, as read.
    struct SecondChapter
    {
        ParallelChoice choice;
        Script shown = ScriptChoice::kDefault;
        qint64 volume = 0;
        qint64 chapter = 0;
        QStringList verses; // entry i is verse i + 1
        QString bookName;
        bool latin = false;
        QString verseText(qint64 verse) const;
        QString reference(qint64 verse) const;
    };
    QCoro::Task<SecondChapter> read(ParallelChoice choice, qint64 volume, qint64 chapter, Script shown);
    QCoro::Task<> loadNow(quint64 generation, ParallelChoice choice, qint64 volume, qint64 chapter, Script shown);
    ParallelTexts &texts();

    struct Asked
    {
        ParallelChoice choice;
        qint64 volume;
        qint64 chapter;
        Script shown;
        friend bool operator==(const Asked &, const Asked &) = default;
    };
    std::optional<Asked> m_asked;
    std::unique_ptr<ParallelTexts> m_texts;
    ParallelChoice m_choice;
    QList<BibleTextModule> m_modules;
    quint64 m_generation = 0;
    // The chapter loaded, with the choice it was read for.
    SecondChapter m_loaded;
    int m_sizeStep = 0;
};
