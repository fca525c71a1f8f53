// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/app_bar.h"
#include "shell/icons.h"
#include "app/home_page.h"
#include "shell/loading_overlay.h"
#include "app/my_app.h"
#include "shell/page.h"
#include "shell/page_stack.h"
#include "shell/side_drawer.h"
#include "shell/theme.h"
#include "shell/toast.h"
#include "shell/toast_layer.h"
#include "bible/bible_database.h"
#include "bible/bible_home_page.h"
#include "test_support.h"
#include "shell/navigator_util.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <memory>

// The application root: window set-up, toasts, loading overlay, page stack.
class TestShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static Page *pageWithEditor(const QString &text)
    {
        auto *page = new Page;
        auto *editor = new QLineEdit(text);
        editor->setObjectName(QStringLiteral("editor"));
        page->setBody(editor);
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        usePrivatePreferences(m_dir);
        BibleDatabase::setAssetPath(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"));
    }

    void windowIsSetUpCentreRight()
    {
        DebugLines log;
        MyApp root;
        QVERIFY(!root.isVisible());
        setupWindow(&root);
        root.homePage()->reader()->start(); // as the program's start does, without the service check
        QVERIFY(!root.isVisible()); // only once the event loop runs
        QTRY_VERIFY(root.isVisible());

        QCOMPARE(root.size(), QSize(600, 500));
        QCOMPARE(root.minimumSize(), QSize(600, 500));
        QCOMPARE(root.windowTitle(), QStringLiteral("Pelmora"));
        const QRect area = root.screen()->availableGeometry();
        const QRect frame = root.frameGeometry();
        QCOMPARE(frame.right(), area.right());
        QCOMPARE(frame.center().y(), area.center().y());

        root.resize(300, 200);
        QCOMPARE(root.size(), QSize(600, 500)); // never below the minimum

        // The reader fills in behind the window.
        QTRY_VERIFY_WITH_TIMEOUT(!log.startingWith(QStringLiteral("list [")).isEmpty(), 10000);
    }

    void toastsStackAndLetClicksThrough()
    {
        QWidget window;
        window.resize(600, 500);
        auto *button = new QPushButton(QStringLiteral("under"), &window);
        button->setGeometry(window.rect());
        auto *layer = new ToastLayer(&window);
        window.show();

        Toast::show(QStringLiteral("第一"));
        Toast::show(QStringLiteral(" 已复制到粘贴板 "));
        QCOMPARE(layer->visibleTexts(), (QStringList{"第一", " 已复制到粘贴板 "}));
        auto bubbles = layer->findChildren<QLabel *>(QStringLiteral("toast"));
        // One above the other with a gap, the pair centred in the window.
        QCOMPARE(bubbles.size(), 2);
        QVERIFY(bubbles.at(0)->geometry().bottom() < bubbles.at(1)->geometry().top());
        QCOMPARE(bubbles.at(0)->geometry().united(bubbles.at(1)->geometry()).center().y(), window.rect().center().y());
        for (const QLabel *bubble : bubbles) {
            QCOMPARE(bubble->geometry().center().x(), window.rect().center().x());
            QCOMPARE(bubble->palette().color(QPalette::WindowText), QColor(Qt::white)); // from the sheet
        }
        QCOMPARE(window.childAt(window.rect().center()), button);

        // Toasts keep their place when the window is resized.
        window.resize(800, 600);
        QTRY_COMPARE(bubbles.first()->geometry().united(bubbles.last()->geometry()).center(), window.rect().center());

        // Each runs its own 2300 ms (and a 250 ms fade), then goes.
        QTest::qWait(ToastLayer::kShownMs - 300);
        QCOMPARE(layer->visibleTexts().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(layer->visibleTexts().size(), 0, 2000);
    }

    // A toast keeps to one line up to 80 % of the window's width; a longer
    // one wraps at that width, whole characters to a line.
    void toastsTakeOneLineUpToFourFifthsOfTheWindow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("database error at 600") << QStringLiteral("数据读取出错，请稍后重试") << 600 << true;
        QTest::newRow("detail error at 600") << QStringLiteral("数据出现错误，请稍后重试") << 600 << true;
        QTest::newRow("loading at 600") << QStringLiteral("载入中...") << 600 << true;
        QTest::newRow("long at 600") << QString(40, QChar(0x8BF7)) << 600 << false;
        QTest::newRow("long at 1600") << QString(40, QChar(0x8BF7)) << 1600 << true;
    }

    void toastsTakeOneLineUpToFourFifthsOfTheWindow()
    {
        QFETCH(QString, text);
        QFETCH(int, windowWidth);
        QFETCH(bool, oneLine);
        QWidget window;
        window.resize(windowWidth, 500);
        auto *layer = new ToastLayer(&window);
        window.show();
        layer->showToast(text);
        const auto *bubble = layer->findChild<QLabel *>(QStringLiteral("toast"));
        const QFontMetrics metrics(bubble->font());
        const int lines = (bubble->contentsRect().height() + metrics.leading()) / metrics.lineSpacing();
        QCOMPARE(lines == 1, oneLine);
        QVERIFY(bubble->width() <= windowWidth * 4 / 5);
        if (oneLine)
            QVERIFY(bubble->contentsRect().width() >= metrics.horizontalAdvance(text));
        else
            QVERIFY(bubble->width() >= windowWidth * 4 / 5 - metrics.horizontalAdvance(text.left(1)));
    }

    // Back from a pushed page the focus is where it was; while a page is
    // still sliding in, an activation that would open another is told so.
    void focusComesBackAndOnePushAtATime()
    {
        PageStack stack;
        stack.resize(600, 500);
        Page *root = pageWithEditor(QStringLiteral("root"));
        auto *second = new QLineEdit(root);
        stack.setRoot(root);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        stack.activateWindow();
        second->setFocus();
        QVERIFY(second->hasFocus());

        NavigatorUtil::pushPage(root, pageWithEditor(QStringLiteral("above")));
        QVERIFY(NavigatorUtil::pushRunning(root));
        QTRY_VERIFY(!NavigatorUtil::pushRunning(root));
        QVERIFY(!second->hasFocus());
        stack.pop();
        QTRY_VERIFY(second->hasFocus());
    }

    void pushedPagesAreIndependentAndDestroyedWhenPopped()
    {
        PageStack stack;
        stack.resize(600, 500);
        auto *root = new QWidget;
        stack.setRoot(root);
        stack.show();

        Page *first = pageWithEditor(QStringLiteral("one"));
        auto *builtWithThePage = new SideDrawer(first); // wears the sheet until the page does
        QVERIFY(!builtWithThePage->styleSheet().isEmpty());
        NavigatorUtil::pushPage(root, first);
        Page *second = pageWithEditor(QStringLiteral("two"));
        NavigatorUtil::pushPage(first, second);
        QCOMPARE(stack.count(), 3);
        // Pages above the root wear the sheet, once in their tree; the root
        // does not.
        QVERIFY(first->style() != QApplication::style() && second->style() != QApplication::style());
        QCOMPARE(root->style(), QApplication::style());
        QVERIFY(builtWithThePage->styleSheet().isEmpty());
        QVERIFY(builtWithThePage->style() != QApplication::style());
        const auto *builtLater = new SideDrawer(second);
        QVERIFY(builtLater->styleSheet().isEmpty());
        QVERIFY(second->appBar()->findChild<QWidget *>(QStringLiteral("backButton"))->isVisibleTo(second));
        QTRY_VERIFY(!stack.isAnimating());
        QCOMPARE(second->pos(), QPoint(0, 0));
        QVERIFY(first->isHidden()); // covered, with its state kept

        first->findChild<QLineEdit *>(QStringLiteral("editor"))->setText(QStringLiteral("edited"));
        QPointer<Page> popped = second;
        Q_EMIT second->backRequested();
        QTRY_VERIFY(popped.isNull());
        QCOMPARE(stack.count(), 2);
        QCOMPARE(stack.top(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->pos(), QPoint(0, 0));
        QCOMPARE(first->findChild<QLineEdit *>(QStringLiteral("editor"))->text(), QStringLiteral("edited"));

        stack.pop();
        stack.pop(); // the root stays
        QTRY_COMPARE(stack.count(), 1);
        QCOMPARE(stack.top(), root);
    }

    // The bar's round buttons draw their own states: a light disc under the
    // pointer, a stronger one while pressed, a ring while focused.
    void barButtonsDrawTheirStates()
    {
        AppBar bar;
        bar.resize(300, Theme::kAppBarHeight);
        QToolButton *button = bar.addIconAction(Icons::kSearch, QStringLiteral("搜索"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Inside the disc, left of the icon.
        const auto shade = [&] {
            const QImage image = bar.grab().toImage();
            return image.pixelColor(button->geometry().topLeft() + QPoint(8, button->height() / 2)).lightness();
        };
        const int plain = shade();
        QCOMPARE(QColor(bar.grab().toImage().pixel(1, 1)), Theme::colors().bar);
        button->setAttribute(Qt::WA_UnderMouse);
        const int hovered = shade();
        button->setDown(true);
        const int pressed = shade();
        QVERIFY2(plain < hovered && hovered < pressed, qPrintable(QStringLiteral("%1 %2 %3").arg(plain).arg(hovered).arg(pressed)));
        button->setDown(false);
        button->setAttribute(Qt::WA_UnderMouse, false);
        QApplication::setActiveWindow(&bar);
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        // The ring: the disc's edge at the left, half way down.
        const QImage ringed = bar.grab().toImage();
        QVERIFY(QColor(ringed.pixel(button->geometry().left() + 1, button->geometry().center().y())).lightness() > plain + 60);
    }

    // A text that one face draws whole names only that face, so every
    // character keeps the face it is drawn from; size and weight stay, and a
    // mixed text keeps both families.
    void aTextDrawnByOneFaceNamesOnlyThatFace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("families");
        const QStringList chinese{QString::fromLatin1(Theme::kChineseFamily)};
        const QStringList latin{QString::fromLatin1(Theme::kLatinFamily)};
        QTest::newRow("ideographs and full-width punctuation") << QStringLiteral("起初，神创造天地。") << chinese;
        QTest::newRow("ideographic space, kana dot") << QStringLiteral("　土八・该隐") << chinese;
        QTest::newRow("beyond the first plane") << QStringLiteral("𠀀𪚥") << chinese;
        QTest::newRow("chapter numbers") << QStringLiteral("150") << latin;
        QTest::newRow("a verse number") << QStringLiteral("1 起初") << Theme::fontFamilies();
        QTest::newRow("a dash") << QStringLiteral("――") << Theme::fontFamilies();
        QTest::newRow("a Latin title with Chinese") << QStringLiteral("你真伟大 How Great Thou Art") << Theme::fontFamilies();
        QTest::newRow("empty") << QString() << Theme::fontFamilies();
    }

    void aTextDrawnByOneFaceNamesOnlyThatFace()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, families);
        QFont font;
        font.setFamilies(Theme::fontFamilies());
        font.setPixelSize(15);
        font.setBold(true);
        const QFont chosen = Theme::fontForText(font, text);
        QCOMPARE(chosen.families(), families);
        QCOMPARE(chosen.pixelSize(), 15);
        QVERIFY(chosen.bold());

        // A label shown a Chinese title first picks its face again for the next.
        QLabel label;
        label.setFont(font);
        Theme::setLabelText(&label, QStringLiteral("圣经和合本"));
        Theme::setLabelText(&label, text);
        QCOMPARE(label.text(), text);
        QCOMPARE(label.font().families(), families);
        QCOMPARE(label.font().pixelSize(), 15);
    }

    void aPageDeletedWhileItSlidesLeavesTheStack()
    {
        auto stack = std::make_unique<PageStack>();
        stack->resize(600, 500);
        auto *root = new QWidget;
        stack->setRoot(root);
        stack->show();

        Page *page = pageWithEditor(QStringLiteral("one"));
        NavigatorUtil::pushPage(root, page);
        QVERIFY(stack->isAnimating());
        delete page;
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->top(), root);
        QVERIFY(!stack->isAnimating());
        QVERIFY(root->isVisible());
        QCOMPARE(root->pos(), QPoint(0, 0));

        // A page popped and still sliding out goes with the stack.
        NavigatorUtil::pushPage(root, pageWithEditor(QStringLiteral("two")));
        QTRY_VERIFY(!stack->isAnimating());
        stack->pop();
        QVERIFY(stack->isAnimating());
        stack.reset();
    }

    void overlayCoversOnlyTheHomePage()
    {
        MyApp root;
        root.resize(600, 500);
        root.show();
        LoadingOverlayController::show();
        QVERIFY(root.loadingOverlay()->isVeilShown());
        const QPoint centre = root.rect().center();
        QCOMPARE(root.childAt(centre)->objectName(), QStringLiteral("loadingVeil"));

        Page *pushed = pageWithEditor(QString());
        NavigatorUtil::pushPage(root.homePage(), pushed);
        QTRY_VERIFY(!root.pageStack()->isAnimating());
        QVERIFY(pushed->isAncestorOf(root.childAt(centre)) || root.childAt(centre) == pushed);

        LoadingOverlayController::show(); // calls replace the state, they do not count
        LoadingOverlayController::hide();
        QVERIFY(!root.loadingOverlay()->isVeilShown());
    }

    void launchInBrowserRefusesWhatItCannotOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("no handler") << "pelmora-nothing://open";
        QTest::newRow("not an address") << "not a url";
        QTest::newRow("empty") << "";
        QTest::newRow("local file") << "file:///etc/passwd";
    }

    void launchInBrowserRefusesWhatItCannotOpen()
    {
        QFETCH(QString, url);
        try {
            await(NavigatorUtil::launchInBrowser(url));
            QFAIL("expected a failure");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Could not launch ") + url);
        }
    }

    // The application's text skips shaping where a script needs none; the
    // icon glyphs must still show under that font (last: it sets the
    // program's look for the rest of the run).
    void iconsDrawUnderTheApplicationsFont()
    {
        MyApp::applyApplicationSettings();
        QVERIFY(QApplication::font().styleStrategy() & QFont::PreferNoShaping);
        for (char16_t glyph : {Icons::kSearch, Icons::kSettings, Icons::kVideo}) {
            const QImage image = Icons::icon(glyph, Qt::black).pixmap(24, 24).toImage();
            int inked = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 128;
            }
            QVERIFY2(inked > 20, qPrintable(QStringLiteral("glyph %1: %2 pixels").arg(int(glyph), 0, 16).arg(inked)));
        }
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
