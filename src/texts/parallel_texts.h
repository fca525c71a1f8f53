// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "texts/bible_text_source.h"

#include <QFuture>
#include <QStringList>

#include <functional>
#include <memory>

// The installed Bibles beside the reader's own text, without blocking: every
// call runs on a worker thread of its own (the library behind it is used
// from one thread only) and its future ends there; continue on the GUI
// thread. Nothing is loaded before the first call: the source is made then,
// on the worker. A source that cannot be made (the library missing) gives no
// modules and unavailable chapters.
class ParallelTexts
{
public:
    using SourceMaker = std::function<std::unique_ptr<BibleTextSource>()>;

    // The SWORD library, loaded from the program's module folder on first
    // use; paths as makeSwordTextSource takes them.
    static SourceMaker swordLibrary(const QStringList &paths = {});
    // The module file the program loads SWORD through.
    static QString swordModulePath();

    explicit ParallelTexts(SourceMaker makeSource = swordLibrary());
    // Waits for the call running, drops the ones waiting.
    ~ParallelTexts();

    ParallelTexts(const ParallelTexts &) = delete;
    ParallelTexts &operator=(const ParallelTexts &) = delete;

    QFuture<QList<BibleTextModule>> modules();
    QFuture<ParallelChapter> chapter(const QString &module, int book, int chapter);
    QFuture<QList<ModuleSearchHit>> search(const QString &module, const QString &phrase);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
