// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/theme.h"
#include "shell/app_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// Holds the theme's colour tables to their contrast limits and follows a scheme switch through to
// widgets. The contrast formula is tried on known figures first, since the pair checks and the
// check box test measure with it. Most table checks read a scheme through colorsOf and leave the
// current one alone, while labels, restyling and check boxes go through setScheme. That scheme is
// shared by the whole process, so tests that change it end on Standard, and switchRestyles needs
// to begin on something other than Dark for its counts to hold. Declaring the metatype lets a
// scheme travel as a test data column.
Q_DECLARE_METATYPE(Theme::Scheme)

// The three schemes against the WCAG 2.1 AA contrast of every pair the theme
// draws (7:1 for text in the high-contrast scheme), and the switch between
// them.
class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contrastOfKnownPairs_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("ratio");
        // Figures as WCAG's formula gives them.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        // Relative luminance is about 0.347 here and 1 for white, so the ratio is 1.05 / 0.397, or
        // 2.65.
        QTest::newRow("main blue on white") << QColor(0x42, 0xA5, 0xF5) << QColor(Qt::white) << 2.65;
        // The foreground is translucent, so contrast() has to lay it on the background first:
        // alpha 222 leaves 33 of white's 255 in each channel, and that dark grey gives 16.1 where
        // opaque black gives 21.
        QTest::newRow("87% black on white") << QColor(0, 0, 0, 222) << QColor(Qt::white) << 16.1;
        QTest::newRow("same colour") << QColor(0x66, 0x66, 0x66) << QColor(0x66, 0x66, 0x66) << 1.0;
    }
    void contrastOfKnownPairs()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, ratio);
        // The expected figures are rounded to at most two decimals, hence a tolerance instead of
        // equality.
        QVERIFY2(qAbs(Theme::contrast(foreground, background) - ratio) < 0.01,
                 qPrintable(QString::number(Theme::contrast(foreground, background))));
    }

    void everyPairPasses_data()
    {
        QTest::addColumn<Theme::Scheme>("scheme");
        QTest::addColumn<int>("pair");
        const QList<Theme::ContrastPair> pairs = Theme::contrastPairs();
        // One row for each scheme and pair, so a failure names the exact combination. The row
        // carries the pair's index, and the test looks the pair up again in contrastPairs().
        for (const Theme::Scheme scheme : {Theme::Scheme::Standard, Theme::Scheme::Dark, Theme::Scheme::HighContrast}) {
            for (int i = 0; i < pairs.size(); ++i) {
                const QString row = Theme::schemeName(scheme) + QStringLiteral(": ") + QString::fromUtf8(pairs[i].what)
                    + (pairs[i].highlight >= 0 ? QStringLiteral(" %1").arg(pairs[i].highlight + 1) : QString())
                    + (pairs[i].labelColor >= 0 ? QStringLiteral(" %1").arg(pairs[i].labelColor + 1) : QString());
                QTest::newRow(qPrintable(row)) << scheme << i;
            }
        }
    }
    void everyPairPasses()
    {
        QFETCH(Theme::Scheme, scheme);
        QFETCH(int, pair);
        const Theme::ContrastPair p = Theme::contrastPairs().at(pair);
        const Theme::Colors &colors = Theme::colorsOf(scheme);
        const QColor foreground = Theme::foregroundOf(p, colors);
        // An invalid QColor still reports black channels, so without this check a missing colour
        // could pass on a light ground.
        QVERIFY(foreground.isValid());
        QColor background = Theme::backgroundOf(p, colors);
        QVERIFY(background.isValid());
        if (background.alpha() < 255) {
            // A translucent ground shows what lies under it.
            QVERIFY2(p.over, "a translucent background names what it lies on");
            const QColor under = colors.*(p.over);
            // Only one layer is blended below, so the colour underneath must itself be opaque.
            QCOMPARE(under.alpha(), 255);
            const double a = background.alphaF();
            // Ordinary source-over blending, channel by channel, with an opaque result. With alpha
            // 204, a is 0.8, and a red of 66 over 255 becomes 66 * 0.8 + 255 * 0.2, about 104.
            background = QColor::fromRgbF(float(background.redF() * a + under.redF() * (1 - a)),
                                          float(background.greenF() * a + under.greenF() * (1 - a)),
                                          float(background.blueF() * a + under.blueF() * (1 - a)));
        }
        const double ratio = Theme::contrast(foreground, background);
        // The limit depends on the scheme and on whether the pair is text, so the same two colours
        // may pass in one row and fail in another.
        const double needed = Theme::requiredContrast(scheme, p.text);
        QVERIFY2(ratio >= needed, qPrintable(QStringLiteral("%1 on %2: %3:1, needs %4:1")
                                                 .arg(foreground.name(QColor::HexArgb), background.name())
                                                 .arg(ratio, 0, 'f', 2)
                                                 .arg(needed)));
    }

    // The standard scheme keeps the screens' own colours where they pass.
    void standardKeepsWhatPasses()
    {
        const Theme::Colors &c = Theme::colorsOf(Theme::Scheme::Standard);
        // These are exact values, alpha included: changing one of them in the standard table fails
        // here even if its contrast is still sufficient.
        QCOMPARE(c.text, QColor(0, 0, 0, 222));
        QCOMPARE(c.secondaryText, QColor(0x66, 0x66, 0x66));
        QCOMPARE(c.oldTestament, QColor(Qt::black));
        QCOMPARE(c.selectedBookText, QColor(0xFF, 0xD7, 0x40));
        QCOMPARE(c.hoverBand, QColor(0x42, 0xA5, 0xF5, 204));
        QCOMPARE(c.disabled, QColor(0xAA, 0xAA, 0xAA));
        QCOMPARE(c.card, QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(c.drawer, QColor(0xDD, 0xDD, 0xDD));
        // What was replaced keeps its hue.
        QCOMPARE(c.accent.hslHue(), QColor(0x42, 0xA5, 0xF5).hslHue());
        // Darkening or lightening an 8-bit colour can shift its hue by rounding, so two degrees
        // are allowed. The difference does not wrap round the circle: the reference for
        // selectedVerse has hue 0, so 0 to 2 is accepted.
        QVERIFY(qAbs(c.newTestament.hslHue() - QColor(0xF4, 0x43, 0x36).hslHue()) <= 2);
        QVERIFY(qAbs(c.selectedVerse.hslHue() - QColor(0xFF, 0x52, 0x52).hslHue()) <= 2);
    }

    // A selected verse on a highlight stays a red: told apart from the
    // verse text around it by its hue.
    void selectedOnHighlightsIsRed_data()
    {
        QTest::addColumn<Theme::Scheme>("scheme");
        for (const Theme::Scheme scheme : {Theme::Scheme::Standard, Theme::Scheme::Dark, Theme::Scheme::HighContrast})
            QTest::newRow(qPrintable(Theme::schemeName(scheme))) << scheme;
    }
    void selectedOnHighlightsIsRed()
    {
        QFETCH(Theme::Scheme, scheme);
        const Theme::Colors &c = Theme::colorsOf(scheme);
        for (int i = 0; i < Theme::kHighlightCount; ++i) {
            const QColor red = c.selectedOnHighlight[i];
            const int hue = red.hslHue();
            // Hue is an angle, so red lies on both sides of zero: 352 to 359 and 0 to 8. hslHue()
            // gives -1 for greys, which the first condition turns away.
            QVERIFY2(hue >= 0 && (hue <= 8 || hue >= 352), qPrintable(red.name()));
            QVERIFY2(red.hslSaturation() >= 200, qPrintable(red.name()));
            // Hue and saturation alone would let through a red too dark to tell from black:
            // #1A0000 has hue 0 and full saturation, but its red of 26 is not more than 30 above
            // its green.
            QVERIFY(red.red() > red.green() + 30);
        }
    }

    // A label's colour is kept as one value in every scheme and painted in
    // each scheme's own shade; a colour from elsewhere is painted as it is.
    void labelColorsKeptOnce()
    {
        for (int i = 0; i < Theme::kLabelColorCount; ++i) {
            const QString value = Theme::labelColorValue(i);
            // The stored value leads back to its index whatever the case of its hex digits.
            QCOMPARE(Theme::labelColorIndex(value), i);
            QCOMPARE(Theme::labelColorIndex(value.toUpper()), i);
            // labelPaint takes no scheme and goes by the current one, so the scheme has to be
            // switched before each comparison. Each pass ends on Standard, which is what later
            // tests start from.
            Theme::setScheme(Theme::Scheme::Dark);
            QCOMPARE(Theme::labelPaint(value), Theme::colorsOf(Theme::Scheme::Dark).labelColor[i]);
            Theme::setScheme(Theme::Scheme::Standard);
            QCOMPARE(Theme::labelPaint(value), Theme::colorsOf(Theme::Scheme::Standard).labelColor[i]);
        }
        QCOMPARE(Theme::labelColorIndex(QStringLiteral("#123456")), -1);
        QCOMPARE(Theme::labelPaint(QStringLiteral("#123456")), QColor(0x12, 0x34, 0x56));
        // An empty or unreadable value gives an invalid colour, so callers can tell it from a real
        // one with isValid().
        QVERIFY(!Theme::labelPaint(QString()).isValid());
        QVERIFY(!Theme::labelPaint(QStringLiteral("not a colour")).isValid());
    }

    void storedValues()
    {
        for (const Theme::Scheme scheme : {Theme::Scheme::Standard, Theme::Scheme::Dark, Theme::Scheme::HighContrast})
            QCOMPARE(Theme::schemeFromStored(Theme::storedValue(scheme)), std::optional(scheme));
        // Nothing stored and an unknown word both give nullopt, not Standard, so a missing choice
        // stays distinct from a stored one.
        QCOMPARE(Theme::schemeFromStored(QString()), std::nullopt);
        QCOMPARE(Theme::schemeFromStored(QStringLiteral("purple")), std::nullopt);
    }

    // A switch restyles what wears the sheet, repaints and tells followers.
    void switchRestyles()
    {
        QWidget root;
        root.setObjectName(QStringLiteral("root"));
        auto *confirm = new QLabel(&root);
        confirm->setObjectName(QStringLiteral("emptyLabel"));
        Theme::wearStyleSheet(&root);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        int followed = 0;
        QColor seen;
        Theme::follow(&root, [&] {
            ++followed;
            seen = Theme::colors().window;
        });
        // follow() runs the callback once straight away, so a follower needs no separate first
        // setup. The counts below therefore start from one.
        QCOMPARE(followed, 1);
        QSignalSpy changed(Theme::Notifier::instance(), &Theme::Notifier::changed);

        Theme::setScheme(Theme::Scheme::Dark);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(followed, 2);
        QCOMPARE(seen, Theme::colorsOf(Theme::Scheme::Dark).window);
        QCOMPARE(QApplication::palette().color(QPalette::Window), Theme::colorsOf(Theme::Scheme::Dark).window);
        // Makes sure the label's styling has been applied before its palette is read.
        confirm->ensurePolished();
        QCOMPARE(confirm->palette().color(QPalette::WindowText), Theme::colorsOf(Theme::Scheme::Dark).hintText);

        Theme::setScheme(Theme::Scheme::Dark); // no change, no signal
        QCOMPARE(changed.size(), 1);

        Theme::setScheme(Theme::Scheme::Standard);
        // Two real switches make two signals; the repeated Dark in between added none.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(confirm->palette().color(QPalette::WindowText), Theme::colorsOf(Theme::Scheme::Standard).hintText);
    }

    // A check box's edge stands out from its ground in every scheme (at
    // least 3:1, as a control's must), not Fusion's shade of the window.
    void checkBoxEdgeVisible_data()
    {
        QTest::addColumn<Theme::Scheme>("scheme");
        for (const Theme::Scheme scheme : {Theme::Scheme::Standard, Theme::Scheme::Dark, Theme::Scheme::HighContrast})
            QTest::newRow(qPrintable(Theme::storedValue(scheme))) << scheme;
    }
    void checkBoxEdgeVisible()
    {
        QFETCH(Theme::Scheme, scheme);
        Theme::setScheme(scheme);
        // setStyle() does not take ownership, so the style is declared before the box and outlives
        // it.
        AppStyle style;
        QCheckBox box;
        box.setStyle(&style);
        box.setPalette(Theme::palette(scheme));
        box.resize(box.sizeHint());
        const QImage picture = box.grab().toImage();
        // colors() is the current scheme's table, which is why the scheme was set above and not
        // just passed to palette().
        const QColor ground = Theme::colors().window;
        int edge = 0;
        // Counts the pixels that reach 3:1 against the window colour. The box has no text, so they
        // come from the indicator.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                edge += Theme::contrast(picture.pixelColor(x, y), ground) >= 3.0;
        // Thirty pixels ask for a whole outline and not a few stray dots: a one-pixel frame of 9
        // by 9 already has 32.
        QVERIFY2(edge >= 30, qPrintable(QString::number(edge)));
        Theme::setScheme(Theme::Scheme::Standard);
    }

    // A closed combo box too narrow for its text shows it cut with an
    // ellipsis, not in the middle of a letter.
    void comboBoxTextElided()
    {
        // Records each text the style is asked to paint, then paints it as usual. An ellipsis put
        // in beforehand is thus seen in the string itself, with no need to examine pixels.
        struct Recorder : AppStyle
        {
            void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                              const QString &text, QPalette::ColorRole role) const override
            {
                drawn << text;
                AppStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
            }
            // Mutable because drawItemText is const in the style's interface.
            mutable QStringList drawn;
        } style;
        QComboBox box;
        box.setStyle(&style);
        box.addItem(QStringLiteral("World English Bible with Deuterocanon"));
        box.resize(110, box.sizeHint().height());
        // Renders the box at once, without showing it, so the recorder is filled when the call
        // returns.
        box.grab();
        QVERIFY2(!style.drawn.isEmpty(), "the label was drawn");
        const QString shown = style.drawn.last();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // The shortened text must also fit: an ellipsis at the end of a string still wider than
        // the box would be cut off as well.
        QVERIFY(box.fontMetrics().horizontalAdvance(shown) < box.width());
    }
};

// Widgets and palettes need a QApplication, which this main provides.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
