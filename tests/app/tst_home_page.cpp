// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/theme.h"
#include "app/app_menu.h"
#include "app/home_page.h"
#include "app/my_app.h"
#include "shell/safe_html_view.h"
#include "app/service_notice_dialog.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "bible/reader_body.h"
#include "bible/search_drawer.h"
#include "bible/search_results_view.h"
#include "bible/verse_list_view.h"
#include "build_config.h"
#include "utils/debug_log.h"
#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/protocol/models.h"
#include "update/appcast.h"
#include "update/update_feed_client.h"
#include "update/update_window.h"
#include "test_http_server.h"
#include "test_support.h"
#include "shell/navigator_util.h"
#include "shell/page_stack.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QDateTime>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <functional>
#include <memory>

// Drives the home page, and in some cases the whole application window, against an HTTP server on
// loopback. init() starts a new server and points the hosts at it, and cleanup() lets a running
// update check end before it takes the server down. In between, a case sets canned answers, runs
// the code and looks at its traces: the requests the server received, the debug lines, and the
// links collected in m_opened. Answer is declared a metatype so that updateCheckWindows_data() can
// carry it in a QVariant.
Q_DECLARE_METATYPE(Answer)

namespace {

// Writes kLine into the debug lines when the widget that target() names
// (once it exists) paints for the first time.
class PaintMarker : public QObject
{
public:
    static inline const QString kLine = QStringLiteral("<verse list painted>");

    // The target is a function because the widget need not exist yet when the marker is made. A
    // filter on the application object sees the events of the other widgets before they do, so
    // nothing has to be installed on the target itself.
    explicit PaintMarker(std::function<QWidget *()> target)
        : m_target(std::move(target))
    {
        qApp->installEventFilter(this);
    }
    ~PaintMarker() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cheap tests come first, so target() runs only for paint events and no more once the
        // line is written. A null target never equals a watched object.
        if (!m_done && event->type() == QEvent::Paint && watched == m_target()) {
            m_done = true;
            DebugLog::line(kLine);
        }
        // False lets the event go on, so the widget paints as usual. The line is therefore written
        // just before the painting itself.
        return false;
    }

private:
    std::function<QWidget *()> m_target;
    bool m_done = false;
};

} // namespace

// The home page's start sequence (service check and notice), the application
// menu and the update check with its feed, against real servers on loopback.
class TestHomePage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    // Filled by the URL opener set in initTestCase() and emptied before each case.
    QStringList m_opened;

    // The root element declares the sparkle prefix that item() uses; without it the items would
    // not be well-formed XML.
    static QByteArray feed(const QByteArray &items)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
               "<title>Pelmora</title>" + items + "</channel></rss>";
    }

    // The description is CDATA, so its HTML reaches the parser as text. The link and the enclosure
    // have different addresses, so a case can tell which of them the download button opened.
    static QByteArray item(const QByteArray &version, const QByteArray &os, const QByteArray &link = "https://example.org/download")
    {
        return "<item><title>Pelmora " + version + "</title><sparkle:version>" + version + "</sparkle:version>"
               "<description><![CDATA[<p>新版本 <b>" + version + "</b></p><img src=\"http://127.0.0.1:1/x.png\">]]></description>"
               "<link>" + link + "</link>"
               "<enclosure url=\"https://example.org/pelmora-" + version + "\" sparkle:os=\"" + os + "\" length=\"1\" type=\"application/octet-stream\"/>"
               "</item>";
    }

