// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/ordered_map.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <stdexcept>

// Checks the text DebugLog gives to values, the passing of its lines to a replaceable sink, and
// the logging of an exception thrown inside a detached coroutine. The value cases come from a
// table, while the other two tests collect lines through a sink of their own. The sink is shared
// state, so each of those tests takes it over first and sets it to null at its end.
class TestDebugLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForm_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("null") << QVariant() << "null";
        QTest::newRow("nullptr") << QVariant::fromValue(nullptr) << "null";
        QTest::newRow("text") << QVariant("abc") << "abc";
        QTest::newRow("empty text") << QVariant(QString()) << "";
        QTest::newRow("integer") << QVariant(qint64(-42)) << "-42";
        QTest::newRow("bool") << QVariant(true) << "true";
        // A whole double keeps its ".0", so 16.0 can be told from the integer 16.
        QTest::newRow("whole double") << QVariant(16.0) << "16.0";
        QTest::newRow("fraction") << QVariant(0.0001) << "0.0001";
        QTest::newRow("small") << QVariant(1e-7) << "1e-7";
        QTest::newRow("negative") << QVariant(-2.5) << "-2.5";
        // 1e20 is still written out in full, while 1.5e21 in the next row takes an exponent.
        QTest::newRow("large whole") << QVariant(1e20) << "100000000000000000000.0";
        QTest::newRow("huge") << QVariant(1.5e21) << "1.5e+21";
        QTest::newRow("list") << QVariant(QVariantList{1, "a", QVariant(), 2.5}) << "[1, a, null, 2.5]";
        QTest::newRow("empty list") << QVariant(QVariantList{}) << "[]";
        QTest::newRow("string list") << QVariant(QStringList{"x", "y"}) << "[x, y]";
        QTest::newRow("sorted map") << QVariant(QVariantMap{{"b", 1}, {"a", 2}}) << "{a: 2, b: 1}";
        QTest::newRow("ordered map keeps order")
            << QVariant::fromValue(OrderedMap{{"version", 0}, {"aid", 3}, {"nested", QVariantList{QVariant::fromValue(OrderedMap{{"z", 1}, {"a", true}})}}})
            << "{version: 0, aid: 3, nested: [{z: 1, a: true}]}";
        // QJsonObject keeps its keys sorted, so code comes before data, and its whole numbers
        // print without the ".0" of the double row.
        QTest::newRow("json")
            << QVariant(QJsonDocument::fromJson(R"({"data":[1,"t",null,{"k":false}],"code":200})").object())
            << "{code: 200, data: [1, t, null, {k: false}]}";
    }

    void textForm()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(DebugLog::textOf(value), text);
    }

    void linesGoToTheSinkVerbatim()
    {
        static QStringList lines;
        lines.clear();
        DebugLog::setSink([](const QString &l) { lines.append(l); });
        DebugLog::line(QStringLiteral("args: "), QVariant(QStringList{"--a", "b c"}));
        DebugLog::line(QStringLiteral("copied"));
        DebugLog::setSink(nullptr);
        QCOMPARE(lines, (QStringList{"args: [--a, b c]", "copied"}));
    }

    // A task nobody awaits runs past its first suspension to its end, and
    // what it throws there reaches the log instead of vanishing.
    void detachedTaskRunsOnAndLogsItsFailure()
    {
        static QStringList lines;
        lines.clear();
        DebugLog::setSink([](const QString &l) { lines.append(l); });
        bool resumed = false;
        // The flag comes in as a parameter because parameters live in the coroutine's frame, while
        // captures would die with the temporary lambda before the timer fires.
        Async::detach([](bool &flag) -> QCoro::Task<> {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(10);
            co_await timer;
            flag = true;
            throw std::runtime_error("lost connection");
        }(resumed));
        // The timer can fire only once the event loop runs, which QTRY_VERIFY sees to next.
        QVERIFY(!resumed);
        QTRY_VERIFY(resumed);
        QTRY_COMPARE(lines, QStringList{"lost connection"});
        DebugLog::setSink(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDebugLog)
#include "tst_debug_log.moc"
