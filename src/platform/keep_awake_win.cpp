// SPDX-License-Identifier: GPL-3.0-or-later
#include "keep_awake.h"

#include <windows.h>

// SetThreadExecutionState works per thread and is not counted: the last call
// of a thread wins. All KeepAwake objects live on the GUI thread, so a
// process-wide count decides when the flags are set and cleared.

namespace {

int holders = 0;

void hold()
{
    if (holders++ == 0)
        SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
}

void release()
{
    if (--holders == 0)
        SetThreadExecutionState(ES_CONTINUOUS);
}

} // namespace

struct KeepAwake::Private
{
    bool held = false;
};

KeepAwake::KeepAwake(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

KeepAwake::~KeepAwake()
{
    if (d->held)
        release();
}

void KeepAwake::enable()
{
    m_wanted = true;
    if (d->held)
        return;
    hold();
    d->held = true;
    Q_EMIT heldChanged(true);
}

void KeepAwake::disable()
{
    m_wanted = false;
    if (!d->held)
        return;
    release();
    d->held = false;
    Q_EMIT heldChanged(false);
}
