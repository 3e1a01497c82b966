#pragma once
// Work done in a short-lived child process of the agent, within a time bound, so that work which
// stalls or breaks costs one request and never the agent; and what every child of the agent does
// to keep out of the agent's way.

#include <chrono>
#include <cstdint>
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

// Runs `task` in a child process that is killed when it runs longer than `time`: its return value
// becomes the child's exit status, and it may write a report to the descriptor it is given. The
// child has no standard input or output (they read and write nothing), holds no other descriptor of
// the agent's, writes no core file, keeps the agent's standard error for its log, and ends without
// running the agent's exit handlers. An exception that leaves the task ends the child with status
// 70. The child is always ended and reaped before this returns.
ChildEnd runInChild(const std::function<int(int reportFd)>& task, std::chrono::milliseconds time);

// For a child of the agent: its standard input and output become nothing (the agent's are its
// request and reply channel, which a child must never read or write), every other descriptor but
// standard error and `kept` is closed (a child must not hold what the agent releases, such as the
// keep-awake lock), and it writes no core file.
void detachFromAgent(int kept);

// Bounds this process's address space to what it holds now plus `added` bytes: a soft bound,
// which may be set anew, or lifted, for the next piece of work.
void boundAddressSpace(std::int64_t added);

// Lifts a soft bound set by boundAddressSpace, up to the hard one.
void liftAddressSpaceBound();

}  // namespace brevlan
