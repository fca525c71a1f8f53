// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Loads libVLC and its plugins once, off the GUI thread, so that the first
// player opens fast. The engine instance made here lives until the process
// ends; players make their own instances, which share the loaded plugins.
namespace MediaEngine {

// Starts the initialisation in the background and returns at once.
void initializeInBackground();
// Blocks until the background initialisation has finished (benchmarks, tests).
void waitUntilReady();
bool isReady();

} // namespace MediaEngine
