#pragma once
// A program a test starts: argument vector, extra environment, its standard input on a pipe the
// test holds, its output into files. Always killed and reaped at the end.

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

// Polls the condition every 20 ms until it holds or the time is up; its last answer.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout);

// The whole content of a file, or empty text.
std::string readFile(const std::string& path);

}  // namespace testsupport

#include <thread>

template <typename Condition>
bool testsupport::waitUntil(Condition condition, std::chrono::milliseconds timeout)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
