/*
 * Runs a task in a fresh child process. TaskRole wraps the task so that the child first reads one
 * argument message, then runs the task with its channel as the report descriptor. runInChild
 * starts the child, sends the argument, collects the report until the child closes, then reaps it.
 */
#include "isolation/ChildTask.h"

#include "isolation/ChildChannel.h"
#include "isolation/ChildProcess.h"

#include <sys/wait.h>

namespace brevlan {
namespace {

constexpr int noArgument = 73;

}  // namespace

TaskRole::TaskRole(std::string name, Task task)
    : ChildRole(std::move(name), [task = std::move(task)](int channel) {
        const std::optional<std::string> argument = receiveMessage(channel);
        // Exit status 73 means no argument message could be read.
        return argument ? task(*argument, channel) : noArgument;
      })
{
}

ChildEnd runInChild(const TaskRole& role, const std::string& argument, std::chrono::milliseconds time)
{
  ChildEnd end;
  const auto deadline = ChildClock::now() + time;
  std::optional<ChildProcess> child = ChildProcess::start(role);
  if (!child)
    return end;
  const bool sent = sendMessage(child->channel(), argument);
  // If the argument was only partly sent, the child then reads the end of the stream instead of
  // waiting forever.
  child->stopSending();
  // The child holds the only other end, so the report ends when the child does.
  if (!sent || !receiveUntilEnd(child->channel(), deadline, maxReportBytes, end.report)) {
    child->end();
    return end;
  }
  const int status = child->waitForEnd();
  if (WIFEXITED(status))
    end.exitCode = WEXITSTATUS(status);
  return end;
}

}  // namespace brevlan
