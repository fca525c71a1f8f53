// SPDX-License-Identifier: GPL-3.0-or-later
// Moving about the reader, in one run on the real assets (600 x 500):
//  - parsing a typed reference (a mix of short and full names in both
//    scripts, English, pinyin, ranges and lists), per parse;
//  - a typed reference to its chapter painted with the verse at the top,
//    from Enter to the end of the first paint that shows it (Psalm 119:176
//    among them);
//  - a history step within one chapter, from the step to the paint;
//  - the name card of 大卫, from the request to its first paint.
//
//   bench_go_to [runs]   (default 15)

#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/go_to_bar.h"
#include "bible/name_card.h"
#include "bible/search_results_view.h"
#include "bible/reader_body.h"
#include "bible/verse_list_view.h"
#include "bible/verse_selection.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The vector is taken by value, so sorting leaves the caller's samples in their measured order. An
// even count averages the middle two: 1, 2, 3, 10 gives 2.5. No samples give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// max_element on an empty vector returns end(), which must not be dereferenced, hence the 0 for no
// samples.
double maximum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Waits until the next paint of widget has ended while ready() holds; the
// elapsed time of timer then.
class PaintWaiter : public QObject
{
public:
    // Blocks in a nested event loop until eventFilter() has seen a matching paint, and returns
    // milliseconds, or -1 when 20 seconds pass without one. Only pointers to widget and timer are
    // kept, so both must outlive the call. ready() runs inside paint delivery, so it should only
    // look at state.
    double wait(QWidget *widget, const QElapsedTimer &timer, std::function<bool()> ready)
    {
        m_widget = widget;
        m_ready = std::move(ready);
        m_timer = &timer;
        m_done = -1;
        widget->installEventFilter(this);
        QEventLoop loop;
        m_loop = &loop;
        // With the loop as context object, a wait that ends early takes its pending timeout with
        // it when the loop is destroyed.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        // Needed after a timeout; after a successful paint the filter is already off and this does
        // nothing.
        widget->removeEventFilter(this);
        return m_done;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Paints that come before ready() holds go through untouched, so the widget keeps drawing
        // normally while the wait goes on.
        if (watched != m_widget || event->type() != QEvent::Paint || m_done >= 0 || !m_ready())
            return false;
        // The filter comes off before the event is sent again; otherwise sendEvent() would enter
        // this function with m_done still -1 and recurse without end. sendEvent() returns once the
        // widget has handled the paint, so the clock is read after the drawing, not before it.
        m_widget->removeEventFilter(this);
        QCoreApplication::sendEvent(m_widget, event);
        m_done = double(m_timer->nsecsElapsed()) / 1e6;
        m_loop->quit();
        // The widget has already painted through the nested send, so the original delivery stops
        // here.
        return true;
    }

private:
    QWidget *m_widget = nullptr;
    std::function<bool()> m_ready;
    const QElapsedTimer *m_timer = nullptr;
    // Points to the loop on wait()'s stack, so it is valid only while that call runs.
    QEventLoop *m_loop = nullptr;
    // Negative means no matching paint yet; eventFilter() also uses it to take just one
    // measurement.
    double m_done = -1;
};

