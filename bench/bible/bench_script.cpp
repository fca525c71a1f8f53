// SPDX-License-Identifier: GPL-3.0-or-later
// Script figures, in one run of the reader on the real assets (600 x 500):
//  - switching the script, from the switch to the end of the first paint of
//    the verse list that shows the new script: the first switch of the run
//    (which writes the other script's installed copy) and the median of the
//    following ones;
//  - a search typed in the other script (two forms: as typed and converted)
//    against the same search typed as the text writes it (one form), from
//    submit to the first painted results. Both find the same verses, so the
//    difference is the conversion and the second query. The two alternate,
//    so that both see the same load. (A form with a character the shown
//    text never uses is not searched: here the typed 耶稣.)
//  - the statement alone, on the worker: one form against two forms that
//    both have to be searched (one pass with two patterns), for the case
//    where every form can occur in the text.
//
//   bench_script [runs]   (default 15)

#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/reader_body.h"
#include "bible/search_drawer.h"
#include "bible/search_results_view.h"
#include "bible/verse_list_view.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QtCore/qtestsupport_core.h>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Waits until the next paint of widget has ended while ready() holds; the
// elapsed time of timer then.
class PaintWaiter : public QObject
{
public:
    double wait(QWidget *widget, const QElapsedTimer &timer, std::function<bool()> ready)
    {
        m_widget = widget;
        m_ready = std::move(ready);
        m_timer = &timer;
        m_done = -1;
        widget->installEventFilter(this);
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        widget->removeEventFilter(this);
        return m_done;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || m_done >= 0 || !m_ready())
            return false;
        m_widget->removeEventFilter(this);
        QCoreApplication::sendEvent(m_widget, event);
        m_done = double(m_timer->nsecsElapsed()) / 1e6;
        m_loop->quit();
        return true;
    }

private:
    QWidget *m_widget = nullptr;
    std::function<bool()> m_ready;
    const QElapsedTimer *m_timer = nullptr;
    QEventLoop *m_loop = nullptr;
    double m_done = -1;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PelmoraBench"));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    PreferenceStore::instance().setFilePath(dir.filePath(QStringLiteral("preferences.conf")));
    QDir(BibleDatabase::databasesPath()).removeRecursively();
    const QString assets = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/");
    BibleDatabase::setAssetPath(Script::Simplified, assets + QStringLiteral("bible.db"));
    BibleDatabase::setAssetPath(Script::Traditional, assets + QStringLiteral("bible_hant.db"));
    DebugLog::setSink([](const QString &) {}); // the result lines are long, and not part of the figures

    BibleHomePage page(QStringLiteral("圣经和合本"));
    page.resize(600, 500);
    page.show();
    page.start();
    BibleHomePageState *state = page.state();
    if (!QTest::qWaitFor([&] { return page.readerBody() && !state->verseList().isEmpty(); }, 20000)) {
        std::fprintf(stderr, "the reader did not load\n");
        return 1;
    }
    // Matthew 1: section titles and many underlined names.
    page.selectBook(39);
    static_cast<void>(QTest::qWaitFor([&] { return state->shownVolumeSN() == 40; }, 20000));
    QWidget *verses = page.readerBody()->verseList()->viewport();
    PaintWaiter painted;

    auto switchOnce = [&](Script to) {
        bool switched = false;
        const auto connection = QObject::connect(state, &BibleHomePageState::scriptChanged, [&] { switched = true; });
        QElapsedTimer timer;
        timer.start();
        Async::detach([](QCoro::Task<bool> switching) -> QCoro::Task<> { co_await std::move(switching); }(state->setScript(to)));
        const double ms = painted.wait(verses, timer, [&] { return switched; });
        QObject::disconnect(connection);
        return ms;
    };

    const double first = switchOnce(Script::Traditional);
    std::vector<double> switches;
    for (int i = 0; i < runs; ++i)
        switches.push_back(switchOnce(i % 2 ? Script::Traditional : Script::Simplified));
    std::printf("script switch -> first frame: first %.1f ms (installs the copy); median %.1f ms, min %.1f, max %.1f "
                "(%d switches)\n",
                first, median(switches), *std::min_element(switches.begin(), switches.end()),
                *std::max_element(switches.begin(), switches.end()), runs);
    if (state->script() != Script::Traditional)
        switchOnce(Script::Traditional);

    // Search in the traditional text: 耶稣 (typed simplified: two forms)
    // against 耶穌 (as the text writes it: one form).
    SearchDrawer *drawer = page.searchDrawer();
    page.openSearch();
    QWidget *results = drawer->results()->viewport();
    auto searchOnce = [&](const QString &keyword, int *hits) {
        drawer->searchBox()->setText(keyword);
        bool searched = false;
        const auto connection = QObject::connect(state, &BibleHomePageState::searchResultsChanged, [&] { searched = true; });
        QElapsedTimer timer;
        timer.start();
        drawer->submit();
        const double ms = painted.wait(results, timer, [&] {
            return searched && drawer->results()->model()->rowCount() > 0;
        });
        QObject::disconnect(connection);
        *hits = drawer->results()->model()->rowCount();
        return ms;
    };
    int hitsOne = 0;
    int hitsTwo = 0;
    searchOnce(QStringLiteral("耶穌"), &hitsOne); // OpenCC's dictionaries and the page cache, once
    searchOnce(QStringLiteral("耶稣"), &hitsTwo);
    std::vector<double> one;
    std::vector<double> two;
    for (int i = 0; i < runs; ++i) {
        one.push_back(searchOnce(QStringLiteral("耶穌"), &hitsOne));
        two.push_back(searchOnce(QStringLiteral("耶稣"), &hitsTwo));
    }
    const double m1 = median(one);
    const double m2 = median(two);
    std::printf("search submit -> first painted results, traditional text: one script (耶穌, %d hits) median %.1f ms; "
                "two scripts (耶稣 + 耶穌, %d hits) median %.1f ms; ratio %.2f (%d each)\n",
                hitsOne, m1, hitsTwo, m2, m1 > 0 ? m2 / m1 : 0.0, runs);

    const QString installed = BibleHomePageState::installedDatabase(state->script());
    const auto statementMs = [&](const QStringList &forms) {
        const BibleDatabase::Statement statement = BibleDatabase::keywordStatement(forms);
        QElapsedTimer timer;
        timer.start();
        BibleDatabase::runNow(installed, {statement});
        return double(timer.nsecsElapsed()) / 1e6;
    };
    std::vector<double> oneStatement;
    std::vector<double> twoStatement;
    for (int i = 0; i < runs; ++i) {
        oneStatement.push_back(statementMs({QStringLiteral("耶穌")}));
        twoStatement.push_back(statementMs({QStringLiteral("耶稣"), QStringLiteral("耶穌")}));
    }
    const double s1 = median(oneStatement);
    const double s2 = median(twoStatement);
    std::printf("keyword statement alone (worker): one form median %.1f ms; two forms, one pass, median %.1f ms; "
                "ratio %.2f (%d each)\n",
                s1, s2, s1 > 0 ? s2 / s1 : 0.0, runs);
    DebugLog::setSink(nullptr);
    return 0;
}