private Q_SLOTS:
    void initTestCase()
    {
        usePrivatePreferences(m_dir);
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
        // Stands in for the browser for the whole run: a link is recorded, and the answer true
        // reports it as opened.
        NavigatorUtil::setUrlOpener([this](const QUrl &url) {
            m_opened.append(url.toString());
            return true;
        });
    }

    // Qt Test calls this before each data row too, not just once per function, so rows share
    // neither a server nor recorded links.
    void init()
    {
        m_opened.clear();
        m_server = std::make_unique<TestHttpServer>();
        // A failure here makes Qt Test skip the case rather than run it without a server.
        QVERIFY(m_server->start());
        Hosts::setPrimary(m_server->baseUrl());
        Hosts::setHostList(m_server->baseUrl());
        QuillonApi::reset();
        // The baseline for the feeds below: 1.1.0 counts as newer and 1.0.0 as up to date.
        UpdateFeedClient::instance()->setCurrentVersion(QStringLiteral("1.0.0"));
    }

    // The update client and its window are shared by the cases and outlive them. The window is
    // hidden so that the next case can prove it is shown again, and the check must end while its
    // server still runs, or its result could arrive during the next case.
    void cleanup()
    {
        if (auto *window = UpdateFeedClient::instance()->window())
            window->hide();
        QTRY_VERIFY(!UpdateFeedClient::instance()->isChecking());
        m_server.reset();
        Hosts::reset();
        QuillonApi::reset();
    }

    // The two flags separate two outcomes. A record that can be read writes the "_checkService=="
    // line even when there is nothing to show, as with type 0, while data that cannot be read as a
    // record leaves neither line nor notice.
    void serviceCheck_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<bool>("checkedLine");

        QTest::newRow("type 1 shows the notice")
            << QByteArray("{\"type\":1,\"intro\":\"今晚维护\",\"iosurl\":\"https://example.org/ios\",\"andurl\":\"https://example.org/android\"}")
            << true << true;
        QTest::newRow("type 0 shows nothing") << QByteArray("{\"type\":0,\"intro\":\"x\",\"iosurl\":\"https://example.org\"}") << false << true;
        QTest::newRow("no type") << QByteArray("{\"intro\":\"x\"}") << false << true;
        QTest::newRow("type 1 without intro") << QByteArray("{\"type\":1,\"iosurl\":\"https://example.org\"}") << false << true;
        QTest::newRow("service normal: no record") << QByteArray("1") << false << false;
        // The type is the string "1" here, not the number: the whole record is refused, so the
        // line is missing as well.
        QTest::newRow("wrong field type") << QByteArray("{\"type\":\"1\",\"intro\":\"x\"}") << false << false;
    }

    void serviceCheck()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, notice);
        QFETCH(bool, checkedLine);
        m_server->on("/system/get/checkService", Answer::envelope(200, data));

        DebugLines log;
        HomePage home;
        home.resize(600, 500);
        // The stored date must lie between this moment and the time of the comparison, so the case
        // needs no fixed clock.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        await(home._checkService());
        const qint64 stored = await(Utils::spReadData(QStringLiteral("checkServiceDate"))).toLongLong();
        QVERIFY(stored >= before && stored <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(log.contains(QStringLiteral("_checkService==")), checkedLine);
        QCOMPARE(bool(home.serviceNotice()), notice);
        if (!notice)
            return;

        ServiceNoticeDialog *dialog = home.serviceNotice();
        QCOMPARE(dialog->title(), QStringLiteral("今晚维护"));
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("取消"));
        QCOMPARE(dialog->detailsButton()->text(), QStringLiteral("查看详情"));
        // The notice takes its look from the sheet it wears itself.
        dialog->ensurePolished();
        QCOMPARE(dialog->cancelButton()->palette().color(QPalette::ButtonText), QColor(0x66, 0x66, 0x66));
        QCOMPARE(dialog->detailsButton()->palette().color(QPalette::ButtonText), Theme::colors().keyword);

        // On the desktop the details open "iosurl", never "andurl".
        dialog->detailsButton()->click();
        // The dialog goes away through the event loop, not within click(), hence the retrying
        // checks.
        QTRY_VERIFY(!home.serviceNotice());
        QTRY_COMPARE(m_opened, QStringList{"https://example.org/ios"});
    }

    void cancelClosesTheNoticeAndOpensNothing()
    {
        HomePage home;
        CheckServiceModel record;
        record.type = 1;
        record.intro = QStringLiteral("通知");
        record.iosurl = QStringLiteral("https://example.org/ios");
        // QPointer turns null only when the dialog is destroyed, so the checks below prove more
        // than that it was hidden.
        QPointer<ServiceNoticeDialog> dialog = home._checkServiceDialog(record);
        dialog->cancelButton()->click();
        QTRY_VERIFY(dialog.isNull());

        // Escape is the keyboard's "取消".
        dialog = home._checkServiceDialog(record);
        // Sent to the details button, not to the cancel button: Escape must cancel even when the
        // other button has the focus.
        QTest::keyClick(dialog->detailsButton(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());

        // An empty address opens nothing either.
        record.iosurl = QString();
        dialog = home._checkServiceDialog(record);
        dialog->detailsButton()->click();
        QTRY_VERIFY(dialog.isNull());
        // Nothing signals that a link was not opened, so the case gives a late call time to show
        // up. The check after it covers all three dialogs.
        QTest::qWait(50);
        QVERIFY(m_opened.isEmpty());
    }

    // The start sequence of a real start: the service check (and with it the
    // network stack) comes after the frame that shows the first chapter, and
    // still comes when the database cannot be installed.
    void startSequenceFollowsTheFirstFrame_data()
    {
        QTest::addColumn<bool>("assetPresent");
        QTest::newRow("first chapter shown") << true;
        QTest::newRow("database asset missing") << false;
    }

    void startSequenceFollowsTheFirstFrame()
    {
        QFETCH(bool, assetPresent);
        // Type 0 brings up no notice, yet still writes the debug line that this case waits for.
        m_server->on("/system/get/checkService", Answer::envelope(200, "{\"type\":0}"));
        const QString asset = qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db");
        if (!assetPresent)
            BibleDatabase::setAssetPath(m_dir.filePath(QStringLiteral("missing.db")));
        // Installs started by the readers of earlier cases write the same
        // file: let them end first.
        QThreadPool::globalInstance()->waitForDone();
        // Without the asset, a copy that an earlier case installed would
        // still serve: there is none.
        if (!assetPresent)
            QFile::remove(BibleDatabase::installedPath(BibleDatabase::databasesPath()));
        // The asset path is a global setting. The guard puts it back even when a failing check
        // returns early, so later cases find the real database.
        auto restore = qScopeGuard([asset] { BibleDatabase::setAssetPath(asset); });

        // Made before MyApp, so that lines written during its construction are caught as well.
        DebugLines log;
        MyApp root;
        // Marks the first paint of the verse list among the debug lines.
        PaintMarker marker([&root]() -> QWidget * {
            ReaderBody *body = root.homePage()->reader()->readerBody();
            // A scroll area paints on its viewport, so that is the widget to watch. Until the
            // reader has a body there is none, and null is returned.
            return body ? body->verseList()->viewport() : nullptr;
        });
        setupWindow(&root);
        root.start();
        // The long limit leaves room for a database install, which can come before the request.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/system/get/checkService").size(), 1, 20000);
        QTRY_VERIFY(log.contains(QStringLiteral("_checkService==")));

        // Copied once after both waits, so the indexes below refer to one fixed list while more
        // lines may still be written.
        const QStringList lines = log.all();
        const auto indexOf = [&lines](const QString &start) {
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].startsWith(start))
                    return i;
            }
            // The cast makes both returns the same type, which a lambda without a declared return
            // type requires.
            return qsizetype(-1);
        };
        const qsizetype request = indexOf(QStringLiteral("---api-request--->"));
        QVERIFY(request >= 0);
        QVERIFY(indexOf(QStringLiteral("databasesPath: ")) < request);
        if (assetPresent) {
            // A line that is missing gives -1, which is also smaller than the request's index. The
            // test for zero or more is what proves that the line was written.
            QVERIFY(indexOf(QStringLiteral("titleList= ")) >= 0);
            QVERIFY(indexOf(QStringLiteral("titleList= ")) < request);
            QVERIFY(indexOf(PaintMarker::kLine) >= 0);
            QVERIFY(indexOf(PaintMarker::kLine) < request);
        } else {
            // With no database to read, the reader stays in its loading state, yet the request
            // above was still sent.
            QVERIFY(root.homePage()->reader()->isLoading());
        }
    }

    // The search drawer is left out of the start and made by the first
    // opening, by either way in; it then searches as the start-made one did.
    void searchDrawerIsMadeByTheFirstOpening_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("search button") << false;
        QTest::newRow("ctrl f") << true;
    }

    void searchDrawerIsMadeByTheFirstOpening()
    {
        QFETCH(bool, byKey);
        m_server->on("/system/get/checkService", Answer::envelope(200, "{\"type\":0}"));
        QThreadPool::globalInstance()->waitForDone();
        MyApp root;
        root.resize(600, 500);
        root.show();
        root.activateWindow();
        // Key presses need a focus widget, and the application has one only while its window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&root));
        root.start();
        BibleHomePage *reader = root.homePage()->reader();
        // Rows in the verse list mean that the first chapter is loaded, so the missing drawer
        // checked next is not just a start that has not got that far.
        QTRY_VERIFY_WITH_TIMEOUT(reader->readerBody() && reader->readerBody()->verseList()->model()->rowCount() > 0, 20000);
        // findChild() only looks: it cannot make the drawer that must not exist yet.
        QVERIFY(!reader->findChild<SearchDrawer *>());

        if (byKey) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            // Goes to whichever widget has the focus after the start, as a user's key press would.
            QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
        } else {
            reader->searchButton()->click();
        }
        // No waiting here: the drawer must exist and be open by the time the click or the key
        // press returns.
        auto *drawer = reader->findChild<SearchDrawer *>();
        QVERIFY(drawer);
        QVERIFY(drawer->isOpen());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(drawer->searchBox()));
        // (keyClicks takes ASCII only: the character travels as the text of one key.)
        QTest::sendKeyEvent(QTest::Click, drawer->searchBox(), Qt::Key_unknown, QStringLiteral("神"), Qt::NoModifier);
        QTest::keyClick(drawer->searchBox(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(drawer->results()->resultsModel()->rowCount() > 0, 20000);
        QCOMPARE(reader->searchDrawer(), drawer);
        // Besides counting the request, this keeps the case from ending before the start sequence
        // has reached its own server.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/system/get/checkService").size(), 1, 20000);
    }

    // The catalogue lives in the online module: the video button loads it
    // and pushes its screen, which asks this test's server (the hosts set
    // here reach the module) for the first categories.
    void videoButtonOpensTheCatalogue()
    {
        m_server->on("/system/get/checkService", Answer::envelope(200, "{\"type\":0}"));
        QThreadPool::globalInstance()->waitForDone();
        MyApp root;
        root.resize(600, 500);
        root.show();
        // Connected before start(), so that the signal cannot be missed, however early it comes.
        QSignalSpy checked(root.homePage(), &HomePage::serviceCheckFinished);
        root.start();
        BibleHomePage *reader = root.homePage()->reader();
        // Clicked straight after the start, without waiting for the first chapter.
        reader->videoButton()->click();
        QTRY_COMPARE(root.pageStack()->count(), 2);
        // Compared by name because this test includes no header of that screen.
        QCOMPARE(root.pageStack()->top()->metaObject()->className(), "VideoHome");
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo("/system/home/find/agroups").isEmpty(), 20000);
        // The start sequence has ended before the next case listens.
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 20000);
    }

    // The port has no listener, so the request fails without an answer. The date is stored all the
    // same, while neither the debug line nor a notice appears.
    void failingServiceCheckStillRecordsItsDate()
    {
        Hosts::setPrimary(QStringLiteral("http://127.0.0.1:%1").arg(TestHttpServer::closedPort()));
        // Reset again because init() had already done so for the address of the running server.
        QuillonApi::reset();
        DebugLines log;
        HomePage home;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        await(home._checkService());
        QVERIFY(await(Utils::spReadData(QStringLiteral("checkServiceDate"))).toLongLong() >= before);
        QVERIFY(!log.contains(QStringLiteral("_checkService==")));
        QVERIFY(!home.serviceNotice());
    }

    // An empty result has two meanings, told apart by the error flag: a readable feed may simply
    // hold nothing for this platform, while broken or missing XML is an error.
    void feedParsing_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("newest"); // for this platform; empty: none
        QTest::addColumn<bool>("error");

        // Asked from the code under test, so the rows hold on whichever platform the test runs.
        const QByteArray os = Appcast::currentOs().toUtf8();
        // The newest stands in the middle, so taking the first or the last item would fail, and
        // 1.10.0 must beat 1.9.9 although it sorts lower as text.
        QTest::newRow("newest of several") << feed(item("1.2.0", os) + item("1.10.0", os) + item("1.9.9", os)) << "1.10.0" << false;
        QTest::newRow("other platforms ignored") << feed(item("9.0", "other-os") + item("1.1", os)) << "1.1" << false;
        QTest::newRow("no item for this platform") << feed(item("2.0", "other-os")) << "" << false;
        QTest::newRow("item for every platform") << feed(item("1.3", "")) << "1.3" << false;
        QTest::newRow("not XML") << QByteArray("{\"json\": true}") << "" << true;
        QTest::newRow("broken XML") << QByteArray("<rss><channel><item>") << "" << true;
        QTest::newRow("empty") << QByteArray() << "" << true;
    }

    void feedParsing()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, newest);
        QFETCH(bool, error);
        const Appcast::Feed parsed = Appcast::parse(xml);
        QCOMPARE(!parsed.error.isEmpty(), error);
        // No match is a null pointer, turned into an empty string below to fit the "newest"
        // column.
        const Appcast::Item *found = Appcast::newestFor(parsed, Appcast::currentOs());
        QCOMPARE(found ? found->version : QString(), newest);
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("equal") << "1.0.0" << "1.0.0" << 0;
        QTest::newRow("missing parts are zero") << "1.0" << "1.0.0" << 0;
        // Compared as text "1.10" would come before "1.9", but as numbers 10 is greater than 9.
        QTest::newRow("numeric, not textual") << "1.10" << "1.9" << 1;
        QTest::newRow("patch") << "1.0.1" << "1.0.0" << 1;
        QTest::newRow("older") << "0.9" << "1.0" << -1;
        QTest::newRow("release beats beta") << "1.0" << "1.0b1" << 1;
        QTest::newRow("betas in order") << "1.0b2" << "1.0b1" << 1;
        QTest::newRow("longer with nonzero") << "1.0.0.1" << "1.0" << 1;
    }

    void versionComparison()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        QCOMPARE(Appcast::compareVersions(a, b), sign);
        // Swapped operands must give the opposite sign, so each row tests both directions: 1.0.1
        // against 1.0.0 gives 1, and the reverse -1. The result is compared for equality, so any
        // other positive or negative number would fail.
        QCOMPARE(Appcast::compareVersions(b, a), -sign);
    }

    void updateCheckWindows_data()
    {
        QTest::addColumn<QVariant>("answer"); // Answer, or nothing for a server that is gone
        // The window's kind travels as an int, so the enum needs no metatype and a failure prints
        // a number.
        QTest::addColumn<int>("kind");

        const QByteArray os = Appcast::currentOs().toUtf8();
        QTest::newRow("newer version") << QVariant::fromValue(Answer::text(feed(item("1.1.0", os)), "application/xml"))
                                       << int(UpdateWindow::Kind::UpdateAvailable);
        QTest::newRow("same version") << QVariant::fromValue(Answer::text(feed(item("1.0.0", os)), "application/xml"))
                                      << int(UpdateWindow::Kind::UpToDate);
        // 3.0 is newer than the running 1.0.0, but it is meant for another system and so must not
        // be offered.
        QTest::newRow("only other platforms") << QVariant::fromValue(Answer::text(feed(item("3.0", "other-os")), "application/xml"))
                                              << int(UpdateWindow::Kind::UpToDate);
        QTest::newRow("not XML") << QVariant::fromValue(Answer::json("[1,2]")) << int(UpdateWindow::Kind::Error);
        QTest::newRow("empty") << QVariant::fromValue(Answer::text("")) << int(UpdateWindow::Kind::Error);
        QTest::newRow("HTTP 404") << QVariant::fromValue(Answer::text("gone", "text/plain")) << int(UpdateWindow::Kind::Error);
        QTest::newRow("no answer") << QVariant() << int(UpdateWindow::Kind::Error);
    }

    void updateCheckWindows()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, kind);
        if (answer.isValid()) {
            Answer a = answer.value<Answer>();
            // The row carries only a body, and the status is added here by the row's name. If the
            // row is renamed, this line must follow, or the answer keeps the status that
            // Answer::text() gives it.
            if (QByteArray(QTest::currentDataTag()) == "HTTP 404")
                a.status = 404;
            m_server->on("/appcast.xml", a);
        } else {
            // An invalid variant stands for a server that is gone: the host list then points at a
            // port where nothing listens.
            Hosts::setHostList(QStringLiteral("http://127.0.0.1:%1").arg(TestHttpServer::closedPort()));
        }

        HomePage home;
        await(home._handleMenuSelection());
        UpdateWindow *window = UpdateFeedClient::instance()->window();
        QVERIFY(window);
        // The window must be visible as soon as the call has finished, even if the check is still
        // running. Its kind is therefore read only after the wait below.
        QVERIFY(window->isVisible());
        QCOMPARE(UpdateFeedClient::instance()->feedUrl(), HomePage::updateFeedUrl());
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateFeedClient::instance()->isChecking(), 10000);
        QCOMPARE(int(window->kind()), kind);
        if (window->kind() != UpdateWindow::Kind::UpdateAvailable)
            return;

        QCOMPARE(window->heading(), QStringLiteral("发现新版本 Pelmora 1.1.0"));
        QVERIFY(window->releaseNotes()->toPlainText().contains(QStringLiteral("新版本 1.1.0")));
        // The download button opens the page in the browser; nothing is downloaded.
        window->downloadButton()->click();
        QTRY_COMPARE(m_opened, QStringList{"https://example.org/download"});
        // One check makes one request, and the click on the download button has not fetched the
        // feed again.
        QCOMPARE(m_server->requestsTo("/appcast.xml").size(), 1);
    }

    // The update window speaks the reader's script, and follows it at the
    // next check.
    void theUpdateWindowFollowsTheReadersScript()
    {
        m_server->on("/appcast.xml", Answer::text(feed(item("1.0.0", Appcast::currentOs().toUtf8())), "application/xml"));
        // The traditional text has its own database, whose path must be known before the reader is
        // switched to that script.
        BibleDatabase::setAssetPath(Script::Traditional,
                                    qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible_hant.db"));
        HomePage home;
        QVERIFY(await(home.reader()->state()->setScript(Script::Traditional)));
        await(home._handleMenuSelection());
        UpdateWindow *window = UpdateFeedClient::instance()->window();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateFeedClient::instance()->isChecking(), 10000);
        QCOMPARE(int(window->kind()), int(UpdateWindow::Kind::UpToDate));
        QCOMPARE(window->windowTitle(), QStringLiteral("檢查更新"));
        // QVERIFY2 prints the actual text when the comparison fails.
        QVERIFY2(window->detail().startsWith(QStringLiteral("當前版本 ")), qPrintable(window->detail()));

        QVERIFY(await(home.reader()->state()->setScript(Script::Simplified)));
        await(home._handleMenuSelection());
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateFeedClient::instance()->isChecking(), 10000);
        // Read through the pointer taken before the second check: the same window is kept and
        // takes on the new script.
        QCOMPARE(window->windowTitle(), QStringLiteral("检查更新"));
        QVERIFY2(window->detail().startsWith(QStringLiteral("当前版本 ")), qPrintable(window->detail()));
        window->hide();
    }

    void menuAndUpgradeIconRunTheSameCheck()
    {
        m_server->on("/appcast.xml", Answer::text(feed(item("1.1.0", Appcast::currentOs().toUtf8())), "application/xml"));
        MyApp root;
        AppMenu *menu = root.appMenu();
        QCOMPARE(menu->menu()->title(), QString());
        QCOMPARE(menu->checkForUpdatesAction()->text(), QStringLiteral("检查更新..."));
        // The action must be in the menu itself, not merely exist with the right text.
        QVERIFY(menu->menu()->actions().contains(menu->checkForUpdatesAction()));
        // The About text carries the version and the credit the name lists ask for.
        QVERIFY(AppMenu::aboutText().startsWith(QStringLiteral("Pelmora ") + QLatin1String(BuildConfig::kVersion)));
        QVERIFY(AppMenu::aboutText().contains(QStringLiteral("STEP Bible (www.STEPBible.org), Tyndale House Cambridge, CC BY 4.0")));
        // Without a native menu bar the reader offers the icon instead.
        QCOMPARE(!root.homePage()->reader()->upgradeButton()->isHidden(), !menu->isNative());

        menu->checkForUpdatesAction()->trigger();
        QTRY_VERIFY(UpdateFeedClient::instance()->window() && UpdateFeedClient::instance()->window()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(int(UpdateFeedClient::instance()->window()->kind()), int(UpdateWindow::Kind::UpdateAvailable), 10000);
        // Hidden so that the next visibility check proves that the icon's click showed the window
        // again.
        UpdateFeedClient::instance()->window()->hide();

        // click() also works on a hidden button, so the icon's path is tested even where a native
        // menu bar makes the icon unnecessary.
        root.homePage()->reader()->upgradeButton()->click();
        QTRY_VERIFY(UpdateFeedClient::instance()->window()->isVisible());
        QTRY_VERIFY(!UpdateFeedClient::instance()->isChecking());
        // One request from the menu and one from the icon: neither way skips the check or runs it
        // twice.
        QCOMPARE(m_server->requestsTo("/appcast.xml").size(), 2);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// cases. The moc file is included below because the class with Q_OBJECT is defined in this source
// file, not in a header.
QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
