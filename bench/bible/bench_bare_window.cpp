// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for bench_startup: a bare Qt Widgets program that shows one
// 600 x 500 label with a line of Chinese text. It prints the time from the
// moment its parent spawned it to the end of the label's first paint, and
// the peak RSS at that moment, in the same form as bench_startup's own runs.

#include "first_frame_probe.h"

#include <QApplication>
#include <QLabel>

#include <cstdlib>

int main(int argc, char *argv[])
{
    const double startedAt = FirstFrameProbe::spawnedAt();
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("今天天气很好，我们一起去公园散步，看看湖边的花。"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(600, 500);

    FirstFrameProbe probe(startedAt);
    probe.watch(&label, [] { return true; });
    label.show();
    return app.exec();
}
