// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/home_page.h"
#include "app/my_app.h"
#include "app/service_notice_dialog.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/reader_settings_dialog.h"
#include "bible/search_drawer.h"
#include "shell/action_toast.h"
#include "shell/loading_overlay.h"
#include "shell/side_drawer.h"
#include "shell/toast.h"
#include "test_support.h"
#include "video/detail_drawer.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

// The dimmed overlays share one base: they cover their parent through its
// resizes, and each decides what a press beside its content and Escape do.
class TestOverlays : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<MyApp> m_root;

    // Shows the overlay of the given kind over the application's window.
    Overlay *showOverlay(const QString &kind)
    {
        QWidget *window = m_root.get();
        if (kind == QLatin1String("loading")) {
            LoadingOverlayController::show();
            return m_root->loadingOverlay()->findChild<LoadingVeil *>();
        }
        // No open call follows here, yet overlays() checks isVisible at once, so both dialogs have
        // to show themselves when constructed.
        if (kind == QLatin1String("service notice"))
            return new ServiceNoticeDialog(QStringLiteral("今晚维护"), QString(), window);
        if (kind == QLatin1String("reader settings"))
            return new ReaderSettingsDialog(16, window);
        if (kind == QLatin1String("search drawer")) {
            SearchDrawer *drawer = m_root->homePage()->reader()->searchDrawer();
            drawer->open();
            return drawer;
        }
        // Built anew on each call, unlike the search drawer, which is fetched from the reader.
        auto *drawer = new DetailDrawer(window);
        drawer->open();
        return drawer;
    }

    // A null pointer means the overlay was deleted. One that still exists counts as gone only if
    // it is a drawer, closed and hidden; a dialog that is merely hidden does not.
    static bool isGone(const QPointer<Overlay> &overlay)
    {
        if (!overlay)
            return true;
        auto *drawer = qobject_cast<SideDrawer *>(overlay.data());
        return drawer && !drawer->isOpen() && !drawer->isVisible();
    }

private Q_SLOTS:
    void initTestCase()
    {
        usePrivatePreferences(m_dir);
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
    }

    void init()
    {
        m_root = std::make_unique<MyApp>();
        m_root->resize(600, 500);
        m_root->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
    }

    void cleanup()
    {
        // The loading row ends with its veil still up, as neither a click nor Escape removes it,
        // so it is taken down while the window still exists.
        LoadingOverlayController::hide();
        m_root.reset();
    }

    void overlays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("tapBesideCloses");
        QTest::addColumn<bool>("escapeCloses");
        QTest::newRow("loading") << "loading" << false << false;
        QTest::newRow("service notice") << "service notice" << false << true;
        QTest::newRow("reader settings") << "reader settings" << true << true;
        QTest::newRow("search drawer") << "search drawer" << true << true;
        // Escape belongs to the detail screen, which closes the drawer first.
        QTest::newRow("detail drawer") << "detail drawer" << true << false;
    }

    void overlays()
    {
        QFETCH(QString, kind);
        QFETCH(bool, tapBesideCloses);
        QFETCH(bool, escapeCloses);

        // Guarded, because some kinds delete themselves on closing and a raw pointer would dangle
        // in the checks below.
        QPointer<Overlay> overlay = showOverlay(kind);
        QVERIFY(overlay);
        QVERIFY(overlay->isVisible());
        QWidget *content = overlay->content();
        QVERIFY(content);

        // It follows its parent, and its content keeps its place in it.
        m_root->resize(900, 700);
        QTRY_COMPARE(overlay->geometry(), overlay->parentWidget()->rect());
        if (auto *drawer = qobject_cast<SideDrawer *>(overlay.data())) {
            // Drawers slide in, so the edges are compared only once the slide has reached its end.
            QTRY_COMPARE(drawer->shown(), 1.0);
            QCOMPARE(content->geometry().right(), overlay->rect().right());
            QCOMPARE(content->height(), overlay->height());
        } else {
            // One pixel of play covers rounding: content 401 wide in 900 leaves 499, so it starts
            // at 249 or 250 and its centre is 449 or 450, against 449.
            QVERIFY(qAbs(content->geometry().center().x() - overlay->rect().center().x()) <= 1);
            QVERIFY(qAbs(content->geometry().center().y() - overlay->rect().center().y()) <= 1);
        }
        // Above everything else in its parent.
        QCOMPARE(overlay->parentWidget()->childAt(overlay->parentWidget()->rect().topLeft() + QPoint(2, 300)),
                 overlay.data());

        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(2, 300));
        if (tapBesideCloses) {
            QTRY_VERIFY(isGone(overlay));
            // The click used up the first overlay, so Escape gets a freshly shown one.
            overlay = showOverlay(kind);
        } else {
            // There is no event to wait for when nothing should happen, so the loop runs briefly
            // to let an unwanted close show itself.
            QTest::qWait(50);
            QVERIFY(overlay && overlay->isVisible());
        }

        QTest::keyClick(overlay, Qt::Key_Escape);
        if (escapeCloses) {
            QTRY_VERIFY(isGone(overlay));
        } else {
            QTest::qWait(50);
            QVERIFY(overlay && overlay->isVisible());
        }
    }

    void aDrawerTurnsBackFromWhereItIs()
    {
        QWidget host;
        host.resize(600, 500);
        // Declared after its parent so that it is destroyed first; otherwise the host would try to
        // delete an object on the stack.
        SideDrawer drawer(&host);
        host.show();
        drawer.open();
        // Halfway through the slide in, a close starts from there.
        drawer.slide()->pause();
        // Setting the paused clock by hand fixes the position without relying on real time.
        drawer.slide()->setCurrentTime(SideDrawer::kSlideMs / 2);
        const double halfway = drawer.shown();
        QVERIFY(halfway > 0 && halfway < 1);
        const int x = drawer.panel()->x();
        drawer.close();
        QCOMPARE(drawer.panel()->x(), x);
        QCOMPARE(drawer.shown(), halfway);
        QTRY_VERIFY(!drawer.isVisible());
        // A closed drawer's panel rests just past the right edge, at x = 600 here.
        QCOMPARE(drawer.panel()->x(), host.width());

        // Opening again while it closes turns it round the same way.
        drawer.open();
        drawer.slide()->pause();
        drawer.slide()->setCurrentTime(SideDrawer::kSlideMs / 2);
        drawer.close();
        // Frozen again, so that the value read next is still the current one when open() turns the
        // slide round.
        drawer.slide()->pause();
        const double back = drawer.shown();
        drawer.open();
        QCOMPARE(drawer.shown(), back);
        QTRY_COMPARE(drawer.shown(), 1.0);
        QCOMPARE(drawer.panel()->geometry().right(), host.rect().right());
    }

    // An action toast's message stands on one line where the window has
    // room for it, and wraps inside the window where it has not.
    void actionToastMessageFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("short") << QStringLiteral("标注数据无法打开：标注文件夹不可写") << true;
        QTest::newRow("long") << QStringLiteral("标注数据已损坏，已从 2027-01-03 的备份恢复；损坏的文件已移到 "
                                                "pelmora-user.db.damaged-20270103-171425")
                              << false;
    }
    void actionToastMessageFits()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        QWidget window;
        window.resize(600, 500);
        auto *toast = new ActionToast(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        toast->showMessage(text, QStringLiteral("知道了"));
        QLabel *label = toast->label();
        QVERIFY(toast->geometry().left() >= 0 && toast->geometry().right() < window.width());
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        const int lines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
        QCOMPARE(lines == 1, oneLine);
    }
};

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
