// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's own marks on the real reader screen, offscreen, on the real
// database and a real user store: the selection bar and its keys, marks
// drawn and kept over a restart, 我的标注 and its filters, removal with
// undo, 今日读经's toolbar mark, and a failed write.
#include "bible/annotation_bar.h"
#include "bible/labels_dialog.h"
#include "bible/my_annotations_drawer.h"
#include "bible/reader_annotations.h"
#include "bible/reader_study.h"
#include "bible/reader_settings_dialog.h"
#include "bible/reading_plan_drawer.h"
#include "bible/study_texts.h"
#include "bible/verse_selection.h"
#include "shell/action_toast.h"
#include "shell/theme.h"
#include "shell/toast.h"
#include "study/user_store.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"
#include "reader_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

class TestReaderStudy : public QObject, public ReaderFixture
{
    Q_OBJECT

    ReaderStudy *study() const { return reader()->study(); }
    UserStore *store() const { return study()->store(); }

    void start()
    {
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        openApp();
        // As the window does after its first frame (this fixture runs no
        // start sequence of the home page).
        reader()->openUserData();
        QTRY_VERIFY_WITH_TIMEOUT(study()->isOpen() && store()->isOpened(), 10000);
    }

    const VerseListModel::Item &item(int row) const { return verses()->verseModel()->item(row); }

    static int pixelsOf(const QImage &image, const QColor &color)
    {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                found += qAbs(p.red() - color.red()) + qAbs(p.green() - color.green()) + qAbs(p.blue() - color.blue()) < 12;
            }
        return found;
    }

    // To the widget with the focus. Once a menu has closed, the window has
    // it back only when the window system makes the window active again,
    // which on a busy machine comes a moment after the menu is gone.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
    }

