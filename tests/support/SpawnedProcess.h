#pragma once
// A program a test starts: argument vector, environment changes, its standard input on a pipe the
// test holds, its output into a file. Always stopped and reaped at the end (a TestProcess).

#include "TestProcess.h"
#include "WaitUntil.h"

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class SpawnedProcess {
public:
  // Starts arguments[0] (a path) in `folder` (empty: the test's own) with the environment changed
  // by `environment`. Output goes to `outputFile` (both streams; empty: /dev/null). Throws when it
  // cannot start.
  SpawnedProcess(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
                 const std::string& outputFile = std::string(), const std::string& folder = std::string());

  pid_t pid() const { return process.pid(); }
  void closeInput();
  // The exit status as waitpid gives it, once the process has ended within the time.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  void kill(int signal);

private:
  TestProcess process;
};

}  // namespace testsupport
