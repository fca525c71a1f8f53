// SPDX-License-Identifier: GPL-3.0-or-later
// Screens fed by a loopback server whose answers attack the client: markup
// in titles and texts, HTML that names local files, media addresses of
// local files and devices. Every local file named is a FIFO, which a
// watcher thread notices being opened (and then releases, so that a
// faulty client does not hang the test).

#include "app/service_notice_dialog.h"
#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/dio_util.h"
#include "net/repository/my_repository.h"
#include "platform/media_engine.h"
#include "shell/app_bar.h"
#include "shell/safe_html_view.h"
#include "shell/toast.h"
#include "shell/toast_layer.h"
#include "update/appcast.h"
#include "update/update_window.h"
#include "video/catalogue_source.h"
#include "video/detail_drawer.h"
#include "video/intro_view.h"
#include "video/media_player.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "test_http_server.h"
#include "test_support.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A FIFO and a thread that watches for a reader: opening the FIFO for
// writing without blocking succeeds only while someone has it open for
// reading. The watcher's open also lets a blocked reader go on (to an
// empty file).
class FifoTrap
{
public:
    explicit FifoTrap(QString path) : m_path(std::move(path))
    {
        m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
        m_watcher = std::thread([this] {
            const QByteArray name = QFile::encodeName(m_path);
            while (!m_stop) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }

    ~FifoTrap()
    {
        m_stop = true;
        m_watcher.join();
        ::unlink(QFile::encodeName(m_path).constData());
    }

    bool made() const { return m_made; }
    bool opened() const { return m_opened; }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_watcher;
};

// Renders a widget and its children as the screen would, and lets a
// document lay out its resources.
void render(QWidget *widget)
{
    widget->grab();
    QCoreApplication::processEvents();
}

} // namespace

class TestHostileAnswers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    TestHttpServer m_server;
    std::unique_ptr<FifoTrap> m_trap;

    // Markup that would make Qt read the trap if it were taken as rich text.
    QString hostileText() const { return QStringLiteral("<img src=\"%1\">圣诗").arg(m_trap->path()); }
    QString hostileHtml() const
    {
        const QString path = m_trap->path();
        return QStringLiteral("<html><head>"
                              "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
                              "<link rel=\"stylesheet\" type=\"text/css\" href=\"file://%1\">"
                              "<style>@import url(\"%1\"); @import \"file://%1\";</style>"
                              "</head><body><p>介绍</p><img src=\"%1\"><img src=\"file://%1\">"
                              "<table background=\"%1\"><tr><td>格</td></tr></table>"
                              "</body></html>")
            .arg(path);
    }

