#pragma once
// The one wait of the tests: check a condition until it holds or a deadline passes, doing `step`
// (by default a 20 ms pause; a GUI test runs its event loop there) between two checks.

#include "Deadline.h"

#include <chrono>
#include <thread>

namespace testsupport {

// Whether the condition held by the deadline (its last answer, checked once more at the end).
template <typename Condition, typename Step>
bool waitUntil(Condition condition, Deadline deadline, Step step)
{
  while (!condition()) {
    if (Clock::now() >= deadline)
      return condition();
    step();
  }
  return true;
}

template <typename Condition>
bool waitUntil(Condition condition, Deadline deadline)
{
  return waitUntil(condition, deadline, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
}

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout)
{
  return waitUntil(condition, deadlineIn(timeout));
}

}  // namespace testsupport
