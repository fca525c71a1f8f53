// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

// Keeps the display from sleeping while a screen that plays media is open.
// enable() and disable() may be called in any order and any number of times;
// only the change between the two states reaches the system. Destroying the
// object releases what it holds.
//
// One implementation per platform, chosen by the build: the
// org.freedesktop.ScreenSaver interface on the session bus (Linux),
// SetThreadExecutionState (Windows), an IOPM assertion (macOS). A platform
// that refuses (no session bus, no screen-saver service) leaves the display
// to its own settings; the caller is never told, as there is nothing it
// could do.
class KeepAwake : public QObject
{
    Q_OBJECT

public:
    explicit KeepAwake(QObject *parent = nullptr);
    ~KeepAwake() override;

    void enable();
    void disable();
    // What the caller asked for last, whether or not the system has answered.
    bool isEnabled() const { return m_wanted; }

Q_SIGNALS:
    // The system now holds (true) or no longer holds (false) the display
    // awake for this object. Not emitted when the system refused.
    void heldChanged(bool held);

private:
    struct Private;
    bool m_wanted = false;
    std::unique_ptr<Private> d;
};