private Q_SLOTS:
    void init() { freshRun(); }
    void cleanup() { closeApp(); }

    void barAndKeysMarkTheSelection()
    {
        start();
        QVERIFY(!study()->bar()->isVisible());
        clickVerse(1);
        QTRY_VERIFY(study()->bar()->isVisible());
        // The copy as before: the click copied the verse.
        const QString copied = VerseSelection::copyText(state()->selectedVerses());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), copied);

        QTest::mouseClick(study()->bar()->colorButton(HighlightColor::Green), Qt::LeftButton);
        QCOMPARE(item(1).highlight, int(HighlightColor::Green) - 1);
        // Painted at once, under the selected (red) text.
        const QImage picture = verses()->viewport()->grab().toImage();
        QVERIFY(pixelsOf(picture, Theme::colors().highlight[1]) > 500);
        QVERIFY(pixelsOf(picture, Theme::colors().selectedOnHighlight[1]) > 20);
        // Under the pointer too: the hover shade frames the highlight and
        // leaves the text on it.
        const QModelIndex marked = verses()->model()->index(1, 0);
        QTest::mouseMove(verses()->viewport(),
                         verses()->verseDelegate()->verseRect(verses()->visualRect(marked), marked).center());
        QTRY_COMPARE(verses()->hoveredRow(), 1);
        const QImage hovered = verses()->viewport()->grab().toImage();
        QVERIFY(pixelsOf(hovered, Theme::colors().highlight[1]) > 500);
        QVERIFY(pixelsOf(hovered, Theme::colors().selectedOnHighlight[1]) > 20);
        // So do the marks of a verse gone to and of the verse read aloud.
        verses()->markVerses(2, 2);
        verses()->setReadingVerse(2);
        const QImage framed = verses()->viewport()->grab().toImage();
        QVERIFY(pixelsOf(framed, Theme::colors().highlight[1]) > 500);
        QVERIFY(pixelsOf(framed, Theme::colors().selectedOnHighlight[1]) > 20);
        verses()->markVerses(0, 0);
        verses()->setReadingVerse(0);

        // The bar takes a scheme chosen while it is up: its ground and its swatches.
        for (const Theme::Scheme scheme : {Theme::Scheme::Dark, Theme::Scheme::Standard}) {
            Theme::setScheme(scheme);
            const QImage bar = study()->bar()->grab().toImage();
            QVERIFY(pixelsOf(bar, Theme::colors().base) > bar.width() * bar.height() / 3);
            QVERIFY(pixelsOf(bar, Theme::colors().highlight[1]) > 100);
        }

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(study()->bar()->copyButton(), Qt::LeftButton);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), copied);

        body()->takeFocus();
        key(Qt::Key_B);
        QVERIFY(item(1).bookmarked);
        key(Qt::Key_Delete);
        QCOMPARE(item(1).highlight, -1);
        key(Qt::Key_H); // the last colour
        QCOMPARE(item(1).highlight, int(HighlightColor::Green) - 1);
        // Control-click adds a verse as before; B then bookmarks both.
        state()->setMultiSelectMode(true);
        clickVerse(3);
        state()->setMultiSelectMode(false);
        QCOMPARE(state()->selectedVerses().size(), 2);
        key(Qt::Key_B);
        QVERIFY(item(3).bookmarked);
        QTRY_COMPARE(store()->unsavedCount(), 0);

        // Kept over a restart, and H keeps the last colour too.
        closeApp();
        PreferenceStore::instance().reset(); // read back from the file, as a new run does
        start();
        QTRY_COMPARE(item(1).highlight, int(HighlightColor::Green) - 1);
        QVERIFY(item(1).bookmarked && item(3).bookmarked);
        QVERIFY(state()->selectedVerses().isEmpty());
        QVERIFY(!study()->bar()->isVisible());
        QTRY_COMPARE(study()->annotations()->lastColor(), HighlightColor::Green);
        clickVerse(5);
        body()->takeFocus();
        key(Qt::Key_H);
        QCOMPARE(item(5).highlight, int(HighlightColor::Green) - 1);
    }

    // The menu key and Shift+F10 open the menu of the verse ↑/↓ moved to,
    // wherever the list has been scrolled since; a right-click that of the
    // verse under the pointer.
    void menuKeyActsOnTheCurrentVerse()
    {
        start();
        body()->takeFocus();
        QVERIFY(verses()->hasFocus());
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Down);
        const int current = verses()->currentVerse();
        QVERIFY(current >= 2);
        verses()->verticalScrollBar()->setValue(0); // the current verse is no longer the top one
        QCOMPARE(verses()->topVerse(), 1);

        QSignalSpy asked(verses(), &VerseListView::verseMenuRequested);
        // The menu's first entry (书签) acts on the verse whose menu it is.
        // It is chosen once the menu has the focus, as a person would choose
        // from a menu on screen: a menu closed before its window was made
        // active took the focus with it when that came, and the window kept
        // none (on a busy machine, most runs).
        auto bookmarkFromMenu = [this] {
            auto *poll = new QTimer(this);
            QElapsedTimer waited;
            waited.start();
            connect(poll, &QTimer::timeout, poll, [poll, waited] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                // (Past the wait, the menu goes anyway and the checks fail.)
                if (QGuiApplication::focusWindow() != menu->windowHandle() && !waited.hasExpired(20000))
                    return;
                menu->actions().first()->trigger();
                menu->close();
                poll->deleteLater();
            });
            poll->start(10);
        };
        bookmarkFromMenu();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), verses()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(verses(), &menuKey);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.last().at(0).toInt(), current);
        QVERIFY(item(current).bookmarked);
        QVERIFY(!item(0).bookmarked);
        // At the verse, inside the list.
        const QRect shown = verses()->visualRect(verses()->model()->index(current, 0));
        QVERIFY(verses()->viewport()->rect().contains(verses()->viewport()->mapFromGlobal(asked.last().at(1).toPoint())));
        QCOMPARE(verses()->viewport()->mapFromGlobal(asked.last().at(1).toPoint()).y(),
                 verses()->verseDelegate()->verseRect(shown, verses()->model()->index(current, 0)).top());

        bookmarkFromMenu();
        key(Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().at(0).toInt(), current);
        QVERIFY(!item(current).bookmarked); // the second 书签 removed it

        bookmarkFromMenu();
        const QModelIndex first = verses()->model()->index(0, 0);
        QContextMenuEvent click(QContextMenuEvent::Mouse,
                                verses()->verseDelegate()->verseRect(verses()->visualRect(first), first).center(),
                                QCursor::pos());
        QApplication::sendEvent(verses()->viewport(), &click);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.last().at(0).toInt(), 0);
        QVERIFY(item(0).bookmarked);
        QVERIFY(!item(current).bookmarked);
    }

    // A bookmark with long labels: its row ends in an ellipsis at the
    // drawer's edge, also when it is the first row the list measures.
    void myAnnotationsRowsStayInTheDrawer()
    {
        start();
        ReaderAnnotations *rules = study()->annotations();
        rules->toggleBookmark({{19, 119, 4}});
        QTRY_COMPARE(store()->annotations().size(), 1);
        rules->setLabels(store()->annotations().first().id,
                         QStringList{QStringLiteral("早晨灵修默想的经文摘录与反思"), QStringLiteral("给小组分享的重点经节合集"),
                                     QStringLiteral("Long English label for testing")});
        key(Qt::Key_B, Qt::ControlModifier);
        MyAnnotationsDrawer *drawer = study()->myAnnotations();
        QTRY_VERIFY(drawer->isOpen());
        QTRY_VERIFY(drawer->model()->data(drawer->model()->index(0), Qt::DisplayRole).toString().contains(QStringLiteral("合集")));
        QListView *list = drawer->list();
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        QVERIFY(list->visualRect(drawer->model()->index(0)).right() < list->viewport()->width());
    }

    void myAnnotationsFindsAndOpens()
    {
        start();
        ReaderAnnotations *rules = study()->annotations();
        rules->highlight({{43, 3, 16}}, HighlightColor::Blue);
        rules->highlight({{1, 1, 3}}, HighlightColor::Yellow);
        rules->saveNote({{45, 8, 28}}, QStringLiteral("萬事都互相效力"));
        key(Qt::Key_B, Qt::ControlModifier);
        MyAnnotationsDrawer *drawer = study()->myAnnotations();
        QTRY_VERIFY(drawer->isOpen());
        QCOMPARE(drawer->model()->rowCount(), 3);
        drawer->colorBox()->setCurrentIndex(drawer->colorBox()->findData(int(HighlightColor::Blue)));
        QCOMPARE(drawer->model()->rowCount(), 1);
        QVERIFY(drawer->model()->data(drawer->model()->index(0), Qt::DisplayRole).toString().startsWith(QStringLiteral("约3:16")));
        drawer->colorBox()->setCurrentIndex(0);
        // Typed in the other script.
        drawer->searchBox()->insert(QStringLiteral("万事"));
        QTRY_COMPARE(drawer->model()->rowCount(), 1);
        QTest::mouseClick(drawer->list()->viewport(), Qt::LeftButton, {},
                          drawer->list()->visualRect(drawer->model()->index(0)).center());
        QTRY_VERIFY(!drawer->isOpen());
        waitForChapter(45, 8);
        QTRY_COMPARE(verses()->topVerse(), 28);
        QVERIFY(!item(27).note.isEmpty());

        // Delete on a row removes it and leaves the keyboard on the next.
        drawer->searchBox()->clear();
        key(Qt::Key_B, Qt::ControlModifier);
        QTRY_VERIFY(drawer->isOpen());
        QTRY_COMPARE(drawer->model()->rowCount(), 3);
        drawer->list()->setFocus();
        drawer->list()->setCurrentIndex(drawer->model()->index(1));
        const QString next = drawer->model()->annotation(2).id;
        QTest::keyClick(drawer->list(), Qt::Key_Delete);
        QTRY_COMPARE(drawer->model()->rowCount(), 2);
        QCOMPARE(drawer->list()->currentIndex().row(), 1);
        QCOMPARE(drawer->model()->annotation(1).id, next);
        QTest::mouseClick(study()->undoToast()->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(drawer->model()->rowCount(), 3);
        drawer->close();

        // Removed without a question; 撤销 puts it back.
        const QList<Annotation> all = store()->annotations();
        const Annotation note = *std::find_if(all.cbegin(), all.cend(),
                                              [](const Annotation &a) { return a.kind == AnnotationKind::Note; });
        study()->removeWithUndo(note);
        QVERIFY(!store()->annotation(note.id));
        QTRY_VERIFY(study()->undoToast()->isVisible());
        QVERIFY(study()->undoToast()->label()->text().contains(QStringLiteral("罗8:28")));
        QTest::mouseClick(study()->undoToast()->actionButton(), Qt::LeftButton);
        QCOMPARE(*store()->annotation(note.id), note);
        QVERIFY(!study()->undoToast()->isVisible());
    }

    void planMarkUntilTodayIsRead()
    {
        start();
        const QDate today(2028, 2, 29);
        study()->setToday(today);
        QSignalSpy ready(study(), &ReaderStudy::shapeReady);
        QTRY_VERIFY(ready.size() > 0 || study()->readingPlans()->hasPortions());
        QVERIFY(!study()->planMarkShown());
        ReadingPlanDrawer *plans = study()->readingPlans();
        plans->open();
        plans->planBox()->setCurrentIndex(plans->planBox()->findData(int(PlanKind::NewTestament90)));
        plans->startBox()->setDate(today);
        QTest::mouseClick(plans->startButton(), Qt::LeftButton);
        QCOMPARE(store()->plans().size(), 1);
        QVERIFY(study()->planMarkShown());
        // Today's portion: Matthew from chapter 1, each a row that opens it.
        const auto rows = plans->plansArea()->findChildren<QToolButton *>();
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first()->text(), QStringLiteral("马太福音 1"));
        const auto labels = plans->plansArea()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                            [](QLabel *l) { return l->text() == QStringLiteral("第 1 天 · 已读 0%"); }));
        const QString planId = store()->plans().first().id;
        for (QToolButton *row : rows) {
            const QStringList parts = row->text().split(u' ');
            QCOMPARE(parts.first(), QStringLiteral("马太福音"));
            store()->setChapterRead(planId, {40, parts.last().toInt()}, true);
        }
        QVERIFY(!study()->planMarkShown());

        // 停止此计划 asks nothing; 撤销 brings the plan back with its ticks.
        const PlanRecord plan = store()->plans().first();
        const QSet<int> read = store()->readChapters(planId);
        QVERIFY(!read.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the cards made before the ticks
        const auto stops = plans->plansArea()->findChildren<QPushButton *>();
        QCOMPARE(stops.size(), 1);
        QTest::mouseClick(stops.first(), Qt::LeftButton);
        QVERIFY(store()->plans().isEmpty());
        QTRY_VERIFY(plans->undoToast()->isVisible());
        QCOMPARE(plans->undoToast()->label()->text(), QStringLiteral("已停止九十天读完新约"));
        QTest::mouseClick(plans->undoToast()->actionButton(), Qt::LeftButton);
        QCOMPARE(store()->plans(), QList<PlanRecord>{plan});
        QCOMPARE(store()->readChapters(planId), read);
        QVERIFY(!study()->planMarkShown());
        QTRY_COMPARE(store()->unsavedCount(), 0);
        closeApp();
        start();
        QCOMPARE(store()->plans(), QList<PlanRecord>{plan});
        QCOMPARE(store()->readChapters(planId), read);
    }

    // A bookmark's labels and their colours, in the labels dialog from
    // 我的标注; the colour shows in the drawer's label filter.
    void labelColourPicked()
    {
        start();
        clickVerse(2);
        body()->takeFocus();
        key(Qt::Key_B);
        const Annotation bookmark = store()->annotations().value(0);
        QCOMPARE(bookmark.kind, AnnotationKind::Bookmark);
        MyAnnotationsDrawer *drawer = study()->myAnnotations();
        drawer->open();
        bool seen = false;
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&seen, poll] {
            auto *dialog = qobject_cast<LabelsDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->stop();
            dialog->namesField()->setText(QStringLiteral("家庭，祷告"));
            const QList<QToolButton *> family = dialog->colorButtons(QStringLiteral("家庭"));
            QCOMPARE(family.size(), 1 + Theme::kLabelColorCount);
            QVERIFY(family[0]->isChecked()); // none yet
            QCOMPARE(family[0]->accessibleName(), QStringLiteral("无颜色"));
            QCOMPARE(family[2]->accessibleName(), QStringLiteral("橙色"));
            QCOMPARE(family[2]->accessibleDescription(), QStringLiteral("「家庭」的颜色"));
            QCOMPARE(family[2]->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
            family[2]->click();
            QVERIFY(family[2]->isChecked() && !family[0]->isChecked());
            // Typing on keeps the colour chosen.
            dialog->namesField()->setText(QStringLiteral("家庭，祷告，感恩"));
            QVERIFY(dialog->colorButtons(QStringLiteral("家庭"))[2]->isChecked());
            dialog->accept();
            seen = true;
        });
        poll->start(10);
        Q_EMIT drawer->editRequested(bookmark);
        QVERIFY(seen);
        delete poll;
        QCOMPARE(store()->annotation(bookmark.id)->labels.size(), 3);
        const QList<Label> labels = store()->labels();
        const auto family = std::find_if(labels.cbegin(), labels.cend(),
                                         [](const Label &l) { return l.name == QStringLiteral("家庭"); });
        QVERIFY(family != labels.cend());
        QCOMPARE(family->color, Theme::labelColorValue(1));
        drawer->close();
        drawer->open();
        const int at = drawer->labelBox()->findData(QStringLiteral("家庭"));
        QVERIFY(at > 0);
        QVERIFY(!drawer->labelBox()->itemIcon(at).isNull());
        QVERIFY(drawer->labelBox()->itemIcon(drawer->labelBox()->findData(QStringLiteral("祷告"))).isNull());
        // The bookmark's row shows it too.
        QVERIFY(!drawer->model()->data(drawer->model()->index(0), Qt::DecorationRole).value<QIcon>().isNull());
    }

    // The study texts follow the reader's script, as its own texts do: the
    // toolbar, the bar, 我的标注, 今日读经, the undo toast and the store's
    // messages show their traditional forms in 繁體.
    void textsFollowTheScript()
    {
        BibleDatabase::setAssetPath(Script::Traditional,
                                    qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible_hant.db"));
        start();
        reader()->settingsButton()->click();
        QVERIFY(reader()->settingsDialog());
        reader()->settingsDialog()->scriptButton(Script::Traditional)->click();
        reader()->settingsDialog()->confirmButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(state()->script() == Script::Traditional, 30000);

        QCOMPARE(study()->annotationsButton()->toolTip(), QStringLiteral("我的標註 (Ctrl+B)"));
        QCOMPARE(study()->planButton()->accessibleName(), QStringLiteral("今日讀經"));
        clickVerse(0);
        QTRY_VERIFY(study()->bar()->isVisible());
        QCOMPARE(study()->bar()->bookmarkButton()->text(), QStringLiteral("書籤"));
        QCOMPARE(study()->bar()->noteButton()->text(), QStringLiteral("筆記"));
        QCOMPARE(study()->bar()->copyButton()->text(), QStringLiteral("複製"));
        QCOMPARE(study()->bar()->colorButton(HighlightColor::Yellow)->accessibleName(), QStringLiteral("黃色"));
        QTest::mouseClick(study()->bar()->colorButton(HighlightColor::Yellow), Qt::LeftButton);

        study()->openMyAnnotations();
        MyAnnotationsDrawer *drawer = study()->myAnnotations();
        QTRY_VERIFY(drawer->isOpen());
        QCOMPARE(drawer->labelBox()->itemText(0), QStringLiteral("全部標籤"));
        QCOMPARE(drawer->colorBox()->itemText(0), QStringLiteral("全部顏色"));
        QCOMPARE(drawer->kindBox()->itemText(3), QStringLiteral("筆記"));
        QCOMPARE(drawer->orderBox()->itemText(1), QStringLiteral("聖經順序"));
        QCOMPARE(drawer->searchBox()->placeholderText(), QStringLiteral("搜索筆記和標籤"));
        QCOMPARE(drawer->countLabel()->text(), QStringLiteral("共 1 條"));
        QVERIFY(drawer->model()->data(drawer->model()->index(0), Qt::DisplayRole).toString().contains(QStringLiteral("標記 · 黃色")));
        // Delete on the drawer's row (which the removal's refresh replaces).
        drawer->list()->setCurrentIndex(drawer->model()->index(0));
        QTest::keyClick(drawer->list(), Qt::Key_Delete);
        QCOMPARE(drawer->model()->rowCount(), 0);
        QTRY_VERIFY(study()->undoToast()->isVisible());
        QCOMPARE(study()->undoToast()->actionButton()->text(), QStringLiteral("撤銷"));
        QVERIFY2(study()->undoToast()->label()->text().startsWith(QStringLiteral("已刪除標記")), qPrintable(study()->undoToast()->label()->text()));
        drawer->close();

        QSignalSpy ready(study(), &ReaderStudy::shapeReady);
        QTRY_VERIFY(ready.size() > 0 || study()->readingPlans()->hasPortions());
        ReadingPlanDrawer *plans = study()->readingPlans();
        plans->open();
        QCOMPARE(plans->planBox()->itemText(plans->planBox()->findData(int(PlanKind::WholeBibleYear))),
                 QStringLiteral("一年讀完聖經"));
        QCOMPARE(plans->startButton()->text(), QStringLiteral("開始"));
        plans->startBox()->setDate(QDate::currentDate());
        QTest::mouseClick(plans->startButton(), Qt::LeftButton);
        const auto labels = plans->plansArea()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                            [](QLabel *l) { return l->text() == QStringLiteral("第 1 天 · 已讀 0%"); }));
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                            [](QLabel *l) { return l->text() == QStringLiteral("今天的經文"); }));

        // A failed save's toast, as the store words it.
        QCOMPARE(StudyTexts::messageInScript(QStringLiteral("保存失败：标注文件夹不可写"), Script::Traditional),
                 QStringLiteral("保存失敗：標註文件夾不可寫"));
        QCOMPARE(StudyTexts::messageInScript(QStringLiteral("保存失败：写入磁盘出错（disk I/O error）"), Script::Traditional),
                 QStringLiteral("保存失敗：寫入磁盤出錯（disk I/O error）"));
    }

    // Enter is a new line in a note, Ctrl+Enter saves it.
    void noteSavedWithControlEnter()
    {
        NoteDialog dialog(QStringLiteral("诗119:7"), QString(), false, Script::Simplified, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(dialog.editor(), QStringLiteral("ab"));
        QTest::keyClick(dialog.editor(), Qt::Key_Return);
        QTest::keyClicks(dialog.editor(), QStringLiteral("cd"));
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.editor(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.text(), QStringLiteral("ab\ncd"));
    }

    // A damaged store is moved aside and the reader told in a message that
    // stays until dismissed, whole at the window's narrowest.
    void damagedStoreToldUntilDismissed()
    {
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("user"))));
        QFile damaged(m_dir->filePath(QStringLiteral("user/pelmora-user.db")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(20000, '\x5a'));
        damaged.close();
        start();
        ActionToast *notice = study()->noticeToast();
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(notice->label()->text().contains(QStringLiteral("损坏")));
        QTest::qWait(3000); // longer than a toast
        QVERIFY(notice->isVisible());
        QVERIFY(notice->geometry().left() >= 0 && notice->geometry().right() < notice->parentWidget()->width());
        QVERIFY(notice->label()->height() >= notice->label()->heightForWidth(notice->label()->width()));
        QTest::mouseClick(notice->actionButton(), Qt::LeftButton);
        QVERIFY(!notice->isVisible());
    }

    // The write fails: a toast says so, the verse stays marked as the
    // reader made it.
    void failedWriteIsToldAndKept()
    {
        QFile blocker(m_dir->filePath(QStringLiteral("user")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // the store's folder cannot be made
        blocker.close();
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        start();
        clickVerse(0);
        body()->takeFocus();
        key(Qt::Key_H);
        QCOMPARE(item(0).highlight, int(HighlightColor::Yellow) - 1);
        QTRY_VERIFY(std::any_of(toasts.cbegin(), toasts.cend(), [](const QList<QVariant> &args) {
            return args[0].toString().startsWith(QStringLiteral("保存失败："));
        }));
        QCOMPARE(item(0).highlight, int(HighlightColor::Yellow) - 1);
        QVERIFY(store()->unsavedCount() > 0);
    }
};

QTEST_MAIN(TestReaderStudy)
#include "tst_reader_study.moc"
