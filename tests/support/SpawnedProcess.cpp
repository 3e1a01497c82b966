#include "SpawnedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace {

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& changes)
{
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (changes.count(text.substr(0, text.find('='))) == 0)
      merged.push_back(text);
  }
  for (const auto& change : changes) {
    if (!change.second.empty())
      merged.push_back(change.first + "=" + change.second);
  }
  return merged;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
  std::vector<char*> result;
  for (std::string& text : texts)
    result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

SpawnedProcess::SpawnedProcess(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment, const std::string& outputFile,
                               const std::string& folder)
{
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  const std::string output = outputFile.empty() ? "/dev/null" : outputFile;
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<std::string> argumentTexts = arguments;
  std::vector<std::string> environmentTexts = mergedEnvironment(environment);
  std::vector<char*> argv = pointers(argumentTexts);
  std::vector<char*> envp = pointers(environmentTexts);
  const int failure = ::posix_spawn(&processId, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (failure != 0) {
    ::close(ends[1]);
    throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(failure));
  }
  input = ends[1];
}

SpawnedProcess::~SpawnedProcess()
{
  closeInput();
  if (!status) {
    ::kill(processId, SIGKILL);
    ::waitpid(processId, nullptr, 0);
  }
}

void SpawnedProcess::closeInput()
{
  if (input >= 0)
    ::close(input);
  input = -1;
}

std::optional<int> SpawnedProcess::waitForExit(std::chrono::milliseconds timeout)
{
  waitUntil(
      [this] {
        if (status)
          return true;
        int result = 0;
        if (::waitpid(processId, &result, WNOHANG) == processId)
          status = result;
        return status.has_value();
      },
      timeout);
  return status;
}

void SpawnedProcess::kill(int signal)
{
  if (!status)
    ::kill(processId, signal);
}

std::string readFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
