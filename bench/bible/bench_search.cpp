// SPDX-License-Identifier: GPL-3.0-or-later
// Keyword search figures, in one run, medians, Pelmora's beside the floor's:
//  - a long session, 300 chapter turns then 60 searches, printing the RSS
//    curve (as the kernel reports it, and after malloc_trim);
//  - Enter in the search box of the program's window (600 x 500, drawer
//    open) to the complete result list painted (every row in the list and
//    the first screen drawn), and to the last paint that changed the list,
//    for 神, 耶和华, 耶稣 and 以马内利; Enter to the rows stored (the query part);
//  - the floor: a plain scan of the 31,032 verse texts (QString::contains
//    over one string per verse), and the search over the texts in memory;
//  - a keyword typed in the other script (two forms) against one typed in
//    the shown script;
//  - the memory the texts take in memory, for both scripts.
// PELMORA_BENCH_RUNS (default 11), PELMORA_BENCH_TURNS (300) and
// PELMORA_BENCH_SEARCHES (60) change the sizes.

#include "app/home_page.h"
#include "app/my_app.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/reader_body.h"
#include "bible/search_drawer.h"
#include "bible/search_results_view.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"

#if __has_include("bible/verse_texts.h")
#include "bible/search_query.h"
#include "bible/verse_texts.h"
#define PELMORA_BENCH_TEXTS 1
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWaitMs = 20000;
// A list that has not changed for this long has settled.
constexpr double kQuietMs = 500;

double nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(clock.nsecsElapsed()) / 1e6;
}

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Runs the event loop until done() holds, handling each event as it comes
// (QTest::qWaitFor sleeps 10 ms between its looks, which would land in the
// figures).
bool waitUntil(const std::function<bool()> &done, int timeoutMs = kWaitMs)
{
    QElapsedTimer waited;
    waited.start();
    QTimer tick; // wakes the loop to look again when nothing else comes
    tick.start(5);
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Keeps the event loop running for a while.
void runFor(int ms)
{
    QElapsedTimer waited;
    waited.start();
    waitUntil([&] { return waited.elapsed() >= ms; }, ms + 1000);
}

// Keeps a result the optimiser could otherwise drop.
template<typename T>
void benchmarkKeep(T value)
{
    asm volatile("" : : "r"(value) : "memory");
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A figure of /proc/self/status in MiB: VmRSS, RssAnon (the heap and the
// like) or RssFile (pages of mapped files, fonts among them).
double statusMiB(const QByteArray &key = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

double rssMiB()
{
    return statusMiB();
}

// Watches the result list's paints after an Enter: when each ended, and
// whether it changed what the list shows (a copy of the viewport is taken
// after each paint; the time the copies take is left out of the figures).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }

    void begin(double at)
    {
        m_last = m_viewport->grab().toImage();
        m_begin = at;
        m_left = 0;
        m_changes.clear();
    }

    // Since begin, in ms, without the copies.
    double elapsed() const { return nowMs() - m_begin - m_left; }
    double lastChangeAt() const { return m_changes.empty() ? -1 : m_changes.back().at; }
    int changes() const { return int(m_changes.size()); }
    // The first change that showed a list of that many rows.
    double firstChangeWith(int rows) const
    {
        for (const Change &change : m_changes) {
            if (change.rows == rows)
                return change.at;
        }
        return -1;
    }
    std::function<int()> rows;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_viewport || event->type() != QEvent::Paint || m_copying)
            return false;
        m_viewport->removeEventFilter(this);
        QCoreApplication::sendEvent(m_viewport, event);
        m_viewport->installEventFilter(this);
        const double at = elapsed();
        const double copyStart = nowMs();
        m_copying = true;
        const QImage shown = m_viewport->grab().toImage();
        m_copying = false;
        if (shown != m_last) {
            m_changes.push_back({at, rows ? rows() : 0});
            m_last = shown;
        }
        m_left += nowMs() - copyStart;
        return true;
    }

private:
    struct Change
    {
        double at;
        int rows;
    };
    QWidget *m_viewport;
    double m_begin = 0;
    double m_left = 0;
    bool m_copying = false;
    QImage m_last;
    std::vector<Change> m_changes;
};

struct Window
{
    BibleHomePage *reader = nullptr;
    BibleHomePageState *state = nullptr;
    SearchDrawer *drawer = nullptr;

    // Types the keyword and presses Enter; waits for the rows (and, when
    // watched, for the list to settle). The time the rows were stored, from
    // the Enter.
    double search(const QString &keyword, PaintWatch *watch = nullptr)
    {
        bool stored = false;
        double storedAt = -1;
        drawer->searchBox()->setText(keyword);
        const double enter = nowMs();
        if (watch)
            watch->begin(enter);
        const auto connection = QObject::connect(state, &BibleHomePageState::searchResultsChanged, [&] {
            stored = true;
            storedAt = watch ? watch->elapsed() : nowMs() - enter;
        });
        QTest::keyClick(drawer->searchBox(), Qt::Key_Return);
        static_cast<void>(waitUntil([&] { return stored; }));
        QObject::disconnect(connection);
        if (watch)
            static_cast<void>(waitUntil([&] { return watch->elapsed() - std::max(watch->lastChangeAt(), storedAt) > kQuietMs; }));
        return storedAt;
    }
};

void printRow(const char *what, const QString &keyword, double pelmora, const char *floorName, double floor)
{
    std::printf("%-34s %-8s %8.2f ms   %-18s %6.2f ms   ratio %.2f\n", what, qPrintable(keyword), pelmora, floorName,
                floor, floor > 0 ? pelmora / floor : 0.0);
}

double timeIt(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < std::max(runs, 21); ++i) {
        const double start = nowMs();
        work();
        times.push_back(nowMs() - start);
    }
    return median(times);
}

