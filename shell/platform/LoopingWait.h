#pragma once
// A wait for input on a descriptor that keeps the thread's main loop running meanwhile: a read
// made inside an event handler does not freeze the program's windows.

#include <chrono>

using LoopClock = std::chrono::steady_clock;
using LoopDeadline = LoopClock::time_point;

// True once `fd` has input; false when the deadline passed first. The thread's default main loop
// runs while it waits (when another thread owns that loop, the wait only polls).
bool waitReadableWhileLoopRuns(int fd, LoopDeadline deadline);
