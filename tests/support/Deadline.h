#pragma once
// Deadlines for test waits: every wait on a process, a socket or a bus ends at one.

#include <chrono>

namespace testsupport {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// The point in time the given number of milliseconds from now.
inline Deadline deadlineIn(std::chrono::milliseconds duration)
{
  return Clock::now() + duration;
}

// Milliseconds left until the deadline, at least 0, for poll().
inline int millisecondsLeft(Deadline deadline)
{
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace testsupport