// The resident set now, and after handing glibc's free pages back, with
// its anonymous and file-backed parts and what malloc holds allocated.
void printRss(const char *when, double *raw = nullptr)
{
    const double rss = rssMiB();
    malloc_trim(0);
    std::printf("%-26s RSS %6.1f MiB   after malloc_trim %6.1f MiB (anonymous %5.1f, files %5.1f)   allocated %5.1f MiB\n",
                when, rss, rssMiB(), statusMiB("RssAnon:"), statusMiB("RssFile:"),
                double(mallinfo2().uordblks + mallinfo2().hblkhd) / 1048576.0);
    std::fflush(stdout);
    if (raw)
        *raw = rss;
}

void longSession(Window &w, int turns, int searches)
{
    std::printf("A long session: %d chapter turns, then %d searches with the drawer open\n", turns, searches);
    printRss("start");
    const QList<Book> books = w.state->bookList();
    for (int i = 0; i < turns; ++i) {
        const qint64 book = 1 + (i * 7) % books.size();
        const qint64 chapter = 1 + (i * 13) % books[book - 1].chapterNumber;
        Async::detach(w.state->goToChapter(book, chapter));
        static_cast<void>(waitUntil([&] { return w.state->shownVolumeSN() == book && w.state->shownChapterSN() == chapter; }));
        runFor(5); // painted
    }
    printRss("after the chapter turns");
    w.reader->openSearch();
    w.drawer = w.reader->searchDrawer();
    runFor(400); // the drawer slides in
    const QStringList session{QStringLiteral("神"), QStringLiteral("耶和华"), QStringLiteral("耶稣"), QStringLiteral("以马内利"),
                              QStringLiteral("爱 世人"), QStringLiteral("大卫"), QStringLiteral("\"耶和华 神\""),
                              QStringLiteral("摩西 | 亚伦"), QStringLiteral("人"), QStringLiteral("耶穌")};
    double at30 = 0, at60 = 0;
    for (int i = 1; i <= searches; ++i) {
        w.search(session[(i - 1) % session.size()]);
        runFor(150); // the rows below the screen are measured meanwhile
        if (i % 10 == 0) {
            const QByteArray when = QByteArray("after ") + QByteArray::number(i) + " searches";
            printRss(when.constData(), i == 30 ? &at30 : i == 60 ? &at60 : nullptr);
        }
    }
    if (at30 > 0 && at60 > 0)
        std::printf("growth from search 30 to 60: %+.1f MiB\n", at60 - at30);
    std::printf("\n");
}

void enterToList(Window &w, int runs)
{
    SearchResultsView *results = w.drawer->results();
    PaintWatch watch(results->viewport());
    watch.rows = [results] { return results->model()->rowCount(); };
    const QStringList keywords{QStringLiteral("神"), QStringLiteral("耶和华"), QStringLiteral("耶稣"), QStringLiteral("以马内利"),
                               QStringLiteral("耶穌")};
    struct Figures
    {
        std::vector<double> stored, complete, settled, changes;
        int rows = 0;
    };
    QMap<QString, Figures> figures;
    for (int run = 0; run < runs; ++run) {
        for (const QString &keyword : keywords) {
            w.search(QStringLiteral("无此之词")); // each search starts from an empty list
            runFor(200);
            Figures &f = figures[keyword];
            f.stored.push_back(w.search(keyword, &watch));
            f.rows = w.drawer->results()->model()->rowCount();
            f.complete.push_back(watch.firstChangeWith(f.rows));
            f.settled.push_back(watch.lastChangeAt());
            f.changes.push_back(watch.changes());
        }
    }
    std::printf("Enter to the result list, 600 x 500 window, medians of %d runs (耶穌: typed in the other script)\n", runs);
    std::printf("%-8s %6s %12s %14s %14s %8s\n", "keyword", "rows", "rows stored", "list complete", "last change", "changes");
    for (const QString &keyword : keywords) {
        const Figures &f = figures[keyword];
        std::printf("%-8s %6d %9.2f ms %11.2f ms %11.2f ms %8.1f\n", qPrintable(keyword), f.rows, median(f.stored),
                    median(f.complete), median(f.settled), median(f.changes));
    }
    const double one = median(figures[QStringLiteral("耶稣")].stored);
    const double two = median(figures[QStringLiteral("耶穌")].stored);
    std::printf("two-script against one-script search (Enter to rows stored): %.2f / %.2f ms, ratio %.2f\n\n", two, one,
                one > 0 ? two / one : 0.0);
}

