// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's own marks with a large store (10,000 annotations by default,
// or the count given): the time from a click on a highlight colour to the
// end of the paint that shows the row coloured, the time 我的标注 takes to
// open with every annotation listed, and the time a filter or a typed
// search takes to show its rows. Offscreen, in the real window, on the real
// Bible database; prints the figures with their goals.
#include "app/home_page.h"
#include "app/my_app.h"
#include "bible/annotation_bar.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/my_annotations_drawer.h"
#include "bible/reader_body.h"
#include "bible/reader_study.h"
#include "bible/verse_list_view.h"
#include "fill_store.h"
#include "study/user_store.h"
#include "utils/detached_task.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Watches a widget's paints: the time the first paint ends once ready()
// holds (the paint is run here, then the event counts as handled).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }

    // Runs step, then the event loop until a paint has ended with ready()
    // true; the time from step to the end of that paint, in ms.
    double time(const std::function<void()> &step, const std::function<bool()> &ready = [] { return true; })
    {
        m_ready = ready;
        m_doneNs = -1;
        m_clock.start();
        step();
        QElapsedTimer limit;
        limit.start();
        while (m_doneNs < 0 && limit.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_ready = nullptr;
        return double(m_doneNs) / 1e6;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || !m_ready || m_doneNs >= 0 || m_inside)
            return false;
        const bool ready = m_ready();
        m_inside = true;
        QCoreApplication::sendEvent(m_widget, event);
        m_inside = false;
        if (ready)
            m_doneNs = m_clock.nsecsElapsed();
        return true;
    }

private:
    QWidget *m_widget;
    std::function<bool()> m_ready;
    QElapsedTimer m_clock;
    qint64 m_doneNs = -1;
    bool m_inside = false;
};

bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void report(const char *what, const std::vector<double> &times, double goal)
{
    std::printf("%s: median %.1f ms, worst %.1f ms over %zu (goal < %.0f ms)\n", what, median(times),
                times.empty() ? 0 : *std::max_element(times.begin(), times.end()), times.size(), goal);
}

} // namespace

int main(int argc, char *argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir home;
    setenv("XDG_DATA_HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CACHE_HOME", home.path().toLocal8Bit().constData(), 1);
    unsetenv("PELMORA_USER_DB");

    QApplication app(argc, argv);
    MyApp::applyApplicationSettings();
    if (!fillUserStore(UserStore::defaultPath(), count)) {
        std::printf("could not fill the store\n");
        return 1;
    }
    MyApp root;
    root.resize(1280, 800);
    root.show();
    BibleHomePage *reader = root.homePage()->reader();
    reader->start();
    reader->openUserData();
    ReaderStudy *study = reader->study();
    if (!waitFor([&] { return reader->readerBody() && study->store() && study->store()->isOpened(); })) {
        std::printf("the reader did not start\n");
        return 1;
    }
    BibleHomePageState *state = reader->state();
    Async::detach(state->goToChapter(19, 119));
    VerseListView *verses = reader->readerBody()->verseList();
    if (!waitFor([&] { return state->shownChapterSN() == 119 && verses->verseModel()->rowCount() == 176; }))
        return 1;
    waitFor([] { return false; }, 300);
    std::printf("%d annotations stored, %lld in Psalm 119\n", int(study->store()->annotations().size()),
                qint64(study->store()->annotationsIn(19, 119).size()));

    // A click on a colour, to the end of the paint that shows it.
    PaintWatch versePaints(verses->viewport());
    std::vector<double> clicks;
    for (int i = 0; i < 25; ++i) {
        const int row = i % 5;
        state->clickVerse(verses->verseModel()->item(row).reference);
        waitFor([] { return false; }, 20);
        QToolButton *colour = study->bar()->colorButton(HighlightColor(1 + i % 5));
        const int verse = row;
        clicks.push_back(versePaints.time([colour] { colour->click(); },
                                          [verses, verse] { return verses->verseModel()->item(verse).highlight >= 0; }));
        state->clickVerse(verses->verseModel()->item(row).reference); // deselects
        waitFor([] { return false; }, 20);
    }
    report("highlight click to painted row", clicks, 16);

    // 我的标注: opened with every row in its list.
    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) {
        MyAnnotationsDrawer *drawer = study->myAnnotations();
        PaintWatch listPaints(drawer->list()->viewport());
        opens.push_back(listPaints.time([study] { study->openMyAnnotations(); },
                                        [drawer, count] { return drawer->model()->rowCount() >= count; }));
        drawer->close();
        waitFor([] { return false; }, 400);
    }
    report("我的标注 open with every annotation listed", opens, 100);

    MyAnnotationsDrawer *drawer = study->myAnnotations();
    study->openMyAnnotations();
    waitFor([] { return false; }, 400);
    PaintWatch listPaints(drawer->list()->viewport());
    std::vector<double> filters;
    for (int i = 0; i < 10; ++i) {
        QComboBox *box = i % 2 ? drawer->colorBox() : drawer->kindBox();
        const int index = box->currentIndex() == 0 ? 1 + i % 3 : 0;
        filters.push_back(listPaints.time([box, index] { box->setCurrentIndex(index); },
                                          [drawer, box, index] { return box->currentIndex() == index; }));
        waitFor([] { return false; }, 30);
    }
    report("filter by kind or colour to painted list", filters, 30);
    std::vector<double> typed;
    const QString words = QStringLiteral("要有光就");
    for (int round = 0; round < 3; ++round) {
        drawer->searchBox()->clear();
        waitFor([] { return false; }, 100);
        for (const QChar c : words) {
            // Until the list shows the rows for the text typed so far.
            const QString text = drawer->searchBox()->text() + c;
            typed.push_back(listPaints.time([drawer, c] { drawer->searchBox()->insert(QString(c)); },
                                            [drawer, text] { return drawer->filter().searchForms.value(0) == text; }));
            waitFor([] { return false; }, 30);
        }
    }
    report("search as typed (either script) to painted list", typed, 30);
    return 0;
}
