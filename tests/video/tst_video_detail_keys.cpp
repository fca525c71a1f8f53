// SPDX-License-Identifier: GPL-3.0-or-later
// The detail screen from the keyboard, with a player that plays nothing:
// Tab goes round every control in the order they are seen, each drawing its
// ring; a focused button takes Enter and Space, the player's keys stay the
// screen's elsewhere; the playlist drawer opens on the entry being played,
// moves with the arrows, picks with Enter, keeps Tab inside and gives the
// focus back to "选集" when Escape closes it.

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

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

std::shared_ptr<QList<NewVideoListModel>> videoItems(int count)
{
    auto list = std::make_shared<QList<NewVideoListModel>>();
    for (int id = 1; id <= count; ++id) {
        NewVideoListModel entry;
        entry.listId = id;
        entry.type = 1;
        entry.title = QStringLiteral("主日讲道 第%1讲").arg(id);
        list->append(entry);
    }
    return list;
}

SingleVideoDetailModel record(qint64 listId)
{
    SingleVideoDetailModel detail;
    detail.listId = listId;
    detail.links = QStringLiteral("http://127.0.0.1:9/media/%1.mp4").arg(listId);
    return detail;
}

// Whether widget, grabbed as it is now, shows the colour of the ring.
bool showsRing(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QRgb ring = Theme::colors().focusRingOnMedia.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (ring & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

class TestVideoDetailKeys : public QObject
{
    Q_OBJECT

    PrivateSessionBus m_bus;
    QTemporaryDir m_home;
    std::shared_ptr<FakeDetailSource> m_source;
    std::unique_ptr<VideoDetailPage> m_page;

    VideoDetailPage *open(qint64 index = 0)
    {
        m_page = std::make_unique<VideoDetailPage>(m_source, FakePlayer::maker(), videoItems(8), index);
        m_page->resize(1000, 700);
        Theme::wearStyleSheet(m_page.get());
        m_page->show();
        QApplication::setActiveWindow(m_page.get());
        m_page->start();
        [&] { QTRY_VERIFY(!player()->opened.isEmpty()); }();
        [&] { QTRY_VERIFY(m_page->hasFocus()); }();
        return m_page.get();
    }
    VideoDetailPageState *state() const { return m_page->state(); }
    FakePlayer *player() const { return static_cast<FakePlayer *>(state()->player()); }
    QWidget *focus() const { return QApplication::focusWidget(); }
    void tabTo(QWidget *target)
    {
        for (int i = 0; i < 20 && focus() != target; ++i)
            QTest::keyClick(focus(), Qt::Key_Tab);
        QCOMPARE(focus(), target);
    }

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
        for (qint64 id = 1; id <= 8; ++id)
            m_source->records.insert(id, record(id));
    }

    void cleanup() { m_page.reset(); }

    // From the screen itself round every control and back, each with its ring.
    void tabGoesRoundTheControlsInTheOrderSeen()
    {
        VideoDetailPage *page = open();
        VideoView *view = page->videoView();
        QList<QWidget *> expected = {page->findChild<QWidget *>(QStringLiteral("detailBack")), page->pictureButton(),
                                     page->rateButton(), page->playlistButton(), page->introButton()};
        expected += view->controls();
        expected.append(page);
        for (QWidget *stop : std::as_const(expected)) {
            QTest::keyClick(focus(), Qt::Key_Tab);
            QCOMPARE(focus(), stop);
            if (stop != page)
                QVERIFY2(showsRing(stop), qPrintable(stop->accessibleName() + stop->objectName()));
        }
        // Shift+Tab goes back the same way.
        QTest::keyClick(focus(), Qt::Key_Backtab);
        QCOMPARE(focus(), view->volumeSlider());
    }

    void keysGoToTheFocusedControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("volume");
        // The screen: Space pauses, → seeks, ↑ is the volume (already full).
        QTest::newRow("screen, Space") << "" << int(Qt::Key_Space) << 1.0 << false << qint64(0) << 100;
        QTest::newRow("screen, Right") << "" << int(Qt::Key_Right) << 1.0 << true << qint64(10000) << 100;
        // A button takes Enter and Space itself; the arrows stay the player's.
        QTest::newRow("rate, Enter") << "rate" << int(Qt::Key_Return) << 1.5 << true << qint64(0) << 100;
        QTest::newRow("rate, Space") << "rate" << int(Qt::Key_Space) << 1.5 << true << qint64(0) << 100;
        QTest::newRow("rate, Right") << "rate" << int(Qt::Key_Right) << 1.0 << true << qint64(10000) << 100;
        QTest::newRow("play, Enter") << "play" << int(Qt::Key_Enter) << 1.0 << false << qint64(0) << 100;
        QTest::newRow("play, Down") << "play" << int(Qt::Key_Down) << 1.0 << true << qint64(0) << 90;
        // A slider takes its arrows; Space still pauses.
        QTest::newRow("volume, Left") << "volume" << int(Qt::Key_Left) << 1.0 << true << qint64(0) << 95;
        QTest::newRow("volume, Space") << "volume" << int(Qt::Key_Space) << 1.0 << false << qint64(0) << 100;
        // The seek bar steps 5 s, Page Up (as the toolkit has it) 30 s.
        QTest::newRow("seek, Right") << "seek" << int(Qt::Key_Right) << 1.0 << true << qint64(5000) << 100;
        QTest::newRow("seek, PageUp") << "seek" << int(Qt::Key_PageUp) << 1.0 << true << qint64(30000) << 100;
    }

    void keysGoToTheFocusedControl()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(double, rate);
        QFETCH(bool, playing);
        QFETCH(qint64, position);
        QFETCH(int, volume);
        VideoDetailPage *page = open();
        QWidget *target = page;
        if (control == QLatin1String("rate"))
            target = page->rateButton();
        else if (control == QLatin1String("play"))
            target = page->videoView()->playPauseButton();
        else if (control == QLatin1String("volume"))
            target = page->videoView()->volumeSlider();
        else if (control == QLatin1String("seek"))
            target = page->videoView()->seekBar();
        player()->advance(0, 60000); // the length is known
        if (target != page)
            tabTo(target);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(state()->playbackRate(), rate);
        QCOMPARE(player()->isPlaying(), playing);
        QCOMPARE(player()->position(), position);
        QCOMPARE(player()->volume(), volume);
        QCOMPARE(focus(), target);
        // The toggle shows whether it plays, whatever pressed it.
        QCOMPARE(page->videoView()->playPauseButton()->isChecked(), player()->isPlaying());
    }

    void thePlaylistByKeys()
    {
        VideoDetailPage *page = open();
        DetailDrawer *drawer = page->drawer();
        PlaylistView *list = drawer->playlist();
        tabTo(page->playlistButton());
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY(drawer->isOpen());
        QTRY_COMPARE(focus(), list->entryAt(0));
        QTest::keyClick(focus(), Qt::Key_End);
        QCOMPARE(focus(), list->entryAt(7));
        QTest::keyClick(focus(), Qt::Key_Home);
        QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(focus(), list->entryAt(2));
        QTest::keyClick(focus(), Qt::Key_Return);
        QTRY_COMPARE(state()->currentIndex(), 2);
        QTRY_COMPARE(player()->opened.size(), 2);
        // The load is over: the keys are still on the entry picked, which a
        // screen reader hears as the selected item.
        QCOMPARE(focus(), list->entryAt(2));
        QAccessibleInterface *picked = QAccessible::queryAccessibleInterface(list->entryAt(2));
        QCOMPARE(picked->role(), QAccessible::ListItem);
        QCOMPARE(picked->text(QAccessible::Name), QStringLiteral("主日讲道 第3讲"));
        QVERIFY(picked->state().selected && picked->state().focused);
        QVERIFY(!QAccessible::queryAccessibleInterface(list->entryAt(0))->state().selected);
        QVERIFY(drawer->isOpen());
        // Tab goes round the drawer: the loop switch and the list's one stop.
        QTest::keyClick(focus(), Qt::Key_Tab);
        QCOMPARE(focus(), drawer->loopSwitch());
        QTest::keyClick(focus(), Qt::Key_Tab);
        QCOMPARE(focus(), list->entryAt(2));
        QTest::keyClick(focus(), Qt::Key_Backtab);
        QTest::keyClick(focus(), Qt::Key_Space);
        QCOMPARE(state()->loopMode(), 0);
        QVERIFY(drawer->loopSwitch()->isChecked());
        QTest::keyClick(focus(), Qt::Key_Escape);
        QVERIFY(!drawer->isOpen());
        QCOMPARE(focus(), page->playlistButton());
    }

    // What a screen reader is told: 下一个 disabled after the last item
    // unless the list loops, 播放 checked while it plays.
    void nextAndPlayReportTheirStates()
    {
        VideoDetailPage *page = open(7);
        QAccessibleInterface *next = QAccessible::queryAccessibleInterface(page->videoView()->nextButton());
        QAccessibleInterface *play = QAccessible::queryAccessibleInterface(page->videoView()->playPauseButton());
        QVERIFY(next && play);
        QVERIFY(next->state().disabled);
        QVERIFY(play->state().checkable && play->state().checked);
        while (state()->loopMode() != 1)
            page->drawer()->loopSwitch()->click();
        QVERIFY(!next->state().disabled);
        QTest::keyClick(page, Qt::Key_Space);
        QVERIFY(!play->state().checked);
    }

    // Opened by a click, the drawer leaves the keys with the screen (Space
    // pauses, as after any click); Tab goes into the drawer.
    void aClickedDrawerLeavesTheKeysWithTheScreen()
    {
        VideoDetailPage *page = open();
        QTest::mouseClick(page->playlistButton(), Qt::LeftButton);
        QVERIFY(page->drawer()->isOpen());
        QTest::qWait(20);
        QCOMPARE(focus(), page);
        QTest::keyClick(page, Qt::Key_Space);
        QVERIFY(!player()->isPlaying());
        QTest::keyClick(page, Qt::Key_Tab);
        QCOMPARE(focus(), page->drawer()->playlist()->entryAt(0));
    }
};

QTEST_MAIN(TestVideoDetailKeys)
#include "tst_video_detail_keys.moc"
