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
    double sizeOffset() const { return m_sizeStep - (m_latin ? 1 : 0); }

    // The installed Bible modules (made on first use).
    QFuture<QList<BibleTextModule>> modules();
    // SWORD's own search of the chosen module (none when no module is).
    QCoro::Task<QList<ModuleSearchHit>> search(QString phrase);
    // The description of the chosen module, once listed; else its name.
    QString moduleDescription() const;

    // Reads the second text of a chapter shown in a script; chapterLoaded
    // follows (also when the choice is none: then no verses).
    void load(qint64 volume, qint64 chapter, Script shown);

    qint64 volume() const { return m_volume; }
    qint64 chapter() const { return m_chapter; }
    // Entry i is verse i + 1; empty where there is no counterpart.
    const QStringList &verses() const { return m_verses; }
    QString verseText(qint64 verse) const;
    // The second text's reference for a verse, as the copied text gives it:
    // "【約3:16】" for the other script, "【John 3:16】" for a module.
    QString reference(qint64 verse) const;
    // Whether the second text is in a Latin script (read with an English
    // voice, laid out as a Western text).
    bool isLatin() const { return m_latin; }

Q_SIGNALS:
    void choiceChanged();
    void sizeStepChanged();
    void chapterLoaded();

private:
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
    qint64 m_volume = 0;
    qint64 m_chapter = 0;
    QStringList m_verses;
    QString m_bookName;
    bool m_latin = false;
    int m_sizeStep = 0;
};