void againstTheFloor(int runs)
{
    const QString path = BibleHomePageState::installedDatabase(Script::Simplified);
    QStringList lections;
    BibleDatabase::forEachValue(path, {QStringLiteral("select Lection from Bible"), {}},
                                [&lections](const QVariant &value) { lections.append(value.toString()); });
    std::printf("The query against the floor, a QString::contains scan of the %d texts (medians of %d)\n",
                int(lections.size()), std::max(runs, 21));
    const QStringList keywords{QStringLiteral("神"), QStringLiteral("耶和华"), QStringLiteral("耶稣"), QStringLiteral("以马内利")};
    QMap<QString, double> floors;
    for (const QString &keyword : keywords) {
        floors[keyword] = timeIt(runs, [&] {
            int found = 0;
            for (const QString &lection : lections)
                found += lection.contains(keyword) ? 1 : 0;
            benchmarkKeep(found);
        });
    }
#ifdef PELMORA_BENCH_TEXTS
    const VerseTexts texts = VerseTexts::read(path);
    for (const QString &keyword : keywords) {
        printRow("one pass over the texts", keyword, timeIt(runs, [&] { benchmarkKeep(texts.find(keyword).size()); }),
                 "floor scan", floors[keyword]);
        printRow("query: parsed, both scripts, rows", keyword, timeIt(runs, [&] {
                     const SearchQuery::Outcome outcome = SearchQuery::parse(keyword).run(texts, Script::Simplified);
                     benchmarkKeep(texts.hits(outcome.matches).size());
                 }),
                 "floor scan", floors[keyword]);
    }
    const auto queryOf = [&](const QString &keyword) {
        return timeIt(runs, [&] {
            const SearchQuery::Outcome outcome = SearchQuery::parse(keyword).run(texts, Script::Simplified);
            benchmarkKeep(texts.hits(outcome.matches).size());
        });
    };
    printRow("query typed in the other script", QStringLiteral("耶穌"), queryOf(QStringLiteral("耶穌")), "耶稣 (one script)",
             queryOf(QStringLiteral("耶稣")));

    malloc_trim(0);
    const double before = rssMiB();
    auto both = std::make_unique<std::array<VerseTexts, 2>>();
    (*both)[0] = VerseTexts::read(path);
    (*both)[1] = VerseTexts::read(BibleDatabase::assetPath(Script::Traditional));
    malloc_trim(0);
    const double after = rssMiB();
    std::printf("\nThe texts in memory: simplified %.2f MiB, traditional %.2f MiB, both %.2f MiB (RSS +%.2f MiB)\n",
                double((*both)[0].memoryBytes()) / 1048576.0, double((*both)[1].memoryBytes()) / 1048576.0,
                double((*both)[0].memoryBytes() + (*both)[1].memoryBytes()) / 1048576.0, after - before);
#else
    for (const QString &keyword : keywords)
        printRow("(no texts in memory)", keyword, 0, "floor scan", floors[keyword]);
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = envInt("PELMORA_BENCH_RUNS", 11);

    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    PreferenceStore::instance().setFilePath(dir.filePath(QStringLiteral("preferences.conf")));
    const QString assets = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/");
    BibleDatabase::setAssetPath(Script::Simplified, assets + QStringLiteral("bible.db"));
    BibleDatabase::setAssetPath(Script::Traditional, assets + QStringLiteral("bible_hant.db"));
    // The result line is a megabyte for the commonest keywords; it is made
    // as always, and dropped here instead of written to the terminal.
    DebugLog::setSink([](const QString &) {});

    MyApp root;
    root.resize(600, 500);
    root.show();
    Window w{root.homePage()->reader(), nullptr, nullptr};
    w.reader->start();
    w.state = w.reader->state();
    if (!waitUntil([&] { return w.reader->readerBody() && !w.state->verseList().isEmpty(); }))
        return 1;
    w.state->preloadSearch(); // as the home page does after the first frame
    runFor(1500);

    longSession(w, envInt("PELMORA_BENCH_TURNS", 300), envInt("PELMORA_BENCH_SEARCHES", 60));
    enterToList(w, runs);
    againstTheFloor(runs);
    return 0;
}
