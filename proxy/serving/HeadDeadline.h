#pragma once

#include <chrono>

// How long a client has to send its whole request head, from the moment its connection is served.
// Sixty seconds is what common servers allow; the variable BREVLAN_TEST_HEAD_DEADLINE_MS (tests
// only) shortens it, so that a test can watch slow clients being closed.

std::chrono::milliseconds requestHeadDeadline();
/// The deadline: BREVLAN_TEST_HEAD_DEADLINE_MS when it holds a number of milliseconds from 1 to
/// 60000, else 60 s.
