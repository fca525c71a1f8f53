// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the reader's marks for a look under Xvfb:
//   study_screens_driver SCRIPT [WIDTHxHEIGHT] SCENE [scheme=dark|high] [focus]
// SCRIPT is hans or hant. SCENE is one of
//   marks        Matthew 1 with verses 1–10 in the five highlight colours,
//                verses 1–5 selected (the bar over them) and the pointer
//                over verse 4, a bookmark and a note;
//   labels       the labels dialog of a bookmark with three coloured labels
//                ("focus": the keyboard on one of the colours);
//   annotations  我的标注 open over a few marks with coloured labels;
//   plan         今日读经 open with a plan ten days in.
// The user store is a fresh one in a temporary folder. Prints "READY" once
// the scene stands and keeps the window up for a few seconds. The window is
// 600 × 500 unless told.

#include "app/home_page.h"
#include "app/my_app.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/labels_dialog.h"
#include "bible/reader_annotations.h"
#include "bible/reader_body.h"
#include "bible/reader_study.h"
#include "bible/reading_plan_drawer.h"
#include "bible/verse_list_view.h"
#include "shell/theme.h"
#include "study/user_store.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QCursor>
#include <QtCore/qtestsupport_core.h>
#include <QDateTime>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const Script script = args.value(0) == QLatin1String("hant") ? Script::Traditional : Script::Simplified;
    QSize size(600, 500);
    const QStringList wh = args.value(1).split(QLatin1Char('x'));
    if (wh.size() == 2)
        size = QSize(wh[0].toInt(), wh[1].toInt());
    const QString scene = args.value(2, QStringLiteral("marks"));

    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    PreferenceStore::instance().setFilePath(dir.filePath(QStringLiteral("preferences.conf")));
    const QString assets = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/");
    BibleDatabase::setAssetPath(Script::Simplified, assets + QStringLiteral("bible.db"));
    BibleDatabase::setAssetPath(Script::Traditional, assets + QStringLiteral("bible_hant.db"));
    if (args.contains(QLatin1String("scheme=dark")))
        Theme::setScheme(Theme::Scheme::Dark);
    else if (args.contains(QLatin1String("scheme=high")))
        Theme::setScheme(Theme::Scheme::HighContrast);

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
    Async::detach(state->goToChapter(40, 1));
    static_cast<void>(QTest::qWaitFor([&] { return state->shownVolumeSN() == 40 && state->shownChapterSN() == 1; }, 20000));
    reader->openUserData(dir.filePath(QStringLiteral("user.db")));
    ReaderStudy *study = reader->study();
    if (!QTest::qWaitFor([&] { return study->isOpen() && study->store()->isOpened(); }, 20000))
        return 1;
    ReaderAnnotations *marks = study->annotations();
    UserStore *store = study->store();
    VerseListView *verses = reader->readerBody()->verseList();

    for (int verse = 1; verse <= 10; ++verse)
        marks->highlight({{40, 1, verse}}, HighlightColor((verse - 1) % kHighlightColorCount + 1));
    marks->toggleBookmark({{40, 1, 2}});
    marks->toggleBookmark({{40, 1, 16}});
    marks->saveNote({{40, 1, 3}}, QStringLiteral("亚伯拉罕的后裔：应许从这里一代一代传下去，直到基督。"));
    marks->saveNote({{40, 1, 21}, {40, 1, 23}}, QStringLiteral("以马内利：神与我们同在。"));
    QString bookmark;
    for (const Annotation &a : store->annotations()) {
        if (a.kind == AnnotationKind::Bookmark && a.start.verse == 2)
            bookmark = a.id;
    }
    marks->setLabels(bookmark, QList<Label>{{QStringLiteral("家谱"), Theme::labelColorValue(0)},
                                            {QStringLiteral("应许"), Theme::labelColorValue(3)},
                                            {QStringLiteral("读经小组"), Theme::labelColorValue(2)}});

    if (scene == QLatin1String("marks")) {
        for (int row = 0; row < 5; ++row) {
            state->setMultiSelectMode(row > 0);
            reader->clickVerse(verses->verseModel()->item(row).reference);
        }
        state->setMultiSelectMode(false);
        QTest::qWait(300);
        const QModelIndex pointed = verses->verseModel()->index(3, 0);
        QCursor::setPos(verses->viewport()->mapToGlobal(
            verses->verseDelegate()->verseRect(verses->visualRect(pointed), pointed).center()));
    } else if (scene == QLatin1String("labels")) {
        const Annotation a = *store->annotation(bookmark);
        auto *dialog = new LabelsDialog(QStringLiteral("太1:2"), a.labels, store->labels(), script, &root);
        dialog->show();
        if (args.contains(QLatin1String("focus"))) // as Tab leaves it, on a colour
            QTimer::singleShot(300, dialog, [dialog, name = a.labels.value(1)] {
                dialog->activateWindow();
                dialog->colorButtons(name)[2]->setFocus(Qt::TabFocusReason);
            });
    } else if (scene == QLatin1String("annotations")) {
        study->openMyAnnotations();
    } else if (scene == QLatin1String("plan")) {
        static_cast<void>(QTest::qWaitFor([&] { return study->readingPlans()->hasPortions(); }, 20000));
        PlanRecord plan;
        plan.id = AnnotationText::newId();
        plan.kind = PlanKind::WholeBibleYear;
        plan.start = QDate::currentDate().addDays(-9);
        plan.created = QDateTime::currentMSecsSinceEpoch();
        store->putPlan(plan);
        for (int chapter = 1; chapter <= 20; ++chapter)
            store->setChapterRead(plan.id, {1, chapter}, true);
        study->openReadingPlans();
    }
    QTimer::singleShot(1000, [] {
        std::printf("READY\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(9000, &app, &QApplication::quit);
    return app.exec();
}
