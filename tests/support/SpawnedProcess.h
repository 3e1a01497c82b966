#pragma once
// A program a test starts: argument vector, extra environment, its standard input on a pipe the
// test holds, its output into files. Always killed and reaped at the end.

#include "WaitUntil.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class SpawnedProcess {
public:
  // Starts arguments[0] (a path) in `folder` (empty: the test's own) with the environment changed
  // by `environment` (an empty value removes the variable). Output goes to `outputFile` (both
  // streams; empty: /dev/null). Throws when it cannot start.
  SpawnedProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                 const std::string& outputFile = std::string(), const std::string& folder = std::string());
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  pid_t pid() const { return processId; }
  void closeInput();
  // The exit status as waitpid gives it, once the process has ended within the time.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  void kill(int signal);

private:
  pid_t processId = 0;
  int input = -1;
  std::optional<int> status;
};

// The whole content of a file, or empty text.
std::string readFile(const std::string& path);

}  // namespace testsupport