    static QByteArray json(const QJsonValue &value)
    {
        return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }

private Q_SLOTS:
    void initTestCase()
    {
        MediaEngine::initializeInBackground();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_home.isValid());
        usePrivatePreferences(m_home);
        DioUtil::setDocumentsDir(m_home.path());
        m_trap = std::make_unique<FifoTrap>(m_home.filePath(QStringLiteral("trap")));
        QVERIFY(m_trap->made());
        QVERIFY(m_server.start());
        Hosts::setPrimary(m_server.baseUrl());
        QuillonApi::reset();
        MediaEngine::waitUntilReady();
    }

    void cleanupTestCase()
    {
        DioUtil::resetInstance();
    }

    void init()
    {
        QVERIFY(!m_trap->opened());
    }

    void cleanup()
    {
        // Give a late open a moment to be seen before the next check.
        QTest::qWait(50);
        QVERIFY2(!m_trap->opened(), "a local file named by the server was opened");
    }

    // The detail screen shows an item whose title, summary and intro are
    // hostile and whose media address names a local file or a device: the
    // texts show literally, the intro's resources are not read, and the
    // address takes the failed-media path without reaching libVLC.
    void theDetailScreenTrustsNothing_data()
    {
        QTest::addColumn<QString>("links");
        QTest::newRow("local file") << QStringLiteral("file://{TRAP}");
        QTest::newRow("bare path") << QStringLiteral("{TRAP}");
        QTest::newRow("share") << QStringLiteral("file://fileserver/share/a.wav");
        QTest::newRow("screen") << QStringLiteral("screen://");
        QTest::newRow("camera") << QStringLiteral("v4l2:///dev/video0");
        QTest::newRow("sound card") << QStringLiteral("alsa://hw:0,0");
    }

    void theDetailScreenTrustsNothing()
    {
        QFETCH(QString, links);
        links.replace(QLatin1String("{TRAP}"), m_trap->path());
        QJsonObject item{{"listId", 7}, {"aid", 2}, {"bid", 21}, {"title", hostileText()},
                         {"summary", hostileText()}, {"type", 3}, {"img", m_trap->path()}};
        m_server.on("/system/home/find/groups/items",
                    Answer::envelope(200, json(QJsonArray{item})));
        QJsonObject record = item;
        record.insert(QStringLiteral("body"), hostileHtml());
        record.insert(QStringLiteral("links"), links);
        m_server.on("/home/list/get/audio", Answer::envelope(200, json(record)));

        const auto list = std::make_shared<QList<NewVideoListModel>>(await(MyRepository().getCatagoryDataById(2, 21, 0)));
        QCOMPARE(list->size(), 1);
        QSignalSpy toasts(Toast::center(), &Toast::requested);
        VideoDetailPage page(std::make_shared<RepositoryCatalogueSource>(), MediaPlayer::factory(), list, 0);
        page.resize(1000, 700);
        page.show();
        page.start();
        QTRY_VERIFY_WITH_TIMEOUT(page.state()->singleVideoDetailModel().has_value(), 15000);
        render(&page);

        QCOMPARE(page.appBar()->title(), hostileText());
        auto *title = page.appBar()->findChild<QLabel *>(QStringLiteral("appBarTitle"));
        QVERIFY(title);
        QCOMPARE(title->textFormat(), Qt::PlainText);

        QVERIFY(toasts.contains(QList<QVariant>{QStringLiteral("数据出现错误，请稍后重试")}));
        QVERIFY(page.state()->player()->mediaUrl().isEmpty());

        page.playlistButton()->click();
        render(&page);
        page.introButton()->click();
        IntroView *intro = page.drawer()->intro();
        render(&page);
        intro->document()->adjustSize();
        QVERIFY(intro->toPlainText().contains(QStringLiteral("介绍")));
    }

    // Every resource the HTML views are asked for gets the same inert answer
    // from the view itself: an empty picture, which style sheet loading
    // ignores. (The document caches answers by address, whatever their kind.)
    void htmlViewsAnswerEveryResourceThemselves_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("style sheet, path") << int(QTextDocument::StyleSheetResource) << QStringLiteral("{TRAP}");
        QTest::newRow("style sheet, file URL") << int(QTextDocument::StyleSheetResource) << QStringLiteral("file://{TRAP}");
        QTest::newRow("style sheet, remote") << int(QTextDocument::StyleSheetResource) << QStringLiteral("http://127.0.0.1:9/a.css");
        QTest::newRow("style sheet, data") << int(QTextDocument::StyleSheetResource)
                                           << QStringLiteral("data:text/css,@import%20%22{TRAP}%22;");
        QTest::newRow("image, path") << int(QTextDocument::ImageResource) << QStringLiteral("{TRAP}");
        QTest::newRow("image, remote") << int(QTextDocument::ImageResource) << QStringLiteral("http://127.0.0.1:9/a.png");
        QTest::newRow("html") << int(QTextDocument::HtmlResource) << QStringLiteral("{TRAP}");
        QTest::newRow("markdown") << int(QTextDocument::MarkdownResource) << QStringLiteral("{TRAP}");
        QTest::newRow("user") << int(QTextDocument::UserResource) << QStringLiteral("{TRAP}");
    }

    void htmlViewsAnswerEveryResourceThemselves()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        name.replace(QLatin1String("{TRAP}"), m_trap->path());
        SafeHtmlView view;
        const QVariant answer = view.loadResource(type, QUrl(name));
        // Invalid or null would make the document read the file itself.
        QVERIFY(answer.isValid());
        QVERIFY(!answer.isNull());
        QCOMPARE(answer.typeId(), QMetaType::QImage);
        QCOMPARE(answer.value<QImage>().size(), QSize(1, 1));
    }

    void embeddedPicturesStillShow()
    {
        QImage red(3, 2, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        SafeHtmlView view;
        const QUrl url(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        QCOMPARE(view.loadResource(QTextDocument::ImageResource, url).value<QImage>().size(), QSize(3, 2));
    }

    // The update window: the feed's version in the heading and its release
    // notes.
    void theUpdateWindowTrustsNothing()
    {
        Appcast::Item item;
        item.version = QStringLiteral("99");
        item.shortVersionString = hostileText();
        item.releaseNotes = hostileHtml();
        item.link = QStringLiteral("https://example.org/download");
        UpdateWindow window;
        window.showUpdate(item, QStringLiteral("1.0"));
        window.show();
        render(&window);
        QVERIFY(window.heading().endsWith(hostileText()));
        for (QLabel *label : window.findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
        window.showError(hostileText());
        render(&window);
        QCOMPARE(window.detail(), hostileText());
    }

    // The service notice's title and the toasts.
    void noticesAndToastsShowText()
    {
        QWidget screen;
        screen.resize(600, 400);
        screen.show();
        ServiceNoticeDialog notice(hostileText(), QStringLiteral("https://example.org/"), &screen);
        notice.show();
        ToastLayer toasts(&screen);
        toasts.showToast(hostileText());
        render(&screen);
        QVERIFY(toasts.visibleTexts().contains(hostileText()));
        for (QLabel *label : screen.findChildren<QLabel *>()) {
            if (label->text() == hostileText())
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
};

QTEST_MAIN(TestHostileAnswers)
#include "tst_hostile_answers.moc"
