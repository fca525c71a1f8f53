// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

// A helper process of a test (content service, session bus) ends with the
// test program, also when that program dies without running its destructors
// (a crash, a watchdog abort): the kernel then kills the child, so no service
// is left behind holding CTest's output pipes, which would keep the whole run
// waiting.
//
// A modifier the test has already set (a descriptor limit, say) still runs:
// QProcess keeps only one, so setting ours plainly would drop the test's.
inline void endWithThisProgram(QProcess &process)
{
    process.setChildProcessModifier([previous = process.childProcessModifier()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (previous)
            previous();
    });
}