// The verse's row at the top, or wholly in view at the list's end.
bool verseAtTop(const VerseListView *list, qint64 verse)
{
    const VerseListModel *model = list->verseModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (VerseSelection::verseNumberOf(model->item(row).reference) != verse)
            continue;
        const QRect rect = list->visualRect(model->index(row));
        const QScrollBar *bar = list->verticalScrollBar();
        // visualRect() is in viewport coordinates, so top 0 is the upper edge. A verse near the
        // end, such as 176 of Psalm 119, may be unable to scroll that far, so it counts when it
        // fits in the view and the bar is at its maximum.
        return rect.top() == 0
            || (rect.top() > 0 && rect.bottom() <= list->viewport()->height() && bar->value() == bar->maximum());
    }
    // The model may still hold another chapter without this verse; false keeps the caller waiting.
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication constructor, which loads the platform plugin. A platform set
    // by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PelmoraBench"));
    // atoi() gives 0 for text that is not a number, which max() raises to one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    PreferenceStore::instance().setFilePath(dir.filePath(QStringLiteral("preferences.conf")));
    QDir(BibleDatabase::databasesPath()).removeRecursively();
    const QString assets = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/");
    BibleDatabase::setAssetPath(Script::Simplified, assets + QStringLiteral("bible.db"));
    BibleDatabase::setAssetPath(Script::Traditional, assets + QStringLiteral("bible_hant.db"));
    DebugLog::setSink([](const QString &) {});

    BibleHomePage page(QStringLiteral("圣经和合本"));
    page.resize(600, 500);
    page.show();
    page.start();
    BibleHomePageState *state = page.state();
    // Loading finishes through the event loop. The code below uses readerBody() unchecked and
    // depends on this wait.
    if (!QTest::qWaitFor([&] { return page.readerBody() && !state->verseList().isEmpty(); }, 20000)) {
        std::fprintf(stderr, "the reader did not load\n");
        return 1;
    }
    page.openGoTo();
    // The other script's names and the verse counts, read when the field opens.
    QTest::qWait(500);

    const QStringList typed{QStringLiteral("约3:16"), QStringLiteral("約翰福音 3章16節"), QStringLiteral("诗篇第一百一十九篇"),
                            QStringLiteral("1 John 1:9"), QStringLiteral("yhfy3:16"), QStringLiteral("太5:1-7:29"),
                            QStringLiteral("约3:16; 罗5:8, 诗23"), QStringLiteral("Ps 119:176")};
    const int parses = 20000;
    QElapsedTimer parseTimer;
    parseTimer.start();
    int ok = 0;
    for (int i = 0; i < parses; ++i)
        ok += state->goTo()->read(typed[i % typed.size()]).ok() ? 1 : 0;
    // Nanoseconds to milliseconds, then per parse: 40,000,000 ns in total is 40 ms, or 0.002 ms (2
    // us) each.
    const double perParse = double(parseTimer.nsecsElapsed()) / 1e6 / parses;
    std::printf("reference parse: %.4f ms (%.2f us) per parse (%d parses of %d forms, %d read)\n", perParse, perParse * 1000, parses,
                int(typed.size()), ok);

    VerseListView *list = page.readerBody()->verseList();
    QWidget *viewport = list->viewport();
    PaintWaiter painted;
    struct Target
    {
        QString text;
        qint64 book, chapter, verse;
    };
    // No two neighbours share a chapter, the wrap from last to first included, so each jump has to
    // change the chapter. A new target should keep this order.
    const QList<Target> targets{{QStringLiteral("诗119:176"), 19, 119, 176}, {QStringLiteral("约3:16"), 43, 3, 16},
                                {QStringLiteral("太5:3"), 40, 5, 3}, {QStringLiteral("Ps 119:105"), 19, 119, 105},
                                {QStringLiteral("罗8:28"), 45, 8, 28}, {QStringLiteral("创1:1"), 1, 1, 1}};
    std::vector<double> jumps;
    std::vector<double> psalm;
    // With 15 runs and 6 targets this makes 90 jumps: 15 to Psalm 119:176, kept apart, and 75 to
    // the others.
    for (int i = 0; i < runs * int(targets.size()); ++i) {
        const Target &t = targets[i % targets.size()];
        page.openGoTo();
        page.goToBar()->field()->setText(t.text);
        QElapsedTimer timer;
        // Started after the text is set, so filling the field is not counted.
        timer.start();
        page.goToBar()->submit();
        const double ms = painted.wait(viewport, timer, [&] {
            return state->shownVolumeSN() == t.book && state->shownChapterSN() == t.chapter && verseAtTop(list, t.verse);
        });
        (t.verse == 176 ? psalm : jumps).push_back(ms);
        QTest::qWait(30);
    }
    std::printf("typed reference -> chapter painted with the verse at the top: median %.1f ms, max %.1f "
                "(%d jumps over 5 chapters); Psalm 119:176 median %.1f ms, max %.1f (%d)\n",
                median(jumps), maximum(jumps), int(jumps.size()), median(psalm), maximum(psalm), int(psalm.size()));

    // Two places in Psalm 119, stepped between.
    page.openGoTo();
    page.goToBar()->field()->setText(QStringLiteral("诗119:9"));
    page.goToBar()->submit();
    // The last jump left Genesis 1 on the screen, so the chapter is checked along with the verse.
    // A timeout is ignored and the run goes on.
    static_cast<void>(QTest::qWaitFor([&] { return state->shownChapterSN() == 119 && verseAtTop(list, 9); }, 5000));
    page.openGoTo();
    page.goToBar()->field()->setText(QStringLiteral("诗119:105"));
    page.goToBar()->submit();
    static_cast<void>(QTest::qWaitFor([&] { return verseAtTop(list, 105); }, 5000));
    std::vector<double> steps;
    for (int i = 0; i < runs * 2; ++i) {
        // The list stands at verse 105, the later place, so the first step is +1 and must land on
        // 9: positive steps go back, negative ones forward. Alternating keeps both places within
        // the history.
        const int by = i % 2 ? -1 : 1;
        const qint64 verse = by > 0 ? 9 : 105;
        QElapsedTimer timer;
        timer.start();
        page.stepHistory(by);
        steps.push_back(painted.wait(viewport, timer, [&] { return verseAtTop(list, verse); }));
        QTest::qWait(30);
    }
    std::printf("history step within one chapter -> painted: median %.1f ms, max %.1f (%d steps)\n", median(steps),
                maximum(steps), int(steps.size()));

    NameCard *card = page.nameCard();
    std::vector<double> cards;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        card->close();
        // Time for the closed card to settle, kept outside the timer.
        QTest::qWait(400);
        QElapsedTimer timer;
        timer.start();
        page.openNameCard(QStringLiteral("大卫"));
        cards.push_back(painted.wait(card->verses()->viewport(), timer, [&] {
            // Paints of the card before its rows are in the model do not count.
            return state->names()->card() && card->verses()->model()->rowCount() > 0;
        }));
        rows = card->verses()->model()->rowCount();
    }
    std::printf("name card of 大卫 (%d verses) -> first paint of its rows: median %.1f ms, max %.1f (%d opens)\n", rows,
                median(cards), maximum(cards), int(cards.size()));
    DebugLog::setSink(nullptr);
    return 0;
}
