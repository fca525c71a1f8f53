// SPDX-License-Identifier: GPL-3.0-or-later
// The detail screen as it is seen, with a player that plays nothing: the
// transport buttons keep their icons on hover, the playlist follows the
// entry being played, the drawers' text stays readable over the audio disc,
// and the rate label matches the labels beside it.

#include "fake_detail_source.h"
#include "fake_player.h"
#include "private_session_bus.h"
#include "test_support.h"

#include "shell/theme.h"
#include "video/detail_drawer.h"
#include "video/playlist_view.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_view.h"

#include <QFontInfo>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

constexpr qint64 kAudio = 3;

std::shared_ptr<QList<NewVideoListModel>> audioItems(int count)
{
    auto list = std::make_shared<QList<NewVideoListModel>>();
    for (int id = 1; id <= count; ++id) {
        NewVideoListModel entry;
        entry.listId = id;
        entry.type = kAudio;
        entry.title = QStringLiteral("晨光之歌 %1").arg(id);
        list->append(entry);
    }
    return list;
}

SingleVideoDetailModel record(qint64 listId)
{
    SingleVideoDetailModel detail;
    detail.listId = listId;
    detail.title = QStringLiteral("晨光之歌 %1").arg(listId);
    detail.links = QStringLiteral("http://127.0.0.1:9/media/%1.mp3").arg(listId);
    detail.body = QStringLiteral("<p>晨光之歌 %1 的介绍，很长的一段文字。</p>").arg(listId);
    return detail;
}

} // namespace

class TestVideoDetailLayout : public QObject
{
    Q_OBJECT

    PrivateSessionBus m_bus;
    QTemporaryDir m_home;
    std::shared_ptr<FakeDetailSource> m_source;
    std::unique_ptr<VideoDetailPage> m_page;

    VideoDetailPage *open(int items, QSize size)
    {
        m_page.reset();
        m_page = std::make_unique<VideoDetailPage>(m_source, FakePlayer::maker(), audioItems(items), 0);
        m_page->resize(size);
        // As the page stack dresses a page pushed onto it.
        Theme::wearStyleSheet(m_page.get());
        m_page->show();
        m_page->start();
        return m_page.get();
    }
    VideoDetailPageState *state() const { return m_page->state(); }
    FakePlayer *player() const { return static_cast<FakePlayer *>(state()->player()); }

private Q_SLOTS:
    void initTestCase()
    {
        m_bus.start();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_home.isValid());
        usePrivatePreferences(m_home);
    }

    void init()
    {
        m_source = std::make_shared<FakeDetailSource>();
        for (qint64 id = 1; id <= 40; ++id)
            m_source->records.insert(id, record(id));
    }

    void cleanup() { m_page.reset(); }

    // A hovered transport button keeps its white icon at 3:1 or more
    // against what the hover draws behind it.
    void transportButtonsKeepTheirIconsOnHover()
    {
        VideoDetailPage *page = open(3, QSize(1000, 700));
        VideoView *view = page->videoView();
        const QList<QToolButton *> buttons =
                view->findChild<QWidget *>(QStringLiteral("transportControls"))->findChildren<QToolButton *>();
        QVERIFY(buttons.size() >= 4);
        for (QToolButton *button : buttons) {
            button->setAttribute(Qt::WA_UnderMouse, true);
            button->update();
            const QImage image = view->grab(QRect(button->mapTo(view, QPoint(0, 0)), button->size())).toImage();
            button->setAttribute(Qt::WA_UnderMouse, false);
            QColor icon = image.pixelColor(0, 0);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).lightness() > icon.lightness())
                        icon = image.pixelColor(x, y);
            // Behind the icon: the middle of the left edge, inside the
            // hover's rounded box.
            const QColor ground = image.pixelColor(2, image.height() / 2);
            QVERIFY2(Theme::contrast(icon, ground) >= 3.0,
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(button->toolTip(), icon.name(), ground.name())));
        }
    }

    // Loop mode 1 goes on down the list by itself: the drawer's list keeps
    // the entry being played in view.
    void thePlaylistFollowsTheEntryBeingPlayed()
    {
        VideoDetailPage *page = open(30, QSize(600, 500));
        while (state()->loopMode() != 1)
            page->drawer()->loopSwitch()->click();
        page->playlistButton()->click();
        PlaylistView *list = page->drawer()->playlist();
        QTRY_VERIFY(list->isVisible() && list->entryAt(0)->isVisible());
        const auto inView = [list](int index) {
            QWidget *entry = list->entryAt(index);
            const QRect place(entry->mapTo(list->viewport(), QPoint(0, 0)), entry->size());
            return list->viewport()->rect().contains(place);
        };
        for (int index = 1; index < 30; ++index) {
            player()->finish();
            QCOMPARE(state()->currentIndex(), index);
            QTRY_VERIFY2(inView(index), qPrintable(QString::number(index)));
        }
        // Round to the first again.
        player()->finish();
        QTRY_VERIFY(inView(0));
    }

    // The drawers slide over the audio disc, whose cover may be white: the
    // panel's ground keeps its white text at 4.5:1 even then.
    void theDrawersTextStaysReadableOverTheDisc()
    {
        VideoDetailPage *page = open(3, QSize(600, 500));
        page->introButton()->click();
        QWidget *panel = page->drawer()->panel();
        QTRY_VERIFY(panel->isVisible());
        QImage over(panel->size(), QImage::Format_ARGB32);
        over.fill(Qt::white);
        panel->render(&over, QPoint(), QRegion(QRect(0, 0, panel->width(), 30)), QWidget::DrawWindowBackground);
        const QColor ground = over.pixelColor(panel->width() / 2, 10);
        QVERIFY2(Theme::contrast(Theme::colors().onMedia, ground) >= 4.5, qPrintable(ground.name()));
    }

    // "1.0X" takes the face and weight of "选集" and "剧透" beside it.
    void theRateLabelMatchesItsNeighbours()
    {
        VideoDetailPage *page = open(3, QSize(600, 500));
        const QFont drawnBeside = Theme::fontForText(page->playlistButton()->font(), QStringLiteral("选集"));
        // Latin text is drawn in the button font's first family.
        const QFontInfo rate(page->rateButton()->font());
        QCOMPARE(rate.family(), QFontInfo(drawnBeside).family());
        QCOMPARE(rate.weight(), QFontInfo(drawnBeside).weight());
        QCOMPARE(rate.pixelSize(), QFontInfo(drawnBeside).pixelSize());
    }
};

QTEST_MAIN(TestVideoDetailLayout)
#include "tst_video_detail_layout.moc"
