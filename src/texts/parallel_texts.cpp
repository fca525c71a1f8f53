// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/parallel_texts.h"

#include "build_config.h"
#include "utils/debug_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent>

#include <list>

namespace {

// The chapters read last, so that stepping back and forth or redrawing does
// not read them again. Only the worker touches it.
constexpr std::size_t kKeptChapters = 8;

} // namespace

// What the worker thread works on. Jobs reach it by raw pointer, which holds because the
// destructor waits for the running job before this goes. The fields below the pool have no lock:
// they are touched only in jobs, and the pool runs those one at a time.
struct ParallelTexts::Private
{
    SourceMaker makeSource;
    QThreadPool worker;
    // Made on the worker at the first call; only the worker uses it.
    std::unique_ptr<BibleTextSource> source;
    // Set before the maker runs, so a maker that gives null is not asked again on each call; the
    // null source then stands for good.
    bool tried = false;
    // Newest first, at most kKeptChapters long.
    std::list<ParallelChapter> kept;

    BibleTextSource *sourceNow()
    {
        if (!tried) {
            tried = true;
            source = makeSource ? makeSource() : nullptr;
        }
        return source.get();
    }

    void logProblems()
    {
        if (!source)
            return;
        for (const QString &line : source->takeProblems())
            DebugLog::line(QStringLiteral("SWORD: ") + line);
    }

    // Queues the job and hands it the source, which is null when none could be made, so each job
    // must check. Problems are logged after the job, still on the worker, since takeProblems()
    // uses the source too.
    template <typename Result, typename Job>
    QFuture<Result> run(Job job)
    {
        return QtConcurrent::run(&worker, [this, job = std::move(job)]() -> Result {
            BibleTextSource *from = sourceNow();
            Result result = job(from);
            logProblems();
            return result;
        });
    }
};

ParallelTexts::ParallelTexts(SourceMaker makeSource)
    : d(std::make_unique<Private>())
{
    d->makeSource = std::move(makeSource);
    d->worker.setMaxThreadCount(1);
    // SWORD keeps per-thread state in places; one long-lived thread.
    d->worker.setExpiryTimeout(-1);
}

ParallelTexts::~ParallelTexts()
{
    // Clearing comes first; otherwise the wait would last through every queued call as well.
    d->worker.clear();
    d->worker.waitForDone();
    // The source goes on this thread: its destructor only frees memory.
}

QFuture<QList<BibleTextModule>> ParallelTexts::modules()
{
    return d->run<QList<BibleTextModule>>([](BibleTextSource *source) {
        return source ? source->modules() : QList<BibleTextModule>();
    });
}

QFuture<ParallelChapter> ParallelTexts::chapter(const QString &module, int book, int chapter)
{
    Private *p = d.get();
    return d->run<ParallelChapter>([p, module, book, chapter](BibleTextSource *source) {
        for (auto it = p->kept.begin(); it != p->kept.end(); ++it) {
            if (it->module == module && it->book == book && it->chapter == chapter) {
                // Moves the found entry to the front without copying the chapter, so the back
                // stays the one unused for longest.
                p->kept.splice(p->kept.begin(), p->kept, it);
                return p->kept.front();
            }
        }
        ParallelChapter read;
        if (source) {
            read = source->chapter(module, book, chapter);
        } else {
            // The answer still names what was asked for, with available left false.
            read.module = module;
            read.book = book;
            read.chapter = chapter;
        }
        // An unavailable chapter is not kept and is asked for again next time. With eight kept, a
        // ninth goes in front and the back one drops out.
        if (read.available) {
            p->kept.push_front(read);
            if (p->kept.size() > kKeptChapters)
                p->kept.pop_back();
        }
        return read;
    });
}

QFuture<QList<ModuleSearchHit>> ParallelTexts::search(const QString &module, const QString &phrase)
{
    return d->run<QList<ModuleSearchHit>>([module, phrase](BibleTextSource *source) {
        return source ? source->search(module, phrase) : QList<ModuleSearchHit>();
    });
}

QString ParallelTexts::swordModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(BuildConfig::kSwordModuleFromExecutable));
}

ParallelTexts::SourceMaker ParallelTexts::swordLibrary(const QStringList &paths)
{
    // The paths are copied into the maker, as it runs later and on a worker.
    return [paths]() -> std::unique_ptr<BibleTextSource> {
        // Loaded once and never unloaded: objects it made may outlive a
        // source (SWORD's own globals).
        static QMutex loading;
        // Each ParallelTexts has its own worker, so two makers may run at once; the lock covers
        // the shared statics and the making of the source.
        QMutexLocker lock(&loading);
        static QLibrary *library = nullptr;
        using Make = BibleTextSource *(*)(const QStringList *);
        static Make make = nullptr;
        // The pointer stays set after a failed load too, so loading is tried and its failure
        // logged once per process.
        if (!library) {
            library = new QLibrary(swordModulePath());
            make = reinterpret_cast<Make>(library->resolve("pelmora_make_sword_text_source"));
            if (!make)
                DebugLog::line(QStringLiteral("SWORD: not loaded: ") + library->errorString());
        }
        if (!make)
            return nullptr;
        // Takes over the object that the factory released to its caller.
        return std::unique_ptr<BibleTextSource>(make(&paths));
    };
}
