// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel column's figures for Psalm 119 (176 verses) beside the WEB:
// reading the chapter through SWORD (uncached, as the first showing of a
// chapter does, on its worker), and from the chapter's own rows on the
// screen to the rows with the second text laid out and painted, beside the
// verse (a wide window) and under it (a narrow one).

#include "bible/bible_database.h"
#include "bible/bible_rows.h"
#include "bible/verse_list_view.h"
#include "sword/sword_text_source.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

const QString kWeb = QStringLiteral("engWEB2015eb");

QList<Verse> psalm119()
{
    const QString asset = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/bible.db");
    return BibleRows::verses(BibleDatabase::runNow(asset, {{BibleDatabase::verseSql(19, 119), {}}}).results.first().rows);
}

void BM_SwordReadPsalm119(benchmark::State &state)
{
    for (auto _ : state) {
        // A new source each time: SWORD's own block cache starts empty.
        state.PauseTiming();
        auto source = makeSwordTextSource({QStringLiteral("/usr/share/sword")});
        source->modules();
        state.ResumeTiming();
        const ParallelChapter read = source->chapter(kWeb, 19, 119);
        state.counters["verses"] = double(read.verses.size());
    }
}
BENCHMARK(BM_SwordReadPsalm119)->Unit(benchmark::kMillisecond);

void BM_ParallelLayoutAndPaintPsalm119(benchmark::State &state, int width)
{
    const QList<Verse> verses = psalm119();
    auto source = makeSwordTextSource({QStringLiteral("/usr/share/sword")});
    const QStringList second = source->chapter(kWeb, 19, 119).verses;
    VerseListView view;
    view.resize(width, 700);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        view.resetChapter();
        view.verseModel()->setChapter(verses, {}, {}, QStringLiteral("诗"), 119, {});
        view.verseModel()->setSecondTexts({}, false);
        view.doItemsLayout();
        view.viewport()->repaint();
        state.ResumeTiming();
        // The chapter's own rows are on the screen: the second text arrives.
        view.verseDelegate()->clearCache();
        view.verseModel()->setSecondTexts(second, true);
        view.doItemsLayout();
        view.viewport()->repaint();
    }
}
BENCHMARK_CAPTURE(BM_ParallelLayoutAndPaintPsalm119, beside_1100, 1100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParallelLayoutAndPaintPsalm119, under_600, 600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
