#pragma once
// A child process a test starts, which never outlives the object: the destructor stops it as its
// parent would (its input closed, then SIGTERM, then at most the grace to end, and only then
// SIGKILL; a program stopped through its input has its input grace before the SIGTERM) and always reaps it, so no test
// leaves a process or a zombie behind. The child leads a session of its own, and what it started must be gone from that
// session soon after it: what is left fails the test (and is killed).
//
// A program starts as an ordinary parent would start it, whatever the test process did to itself:
// every signal at its default disposition, none blocked, and no descriptor beyond 0-2 inherited.
// A function starts in a forked copy of the test process (to run code under a changed user, a
// resource limit, or a sudden death); its return value is the exit code.
//
//   testsupport::ChildSetup setup;
//   setup.argv = {"/bin/cat"};
//   setup.streams = {ChildStream::pipe(), ChildStream::file(path), ChildStream::descriptor(1)};
//   testsupport::TestProcess cat(setup);
//   cat.pipe(0).reset();
//   auto status = cat.wait(testsupport::deadlineIn(std::chrono::seconds(10)));

#include "ChildSetup.h"
#include "Deadline.h"
#include "UniqueFd.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

namespace testsupport {

class TestProcess {
public:
  // Starts the program; throws std::runtime_error when it cannot.
  explicit TestProcess(const ChildSetup& setup);
  // Runs `body` in a forked child that exits with what it returns.
  explicit TestProcess(const std::function<int()>& body);
  ~TestProcess();
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

  pid_t pid() const { return _pid; }

  // The test's end of the pipe at the child's descriptor 0, 1 or 2; not valid when that is no
  // pipe. Callers may close it or take it over.
  UniqueFd& pipe(int childFd) { return _pipes.at(static_cast<std::size_t>(childFd)); }

  // Readable once the child has ended, to poll() alongside its pipes.
  int endedFd() const { return _pidfd.get(); }

  // The wait status (as waitpid gives it) once the child has ended; nothing when it still runs at
  // the deadline. Throws when something else in the test process reaped it.
  std::optional<int> wait(Deadline deadline);

  // Sends the signal, unless the child has already been reaped.
  void signal(int number);

  // How long the child has to end once its input is closed, and then after SIGTERM, when the
  // test stops it.
  std::chrono::milliseconds inputGrace() const { return _inputGrace; }
  std::chrono::milliseconds stopGrace() const { return _stopGrace; }

private:
  bool awaitEnd(Deadline deadline);
  bool reap();
  void watch();

  void stop();

  pid_t _pid = -1;
  std::string _program;
  UniqueFd _pidfd;
  std::array<UniqueFd, 3> _pipes;
  std::chrono::milliseconds _inputGrace = ChildSetup().inputGrace;
  std::chrono::milliseconds _stopGrace = ChildSetup().stopGrace;
  std::optional<int> _status;
  bool _reapedElsewhere = false;
};

// The exit code a wait status stands for: the child's own, or 128 + the signal that ended it.
int exitCodeOf(int status);

}  // namespace testsupport
