// SPDX-License-Identifier: GPL-3.0-or-later
// The window's text scale: the factor a reader's text size gives, held to
// its bounds, and sizes at that factor (exactly the default ones at 1).

#include "utils/text_scale.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

class TestTextScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void factorAndSizes_data()
    {
        QTest::addColumn<double>("readerSize");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("fullName"); // a book's full name, 11 at the default size
        QTest::addColumn<int>("tileTitle"); // a catalogue title, 16 at the default size
        QTest::addColumn<double>("gridCell"); // the chapter cells' width limit, 30 at the default size

        QTest::newRow("smallest (held at 1)") << 12.0 << 1.0 << 11 << 16 << 30.0;
        QTest::newRow("just below the default") << 15.0 << 1.0 << 11 << 16 << 30.0;
        QTest::newRow("default") << 16.0 << 1.0 << 11 << 16 << 30.0;
        QTest::newRow("17") << 17.0 << 1.0625 << 12 << 17 << 31.875;
        QTest::newRow("18") << 18.0 << 1.125 << 12 << 18 << 33.75;
        QTest::newRow("largest of the slider") << 20.0 << 1.25 << 14 << 20 << 37.5;
        QTest::newRow("beyond the slider (held)") << 24.0 << 1.25 << 14 << 20 << 37.5;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 11 << 16 << 30.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0 << 11 << 16 << 30.0;
    }

    void factorAndSizes()
    {
        QFETCH(double, readerSize);
        QFETCH(double, factor);
        QFETCH(int, fullName);
        QFETCH(int, tileTitle);
        QFETCH(double, gridCell);
        const double f = TextScale::factorFor(readerSize);
        QCOMPARE(f, factor);
        QCOMPARE(TextScale::pixels(11, f), fullName);
        QCOMPARE(TextScale::pixels(16, f), tileTitle);
        QCOMPARE(TextScale::scaled(30.0, f), gridCell);
        QCOMPARE(TextScale::sized(QFont(), 16, f).pixelSize(), tileTitle);
    }

    // A font grows from its own size, in pixels or in points; at 1 it is
    // left exactly as it was.
    void fontsGrowFromTheirOwnSize()
    {
        QFont pixels;
        pixels.setPixelSize(14);
        QCOMPARE(TextScale::grown(pixels, 1.0), pixels);
        QCOMPARE(TextScale::grown(pixels, 1.25).pixelSize(), 18); // 17.5, rounded
        QFont points;
        points.setPointSizeF(10.5);
        QCOMPARE(TextScale::grown(points, 1.0), points);
        QCOMPARE(TextScale::grown(points, 1.25).pointSizeF(), 13.125);
        QCOMPARE(TextScale::grown(points, 1.25).pixelSize(), -1);
    }

    // The window's factor says only a change; sizes that give the same
    // factor (all those below the default) say nothing.
    void theWindowsFactorSignalsAChange()
    {
        QSignalSpy changes(TextScale::Notifier::instance(), &TextScale::Notifier::changed);
        QObject context;
        QList<double> followed;
        TextScale::follow(&context, [&](double f) { followed.append(f); });
        TextScale::setReaderSize(16);
        TextScale::setReaderSize(12);
        QCOMPARE(changes.size(), 0);
        TextScale::setReaderSize(20);
        TextScale::setReaderSize(22);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(TextScale::factor(), 1.25);
        TextScale::setReaderSize(16);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(followed, (QList<double>{1.0, 1.25, 1.0}));
    }
};

QTEST_MAIN(TestTextScale)
#include "tst_text_scale.moc"
