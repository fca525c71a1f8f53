// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/parallel_column.h"
#include "bible/parallel_search_panel.h"
#include "bible/reader_extra_settings.h"
#include "bible/reader_settings_dialog.h"
#include "bible/verse_delegate.h"

#include "reader_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>

// The text beside the reader's own, in the reader window over the real
// database and Debian's SWORD modules: the other script and the WEB, beside
// the verse in a wide window and under it in a narrow one, copied with its
// reference, and chosen in the settings card.
class TestParallelColumn : public QObject, public ReaderFixture
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    ParallelColumn *column() const { return reader()->parallelColumn(); }
    const VerseListModel::Item &row(int i) const { return verses()->verseModel()->item(i); }
    void choose(const ParallelChoice &choice)
    {
        QSignalSpy loaded(column(), &ParallelColumn::chapterLoaded);
        column()->setChoice(choice);
        if (!choice.isNone())
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // SWORD reads ~/.sword: never the real one.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qunsetenv("SWORD_PATH");
    }

    void init()
    {
        freshRun();
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        BibleDatabase::setAssetPath(Script::Traditional,
                                    qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible_hant.db"));
    }
    void cleanup() { closeApp(); }

    // Beside the verse at 1280 wide, under it at 600; the verse's own row
    // grows to hold it, the names stay on the reader's text.
    void besideOrUnder_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("beside");
        QTest::newRow("wide window") << 1280 << true;
        QTest::newRow("narrow window") << 600 << false;
    }
    void besideOrUnder()
    {
        QFETCH(int, width);
        QFETCH(bool, beside);
        openApp(QSize(width, 700));
        const int plainHeight = verses()->visualRect(verses()->model()->index(0, 0)).height();
        choose({ParallelChoice::Kind::OtherScript, {}});
        QTRY_VERIFY(verses()->verseModel()->secondShown());
        // Genesis 1:1 in the traditional script.
        QVERIFY(row(0).second.contains(QStringLiteral("創造")));
        QVERIFY(row(0).text.contains(QStringLiteral("创造")));
        const int height = verses()->visualRect(verses()->model()->index(0, 0)).height();
        // Genesis 1:1 takes one line in either script: beside, the row keeps
        // its height; under, it grows by a line.
        const QString heights = QStringLiteral("%1 %2").arg(height).arg(plainHeight);
        if (beside)
            QVERIFY2(height == plainHeight, qPrintable(heights));
        else
            QVERIFY2(height > plainHeight + 10, qPrintable(heights));
        // Back to none: the rows as they were.
        choose({});
        QTRY_VERIFY(!verses()->verseModel()->secondShown());
        QTRY_COMPARE(verses()->visualRect(verses()->model()->index(0, 0)).height(), plainHeight);
    }

    // A SWORD module beside the text: verse by verse, and copied with its own
    // reference after each verse's.
    void moduleBesideAndCopied()
    {
        openApp(QSize(1280, 800));
        QFuture<QList<BibleTextModule>> listed = column()->modules();
        listed.waitForFinished();
        const QList<BibleTextModule> modules = listed.result();
        bool found = false;
        for (const BibleTextModule &module : modules)
            found = found || (module.name == QStringLiteral("engWEB2015eb") && module.available);
        QVERIFY(found);
        reader()->selectBook(42); // John
        waitForChapter(43, 1);
        reader()->selectChapter(3);
        waitForChapter(43, 3);
        choose({ParallelChoice::Kind::Module, QStringLiteral("engWEB2015eb")});
        QTRY_VERIFY(verses()->verseModel()->secondShown());
        QCOMPARE(column()->verses().size(), 36);
        const QString web16 = column()->verseText(16);
        QVERIFY(web16.startsWith(QStringLiteral("For God so loved the world")));
        QCOMPARE(row(15).second, web16);
        QGuiApplication::clipboard()->clear();
        clickVerse(15);
        const QString copied = QGuiApplication::clipboard()->text();
        const QStringList lines = copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("【约3:16】")));
        QCOMPARE(lines.at(1), QStringLiteral("【John 3:16】") + web16);
        // The choice is kept for the next start.
        closeApp();
        openApp(QSize(1280, 800));
        QCOMPARE(column()->choice().module, QStringLiteral("engWEB2015eb"));
        QTRY_VERIFY_WITH_TIMEOUT(verses()->verseModel()->secondShown(), 20000);
    }

    // A selection kept across chapters copies both texts of every verse:
    // the chapter left has its second text read again for the copy.
    void copiedAcrossChapters_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("reference316");
        QTest::addColumn<QString>("text316");
        QTest::addColumn<QString>("reference41");
        QTest::newRow("other script") << QString() << QStringLiteral("【約3:16】") << QStringLiteral("神愛世人")
                                      << QStringLiteral("【約4:1】");
        QTest::newRow("WEB") << QStringLiteral("engWEB2015eb") << QStringLiteral("【John 3:16】")
                             << QStringLiteral("For God so loved the world") << QStringLiteral("【John 4:1】");
    }
    void copiedAcrossChapters()
    {
        QFETCH(QString, module);
        QFETCH(QString, reference316);
        QFETCH(QString, text316);
        QFETCH(QString, reference41);
        openApp(QSize(1280, 800));
        reader()->selectBook(42); // John
        waitForChapter(43, 1);
        reader()->selectChapter(3);
        waitForChapter(43, 3);
        choose(module.isEmpty() ? ParallelChoice{ParallelChoice::Kind::OtherScript, {}}
                                : ParallelChoice{ParallelChoice::Kind::Module, module});
        QTRY_VERIFY(verses()->verseModel()->secondShown());
        state()->setMultiSelectMode(true);
        clickVerse(15);
        reader()->selectChapter(4);
        waitForChapter(43, 4);
        // The new chapter's second text shows, also when it was read before
        // the chapter's own rows arrived.
        QTRY_VERIFY_WITH_TIMEOUT(column()->chapter() == 4 && verses()->verseModel()->secondShown(), 20000);
        const QString second41 = column()->verseText(1);
        QVERIFY(!second41.isEmpty());
        QGuiApplication::clipboard()->clear();
        state()->setMultiSelectMode(true);
        clickVerse(0);
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->text().isEmpty(), 20000);
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("【约3:16】")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(reference316) && lines.at(1).contains(text316), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("【约4:1】")), qPrintable(lines.at(2)));
        QCOMPARE(lines.at(3), reference41 + second41);
        // Ctrl+C copies the same.
        QGuiApplication::clipboard()->clear();
        reader()->copySelection();
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines, 20000);
    }

    // With a module beside the text, the drawer's toggle searches it too,
    // with SWORD's own search; a hit takes the reader to its chapter.
    void searchesTheModuleToo()
    {
        openApp(QSize(1280, 800));
        choose({ParallelChoice::Kind::Module, QStringLiteral("engWEB2015eb")});
        SearchDrawer *search = drawer();
        search->open();
        auto *panel = search->findChild<ParallelSearchPanel *>();
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        panel->toggle()->setChecked(true);
        search->searchBox()->setText(QStringLiteral("so loved the world"));
        search->submit();
        QTRY_COMPARE_WITH_TIMEOUT(panel->hits()->count(), 1, 20000);
        QVERIFY(panel->hits()->item(0)->text().startsWith(QStringLiteral("John 3:16  For God so loved")));
        QVERIFY(panel->heading()->text().startsWith(QStringLiteral("World English Bible")));
        const QRect hit = panel->hits()->visualItemRect(panel->hits()->item(0));
        QTest::mouseClick(panel->hits()->viewport(), Qt::LeftButton, {}, hit.center());
        waitForChapter(43, 3);
        // Without a module beside the text the toggle goes.
        choose({ParallelChoice::Kind::OtherScript, {}});
        QTRY_VERIFY(!panel->isVisible());
    }

    // The second text's own size step, from the card: applied at "确定" to
    // the rows shown, kept with the verse text's size as that changes, and
    // stored for the next start. Offered only with a second text chosen.
    void ownSizeStepFromTheCard()
    {
        openApp(QSize(600, 700));
        reader()->openSettings();
        QComboBox *size = reader()->settingsDialog()->extras()->parallelSizeBox();
        QCOMPARE(size->currentText(), QStringLiteral("字号同正文"));
        QVERIFY(!size->isEnabled());
        QVERIFY(!reader()->settingsDialog()->extras()->secondBox()->isEnabled());
        reader()->settingsDialog()->confirmButton()->click();
        QTRY_VERIFY(!reader()->settingsDialog());

        choose({ParallelChoice::Kind::OtherScript, {}});
        QTRY_VERIFY(verses()->verseModel()->secondShown());
        VerseDelegate *delegate = verses()->verseDelegate();
        QCOMPARE(delegate->secondFontSize(), state()->fontSize());
        const int before = verses()->visualRect(verses()->model()->index(0, 0)).height();

        reader()->openSettings();
        ReaderSettingsDialog *dialog = reader()->settingsDialog();
        size = dialog->extras()->parallelSizeBox();
        QVERIFY(size->isEnabled());
        QVERIFY(dialog->extras()->secondBox()->isEnabled());
        size->setCurrentIndex(size->findText(QStringLiteral("字号 +3")));
        QSignalSpy loaded(column(), &ParallelColumn::chapterLoaded);
        dialog->confirmButton()->click();
        // At once, without reading the chapter again.
        QCOMPARE(delegate->secondFontSize(), state()->fontSize() + 3);
        QCOMPARE(loaded.size(), 0);
        QTRY_VERIFY(verses()->visualRect(verses()->model()->index(0, 0)).height() > before);
        // The verse text's size moves it along.
        reader()->stepFontSize(state()->fontSize() + 2);
        QCOMPARE(delegate->secondFontSize(), state()->fontSize() + 3);

        closeApp();
        openApp(QSize(600, 700));
        QCOMPARE(column()->sizeStep(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(verses()->verseModel()->secondShown(), 20000);
        QCOMPARE(verses()->verseDelegate()->secondFontSize(), state()->fontSize() + 3);
        reader()->openSettings();
        QCOMPARE(reader()->settingsDialog()->extras()->parallelSizeBox()->currentText(), QStringLiteral("字号 +3"));
    }

    // The card offers none, the other script and every installed Bible; "确定"
    // shows the one picked.
    void chosenInTheSettingsCard()
    {
        openApp(QSize(1280, 800));
        reader()->openSettings();
        ReaderSettingsDialog *dialog = reader()->settingsDialog();
        QVERIFY(dialog);
        QComboBox *box = dialog->extras()->parallelBox();
        QTRY_VERIFY_WITH_TIMEOUT(box->findText(QStringLiteral("World English Bible with Deuterocanon")) >= 0, 20000);
        QCOMPARE(box->itemText(0), QStringLiteral("无"));
        QCOMPARE(box->itemText(1), QStringLiteral("繁體"));
        QVERIFY(box->findText(QStringLiteral("King James Version")) >= 0);
        box->setCurrentIndex(1);
        QSignalSpy loaded(column(), &ParallelColumn::chapterLoaded);
        dialog->confirmButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        QCOMPARE(column()->choice().kind, ParallelChoice::Kind::OtherScript);
        QTRY_VERIFY(verses()->verseModel()->secondShown());
    }
};

QTEST_MAIN(TestParallelColumn)
#include "tst_parallel_column.moc"
