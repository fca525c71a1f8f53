// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

// Reads the system's font configuration (its files and font caches) on a
// thread of its own, while the toolkit starts. The toolkit reads it anyway
// on the GUI thread the first time it lists the fonts; finished by then, it
// finds it read. wait() returns once it is; the destructor waits too.
// Where the toolkit does not use fontconfig, it does nothing.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    void wait();

private:
    std::thread m_thread;
};
