// SPDX-License-Identifier: GPL-3.0-or-later
#include "keep_awake.h"

#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/pwr_mgt/IOPMLib.h>

// One IOPM assertion per object; the system counts assertions itself.

struct KeepAwake::Private
{
    // The null ID stands for "nothing held", so this one field is both the handle and the state
    // that the methods test.
    IOPMAssertionID assertion = kIOPMNullAssertionID;
};

KeepAwake::KeepAwake(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

KeepAwake::~KeepAwake()
{
    if (d->assertion != kIOPMNullAssertionID)
        IOPMAssertionRelease(d->assertion);
}

void KeepAwake::enable()
{
    m_wanted = true;
    if (d->assertion != kIOPMNullAssertionID)
        return;
    const IOReturn result = IOPMAssertionCreateWithName(kIOPMAssertionTypePreventUserIdleDisplaySleep,
                                                        kIOPMAssertionLevelOn, CFSTR("Pelmora is playing media"),
                                                        &d->assertion);
    if (result != kIOReturnSuccess) {
        // With the null ID back in place a later enable() asks again, and neither disable() nor
        // the destructor releases anything. m_wanted stays true.
        d->assertion = kIOPMNullAssertionID;
        return;
    }
    Q_EMIT heldChanged(true);
}

void KeepAwake::disable()
{
    m_wanted = false;
    if (d->assertion == kIOPMNullAssertionID)
        return;
    IOPMAssertionRelease(d->assertion);
    // Cleared before the signal, so that a slot that calls enable() gets a new assertion and the
    // destructor cannot release the old one twice.
    d->assertion = kIOPMNullAssertionID;
    Q_EMIT heldChanged(false);
}
