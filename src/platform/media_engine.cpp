// SPDX-License-Identifier: GPL-3.0-or-later
#include "media_engine.h"

#include "platform/vlc_library.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// Makes one libVLC instance on a detached thread and hands it over through this shared record,
// guarded by its mutex. started lets only the first initializeInBackground() create a thread; done
// wakes whoever waits on the condition variable. done means that the attempt has ended, so it is
// also true, with a null instance, when libVLC gave none. An exit handler waits for the attempt,
// then releases the instance.
struct Engine
{
    std::mutex mutex;
    std::condition_variable ready;
    bool started = false;
    bool done = false;
    libvlc_instance_t *instance = nullptr;
};

Engine &engine()
{
    static Engine e;
    return e;
}

void releaseAtExit()
{
    Engine &e = engine();
    std::unique_lock lock(e.mutex);
    e.ready.wait(lock, [&] { return e.done; });
    if (e.instance) {
        VlcLibrary::instance().libvlc_release(e.instance);
        e.instance = nullptr;
    }
}

} // namespace

namespace MediaEngine {

void initializeInBackground()
{
    Engine &e = engine();
    {
        std::lock_guard lock(e.mutex);
        if (e.started)
            return;
        e.started = true;
    }
    std::thread([] {
        const char *args[] = {"--no-video", "--quiet"};
        libvlc_instance_t *instance = VlcLibrary::instance().libvlc_new(2, args);
        Engine &e = engine();
        {
            std::lock_guard lock(e.mutex);
            e.instance = instance;
            e.done = true;
        }
        e.ready.notify_all();
    }).detach();
    // Registered after engine() has built its static record: exit undoes the two in reverse order,
    // so the handler still finds the mutex alive.
    std::atexit(releaseAtExit);
}

void waitUntilReady()
{
    Engine &e = engine();
    std::unique_lock lock(e.mutex);
    // Without a start nobody would set done, and the wait would not end.
    if (!e.started)
        return;
    e.ready.wait(lock, [&] { return e.done; });
}

bool isReady()
{
    Engine &e = engine();
    std::lock_guard lock(e.mutex);
    return e.done;
}

} // namespace MediaEngine
