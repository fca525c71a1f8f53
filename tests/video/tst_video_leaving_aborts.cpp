// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving a screen over its loading veil ends its request for real: through
// the real repository against a loopback server that accepts and never
// answers, the connection closes at once, no other request (a resend, a
// host lookup) follows, and the user is told nothing.

#include "catalogue_fixture.h"
#include "fake_player.h"
#include "net_test_support.h"

#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "shell/app_bar.h"
#include "shell/loading_overlay.h"
#include "shell/page_stack.h"
#include "shell/toast.h"
#include "video/catalogue_source.h"
#include "video/video_detail_page.h"
#include "video/video_home.h"
#include "video/video_search_page.h"
#include "video/video_search_page_state.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>

namespace {

// Accepts every connection, reads what comes and never answers; notes when
// the client closes each one.
class SilentServer : public QTcpServer
{
public:
    int accepted = 0;
    int closed = 0;
    qint64 firstClosedAfterMs = -1; // from closedClock's start

    QElapsedTimer closedClock;

    SilentServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++accepted;
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
                connect(socket, &QTcpSocket::disconnected, this, [this] {
                    if (++closed == 1 && closedClock.isValid())
                        firstClosedAfterMs = closedClock.elapsed();
                });
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};

} // namespace

class TestVideoLeavingAborts : public QObject
{
    Q_OBJECT

private:
    NetTest::Environment m_env;
    std::unique_ptr<SilentServer> m_server;
    std::unique_ptr<PageStack> m_stack;

private Q_SLOTS:
    void initTestCase() { m_env.initTestCase(); }

    void init()
    {
        m_env.init();
        m_server = std::make_unique<SilentServer>();
        QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
        // Every host the client could turn to is the silent one, so a resend
        // or a fail-over lookup would show as a second connection.
        Hosts::setPrimary(m_server->baseUrl());
        Hosts::setSecondary(m_server->baseUrl());
        Hosts::setHostList(m_server->baseUrl());
        QuillonApi::reset();
        m_stack = std::make_unique<PageStack>();
        m_stack->setRoot(new QWidget);
        m_stack->resize(1000, 700);
        m_stack->show();
        LoadingOverlayController::hide();
    }

    void cleanup()
    {
        m_stack.reset();
        m_server.reset();
        m_env.cleanup();
    }

    void goingBackClosesTheConnection_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("catalogue") << QStringLiteral("catalogue");
        QTest::newRow("search") << QStringLiteral("search");
        QTest::newRow("detail") << QStringLiteral("detail");
    }

    void goingBackClosesTheConnection()
    {
        QFETCH(QString, screen);
        auto source = std::make_shared<RepositoryCatalogueSource>();
        QPointer<Page> page;
        if (screen == QLatin1String("catalogue")) {
            auto *home = new VideoHome(source, FakePlayer::maker(), wiredConnectivity());
            page = home;
            m_stack->push(home);
            home->start();
        } else if (screen == QLatin1String("search")) {
            auto *search = new VideoSearchPage(source, FakePlayer::maker());
            page = search;
            m_stack->push(search);
            search->state()->search(QStringLiteral("圣诗"));
        } else {
            NewVideoListModel item;
            item.listId = 7;
            item.title = QStringLiteral("诗篇");
            auto list = std::make_shared<QList<NewVideoListModel>>(QList<NewVideoListModel>{item});
            auto *detail = new VideoDetailPage(source, FakePlayer::maker(), list, 0);
            page = detail;
            m_stack->push(detail);
            detail->start();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_server->accepted, 1, 5000);
        QTRY_VERIFY(!m_stack->isAnimating());
        if (screen == QLatin1String("catalogue"))
            QVERIFY(page->loadingVeil() && page->loadingVeil()->isVisible());
        QSignalSpy toasts(Toast::center(), &Toast::requested);

        m_server->closedClock.start();
        QTest::mouseClick(page->appBar()->backButton(), Qt::LeftButton);
        // Well before the client's own time-outs (10 s to send, 20 s to
        // receive): the slide out and the abort.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->closed, 1, 3000);
        QVERIFY2(m_server->firstClosedAfterMs < 2000, qPrintable(QString::number(m_server->firstClosedAfterMs)));
        QVERIFY(!page);
        // Nothing follows the abort: no resend, no host lookup, no toast.
        QTest::qWait(500);
        QCOMPARE(m_server->accepted, 1);
        QVERIFY2(toasts.isEmpty(), qPrintable(toasts.isEmpty() ? QString() : toasts.first().first().toString()));
        QVERIFY(!LoadingOverlayController::instance()->isShown());
    }
};

QTEST_MAIN(TestVideoLeavingAborts)
#include "tst_video_leaving_aborts.moc"
