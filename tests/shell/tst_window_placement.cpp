// SPDX-License-Identifier: GPL-3.0-or-later
// The window's place under a real window manager: a private X server
// (Xvfb) with openbox, where the frame is only known a moment after the
// window shows. The window runs in a child process on that display.

#include "app/my_app.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// The child: sets the window up as the program does and prints where its
// frame ended, once framed (or after a few seconds).
int placeWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    setupWindow(&window);
    QTimer poll;
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        waited += 100;
        const bool framed = window.isVisible() && window.frameGeometry().size() != window.size();
        // A little longer once framed: the window manager moves it after.
        if ((framed && waited >= 1500) || waited >= 6000) {
            const QRect frame = window.frameGeometry();
            const QRect area = window.screen()->availableGeometry();
            std::printf("frame %d %d %d %d area %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height(),
                        area.x(), area.y(), area.width(), area.height());
            std::fflush(stdout);
            app.quit();
        }
    });
    poll.start(100);
    return app.exec();
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFramedWindowSitsCentreRight()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty())
            QSKIP("needs Xvfb and openbox");
        QProcess server;
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
        const QString display = QStringLiteral(":") + QString::fromLatin1(server.readLine().trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess manager;
        manager.setProcessEnvironment(env);
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        QVERIFY(manager.waitForStarted());
        QTest::qWait(800); // openbox takes the screen

        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--place-window")});
        QVERIFY(child.waitForFinished(20000));
        const QStringList seen = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        manager.kill();
        manager.waitForFinished();
        server.kill();
        server.waitForFinished();
        QCOMPARE(seen.size(), 10);
        const QRect frame(seen[1].toInt(), seen[2].toInt(), seen[3].toInt(), seen[4].toInt());
        const QRect area(seen[6].toInt(), seen[7].toInt(), seen[8].toInt(), seen[9].toInt());
        const QString where = QStringLiteral("frame %1,%2 %3×%4 in %5×%6")
                                      .arg(frame.x())
                                      .arg(frame.y())
                                      .arg(frame.width())
                                      .arg(frame.height())
                                      .arg(area.width())
                                      .arg(area.height());
        QVERIFY2(frame.width() > 600 || frame.height() > 500, qPrintable(where)); // openbox framed it
        QVERIFY2(frame.right() == area.right(), qPrintable(where));
        QVERIFY2(std::abs(frame.center().y() - area.center().y()) <= 1, qPrintable(where));
    }
};

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--place-window") == 0)
            return placeWindow(argc, argv);
    }
    QApplication app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
