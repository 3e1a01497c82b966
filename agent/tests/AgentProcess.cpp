/*
 * Runs the agent executable as a child process whose standard input, output and error are pipes,
 * and talks to it one line at a time. The constructor spawns it and consumes its "ready" line;
 * request writes one line and readLine returns the next reply, keeping any surplus bytes in
 * pending. reap is shared by finish and the destructor: it closes input, drains the log until the
 * child closes it (killing the child after 20 seconds), then waits for it. It sets input and child
 * to -1, so a second call does nothing.
 */
#include "AgentProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace mediatest {
namespace {

void makePipe(int ends[2])
{
  // O_CLOEXEC keeps the test's pipe ends out of the child; dup2 clears the flag on descriptors 0,
  // 1 and 2, so those stay open.
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
}

}  // namespace

AgentProcess::AgentProcess()
{
  int in[2], out[2], err[2];
  makePipe(in);
  makePipe(out);
  makePipe(err);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  char* const argv[] = {const_cast<char*>(BREVLAN_AGENT_EXE), nullptr};
  const int spawned = ::posix_spawn(&child, BREVLAN_AGENT_EXE, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The child's ends are already closed here, so a read sees end of file once the child exits; the
  // parent keeps stdin's write end and the two read ends.
  input = in[1];
  output = out[0];
  errors = err[0];
  EXPECT_EQ(spawned, 0) << "cannot start " << BREVLAN_AGENT_EXE;
  // With no child, reap skips the wait; the descriptors are still closed by the destructor.
  if (spawned != 0) {
    child = -1;
    return;
  }
  EXPECT_EQ(readLine(std::chrono::seconds(20)), "ready");
}

AgentProcess::~AgentProcess()
{
  reap();
  for (const int fd : {input, output, errors}) {
    if (fd >= 0)
      ::close(fd);
  }
}

std::string AgentProcess::request(const std::string& line, std::chrono::seconds deadline)
{
  const std::string sent = line + "\n";
  EXPECT_EQ(::write(input, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  return readLine(deadline);
}

std::string AgentProcess::readLine(std::chrono::seconds deadline)
{
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // One read may carry several lines or part of one, so complete lines are served from pending
    // before reading again.
    const size_t end = pending.find('\n');
    if (end != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return line;
    }
    // The time left is recomputed on each pass, so the total wait never exceeds the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd ready {output, POLLIN, 0};
    // A timeout, a poll error or an elapsed deadline returns empty text, the same as an empty
    // reply line.
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
      return {};
    char buffer[65536];
    const ssize_t got = ::read(output, buffer, sizeof buffer);
    // End of file or a read error also returns empty text; bytes already in pending stay there.
    if (got <= 0)
      return {};
    pending.append(buffer, static_cast<size_t>(got));
  }
}

std::string AgentProcess::finish()
{
  reap();
  return logged;
}

// Returns true at end of file on the log, which the agent closes by exiting, and false at the
// deadline; everything read is added to logged.
bool AgentProcess::readLogUntilEnd(std::chrono::steady_clock::time_point until)
{
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd watch {errors, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
      return false;
    char buffer[4096];
    const ssize_t got = ::read(errors, buffer, sizeof buffer);
    if (got <= 0)
      return true;
    logged.append(buffer, static_cast<size_t>(got));
  }
}

void AgentProcess::reap()
{
  // Ending the agent's input is what makes it end.
  if (input >= 0) {
    ::close(input);
    input = -1;
  }
  if (child < 0)
    return;
  // The agent ends when its input ends, which closes its log; one that does not is killed.
  if (!readLogUntilEnd(std::chrono::steady_clock::now() + std::chrono::seconds(20))) {
    ::kill(child, SIGKILL);
    ADD_FAILURE() << "the agent did not end when its input ended";
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  child = -1;
}

}  // namespace mediatest
