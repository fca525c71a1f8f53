// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class MyApp;

// Runs Pelmora and returns its exit status: writes the "args: " line, starts
// the toolkit, builds the root, registers the window set-up, starts the media
// engine's initialisation without waiting, and runs the event loop.
// onRootCreated (for benchmarks) sees the root right after it is built.
int runApplication(int argc, char *argv[], const std::function<void(MyApp &)> &onRootCreated = {});
