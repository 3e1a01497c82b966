#pragma once
// Work done in a short-lived child process of the agent, within a time bound, so that work which
// stalls or breaks costs one request and never the agent.

#include "isolation/ChildRole.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace brevlan {

// How a child task ended.
struct ChildEnd {
  // The child's exit status when it ended by itself; nothing when it was killed at the deadline or
  // ended by a signal (a crash).
  std::optional<int> exitCode;
  // What the child wrote to its report descriptor, up to maxReportBytes.
  std::string report;
};

// The most of a report kept; the rest is read and dropped.
constexpr size_t maxReportBytes = 64 * 1024;

// A task a child runs once: it is given the argument the agent passed, may write a report to the
// descriptor it is given, and its return value becomes the child's exit status. An exception that
// leaves it ends the child with status 70.
class TaskRole : public ChildRole {
public:
  using Task = std::function<int(const std::string& argument, int reportFd)>;
  TaskRole(std::string name, Task task);
};

// Runs the role's task with `argument` in a child process (ChildProcess.h) that is killed when it
// runs longer than `time`. The child is always ended and reaped before this returns.
ChildEnd runInChild(const TaskRole& role, const std::string& argument, std::chrono::milliseconds time);

}  // namespace brevlan
