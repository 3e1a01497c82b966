/*
 * Starts a helper program with posix_spawnp under the test's environment plus overrides, and reads
 * from the parent end of a close-on-exec pipe whose write end the child sees as descriptor 3.
 * readReport gathers one newline-ended line from that pipe against a single deadline. The
 * destructor sends SIGTERM, reaps the child and closes the pipe. TempFolder makes a unique folder
 * with mkdtemp and removes it recursively when destroyed.
 */
#include "SpawnedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace systest {
namespace {

// Keeps each inherited "NAME=value" entry whose name is not overridden, then appends every
// override; with PATH=/bin inherited and {PATH: /x} given, only PATH=/x remains.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides)
{
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (overrides.count(text.substr(0, text.find('='))) == 0)
      merged.push_back(text);
  }
  for (const auto& [name, value] : overrides)
    merged.push_back(name + "=" + value);
  return merged;
}

// The pointers aim into the strings' own buffers and end with the nullptr that posix_spawnp needs,
// so `texts` must outlive the list and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
  std::vector<char*> list;
  for (std::string& text : texts)
    list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

}  // namespace

SpawnedProcess::SpawnedProcess(const std::vector<std::string>& argv,
                               const std::map<std::string, std::string>& environment)
{
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  // Kept above 3 so that the dup2 below always makes a new, inheritable descriptor.
  const int writeEnd = fcntl(report[1], F_DUPFD_CLOEXEC, 10);
  close(report[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd, 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Copied because pointers() needs mutable strings to obtain char* from data().
  std::vector<std::string> arguments = argv;
  std::vector<std::string> variables = mergedEnvironment(environment);
  // Both pointer lists are temporaries that live to the end of this full expression, which covers
  // the call.
  const int failed = posix_spawnp(&pid_, arguments[0].c_str(), &actions, nullptr, pointers(arguments).data(),
                                  pointers(variables).data());
  posix_spawn_file_actions_destroy(&actions);
  // Once the parent closes its copy, only the child holds the write end, so its exit ends the
  // stream and read returns 0.
  close(writeEnd);
  reportFd_ = report[0];
  // posix_spawnp reports failure through its return value rather than errno.
  if (failed != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0]);
  }
}

SpawnedProcess::~SpawnedProcess()
{
  // SIGTERM is followed by a blocking waitpid, so the child is reaped before the pipe is closed.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  close(reportFd_);
}

std::string SpawnedProcess::readReport(std::chrono::milliseconds timeout)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  // Reads one byte at a time so nothing past the newline is consumed. The time left is recomputed
  // for each byte, so the whole line shares one deadline. A timeout, poll error, end-of-file or
  // read error drops the partial line and returns empty.
  while (line.empty() || line.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{reportFd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
      return {};
    char c = 0;
    if (read(reportFd_, &c, 1) != 1)
      return {};
    line += c;
  }
  // Drops the trailing newline.
  line.pop_back();
  return line;
}

TempFolder::TempFolder()
{
  // mkdtemp replaces the six X's in place, which is why the string's writable buffer is passed.
  std::string pattern = (std::filesystem::temp_directory_path() / "brevlan-system-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder()
{
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing, and any failure to remove is
  // ignored.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace systest
