// SPDX-License-Identifier: GPL-3.0-or-later
// Reader figures: the name rows of a chapter; the keyword search statement
// for "神" and "耶稣"; a chapter change (Psalm 119 and Genesis 10, a chapter
// full of names) from rows to painted list; a search for "神" from submit to
// the first painted results.

#include "bible/bible_database.h"
#include "bible/bible_home_page_state.h"
#include "bible/search_drawer.h"
#include "bible/search_results_view.h"
#include "bible/verse_list_view.h"
#include "utils/debug_log.h"

#include <QtCore/qtestsupport_core.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString assetPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets/bible.db");
}

BibleDatabase::Outcome query(const QString &sql, const QVariantList &bindings = {})
{
    return BibleDatabase::runNow(assetPath(), {{sql, bindings}});
}

// The name rows of a chapter, as the reader loads them with its verses.
void BM_NameSpanQuery(benchmark::State &state, int book, int chapter)
{
    for (auto _ : state) {
        const auto outcome = query(BibleDatabase::nameSpanSql(book, chapter));
        state.counters["spans"] = double(outcome.results.first().rows.size());
    }
}
BENCHMARK_CAPTURE(BM_NameSpanQuery, psalm119, 19, 119)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NameSpanQuery, chronicles1_1, 13, 1)->Unit(benchmark::kMicrosecond);

void BM_KeywordQuery(benchmark::State &state, const char *keyword)
{
    const auto statement = BibleDatabase::keywordStatement(QString::fromUtf8(keyword));
    for (auto _ : state) {
        const auto outcome = query(statement.sql, statement.bindings);
        state.counters["hits"] = double(outcome.results.first().rows.size());
    }
}
BENCHMARK_CAPTURE(BM_KeywordQuery, shen, "神")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeywordQuery, yesu, "耶稣")->Unit(benchmark::kMillisecond);

// From the rows of Psalm 119 arriving to the painted verse list.
void BM_ChapterChangePsalm119(benchmark::State &state)
{
    const QList<Verse> psalm = BibleRows::verses(query(BibleDatabase::verseSql(19, 119)).results.first().rows);
    const QList<NameSpan> psalmNames = BibleRows::nameSpans(query(BibleDatabase::nameSpanSql(19, 119)).results.first().rows);
    const QList<Verse> genesis = BibleRows::verses(query(BibleDatabase::verseSql(1, 10)).results.first().rows);
    const QList<NameSpan> genesisNames = BibleRows::nameSpans(query(BibleDatabase::nameSpanSql(1, 10)).results.first().rows);
    VerseListView view;
    view.resize(430, 300);
    view.show();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        view.resetChapter();
        view.verseModel()->setChapter(flip ? psalm : genesis, {}, flip ? psalmNames : genesisNames,
                                      QStringLiteral("诗"), 119, {});
        view.doItemsLayout();
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_ChapterChangePsalm119)->Unit(benchmark::kMillisecond);

// From submitting "神" in the search drawer to its first painted results,
// the query on its worker included.
void BM_SearchSubmitFirstPaint(benchmark::State &state)
{
    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    const QString installed = BibleDatabase::installedPath(BibleDatabase::databasesPath());
    QDir().mkpath(BibleDatabase::databasesPath());
    QFile::remove(installed);
    QFile::copy(assetPath(), installed);

    QWidget page;
    page.resize(800, 600);
    BibleDatabase::setAssetPath(assetPath());
    BibleHomePageState readerState;
    bool started = false;
    QObject::connect(&readerState, &BibleHomePageState::startFinished, [&started] { started = true; });
    readerState.start({}, {});
    static_cast<void>(QTest::qWaitFor([&] { return started; }, 20000));
    SearchDrawer drawer(&readerState, &page);
    page.show();
    drawer.open();
    DebugLog::setSink([](const QString &) {}); // the result line is a megabyte of text

    double lastQueryMs = 0;
    for (auto _ : state) {
        drawer.searchBox()->setText(QStringLiteral("神"));
        QEventLoop loop;
        QElapsedTimer query;
        query.start();
        const auto connection = QObject::connect(&readerState, &BibleHomePageState::searchResultsChanged, &loop, [&] {
            lastQueryMs = query.nsecsElapsed() / 1e6;
            drawer.results()->viewport()->repaint();
            loop.quit();
        });
        drawer.submit();
        loop.exec();
        QObject::disconnect(connection);
        state.counters["hits"] = double(drawer.results()->model()->rowCount());
        state.counters["query_ms"] = lastQueryMs;
        // Each search starts from an empty list, as the first one does.
        state.PauseTiming();
        bool cleared = false;
        const auto clearing = QObject::connect(&readerState, &BibleHomePageState::searchResultsChanged,
                                               [&cleared] { cleared = true; });
        drawer.searchBox()->setText(QStringLiteral("nothing-like-this"));
        drawer.submit();
        static_cast<void>(QTest::qWaitFor([&] { return cleared; }, 20000));
        QObject::disconnect(clearing);
        state.ResumeTiming();
    }
    DebugLog::setSink(nullptr);
}
BENCHMARK(BM_SearchSubmitFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PelmoraBench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
