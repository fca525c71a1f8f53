// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the reader for a look under Xvfb:
//   reader_screens_driver SCRIPT [WIDTHxHEIGHT] [KEYWORD] [settings] [at=BOOK:CHAPTER]
//                         [parallel=script|MODULE] [step=N] [plain] [font=SIZE]
// SCRIPT is hans or hant. The reader shows Matthew 1 (or the chapter at=
// names, e.g. at=19:119 for Psalm 119) with its first verse
// selected and the search drawer open with the results of KEYWORD (耶稣
// unless told) and their scope chips; with "settings" the settings card is
// open instead of the drawer, with "notice" a service notice, with
// "loading" the loading overlay, with "empty" the drawer before any search. Prints "READY" once the scene stands and
// keeps the window up for a few seconds. The window is 600 × 500 unless told.
// parallel= shows the other script or a SWORD module beside the text, step=
// its size step; with "plain" neither drawer nor card is opened.
// font= sets the reader's text size (12 to 20) first.

#include "app/home_page.h"
#include "app/my_app.h"
#include "app/service_notice_dialog.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/parallel_column.h"
#include "bible/reader_body.h"
#include "bible/search_drawer.h"
#include "bible/verse_list_view.h"
#include "shell/toast.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QtCore/qtestsupport_core.h>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const Script script = args.value(0) == QLatin1String("hant") ? Script::Traditional : Script::Simplified;
    QSize size(600, 500);
    if (args.size() > 1) {
        const QStringList wh = args[1].split(QLatin1Char('x'));
        if (wh.size() == 2)
            size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    // The third word is the keyword unless it is one of the options below.
    const QString third = args.value(2);
    const bool thirdIsOption = third.startsWith(QLatin1String("at=")) || third == QLatin1String("settings")
                               || third == QLatin1String("notice") || third == QLatin1String("loading")
                               || third == QLatin1String("empty") || third.startsWith(QLatin1String("parallel="))
                               || third.startsWith(QLatin1String("step=")) || third == QLatin1String("plain")
                               || third.startsWith(QLatin1String("font="));
    const QString keyword = !third.isEmpty() && !thirdIsOption ? third : QStringLiteral("耶稣");
    const bool settings = args.contains(QLatin1String("settings"));
    const bool notice = args.contains(QLatin1String("notice"));
    const bool loading = args.contains(QLatin1String("loading"));
    double fontSize = 0;
    qint64 book = 40;
    qint64 chapter = 1;
    ParallelChoice parallel;
    int step = 0;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("parallel="))) {
            const QString which = arg.mid(9);
            parallel = which == QLatin1String("script") ? ParallelChoice{ParallelChoice::Kind::OtherScript, {}}
                                                        : ParallelChoice{ParallelChoice::Kind::Module, which};
        }
        if (arg.startsWith(QLatin1String("step=")))
            step = arg.mid(5).toInt();
        if (arg.startsWith(QLatin1String("at="))) {
            book = arg.mid(3).section(QLatin1Char(':'), 0, 0).toLongLong();
            chapter = arg.mid(3).section(QLatin1Char(':'), 1, 1).toLongLong();
        }
        if (arg.startsWith(QLatin1String("font=")))
            fontSize = arg.mid(5).toDouble();
    }

    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    PreferenceStore::instance().setFilePath(dir.filePath(QStringLiteral("preferences.conf")));
    const QString assets = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/");
    BibleDatabase::setAssetPath(Script::Simplified, assets + QStringLiteral("bible.db"));
    BibleDatabase::setAssetPath(Script::Traditional, assets + QStringLiteral("bible_hant.db"));

    MyApp root;
    root.resize(size);
    root.show();
    BibleHomePage *reader = root.homePage()->reader();
    reader->start();
    BibleHomePageState *state = reader->state();
    if (!QTest::qWaitFor([&] { return reader->readerBody() && !state->verseList().isEmpty(); }, 20000))
        return 1;
    if (script != state->script()) {
        Async::detach([](QCoro::Task<bool> switching) -> QCoro::Task<> { co_await std::move(switching); }(state->setScript(script)));
        static_cast<void>(QTest::qWaitFor([&] { return state->script() == script; }, 20000));
    }
    if (fontSize > 0)
        state->setFontSize(fontSize);
    Async::detach(state->goToChapter(book, chapter));
    static_cast<void>(QTest::qWaitFor([&] { return state->shownVolumeSN() == book && state->shownChapterSN() == chapter; }, 20000));
    if (!parallel.isNone()) {
        reader->parallelColumn()->setSizeStep(step);
        reader->parallelColumn()->setChoice(parallel);
        static_cast<void>(QTest::qWaitFor([&] { return reader->readerBody()->verseList()->verseModel()->secondShown(); }, 20000));
    }
    const bool plain = args.contains(QLatin1String("plain"));
    const bool drawer = !settings && !notice && !loading && !plain;
    if (drawer) // (the copy's toast would cover the card)
        reader->clickVerse(reader->readerBody()->verseList()->verseModel()->item(0).reference);
    if (settings) {
        reader->openSettings();
    } else if (notice) {
        new ServiceNoticeDialog(QStringLiteral("服务器将于今晚十点维护，约需两小时，请稍后再试。"), QString(), &root);
    } else if (loading) {
        LoadingOverlayController::show();
    } else if (plain) {
    } else if (args.contains(QLatin1String("empty"))) {
        reader->openSearch();
    } else {
        reader->openSearch();
        reader->searchDrawer()->searchBox()->setText(keyword);
        bool searched = false;
        QObject::connect(state, &BibleHomePageState::searchResultsChanged, [&] { searched = true; });
        reader->searchDrawer()->submit();
        static_cast<void>(QTest::qWaitFor([&] { return searched; }, 20000));
    }
    QTimer::singleShot(1000, [] {
        std::printf("READY\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(9000, &app, &QApplication::quit);
    return app.exec();
}
