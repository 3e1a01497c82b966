#include "SessionLeftovers.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

struct ProcessState {
  char state = '?';
  pid_t session = 0;
  std::string name;
};

// What /proc/<pid>/stat says; nothing once the process is gone. Its name may hold spaces and
// parentheses, so the fields are counted from the last closing parenthesis.
std::optional<ProcessState> stateOf(const std::string& pid)
{
  std::ifstream file("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(file, line))
    return std::nullopt;
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open)
    return std::nullopt;
  ProcessState result;
  result.name = line.substr(open + 1, close - open - 1);
  std::istringstream fields(line.substr(close + 1));
  pid_t parent = 0;
  pid_t group = 0;
  if (!(fields >> result.state >> parent >> group >> result.session))
    return std::nullopt;
  return result;
}

bool isProcessId(const std::string& name)
{
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// Kills the process unless it has left the session meanwhile (or its id went to another one):
// through a process descriptor opened before the check, so the signal reaches the one checked.
void killIfStillIn(pid_t pid, pid_t session)
{
  const int processFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (processFd < 0)
    return;
  const std::optional<ProcessState> state = stateOf(std::to_string(pid));
  if (state && state->session == session)
    ::syscall(SYS_pidfd_send_signal, processFd, SIGKILL, nullptr, 0);
  ::close(processFd);
}

}  // namespace

std::vector<pid_t> processesInSession(pid_t session)
{
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (!isProcessId(name))
      continue;
    const std::optional<ProcessState> state = stateOf(name);
    if (state && state->session == session && state->state != 'Z' && state->state != 'X')
      found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

void expectSessionEnds(pid_t session, const std::string& program, Deadline deadline)
{
  if (waitUntil([session] { return processesInSession(session).empty(); }, deadline))
    return;
  const std::vector<pid_t> stillThere = processesInSession(session);
  if (stillThere.empty())
    return;
  std::ostringstream left;
  for (const pid_t pid : stillThere) {
    const std::optional<ProcessState> state = stateOf(std::to_string(pid));
    left << ' ' << pid << " (" << (state ? state->name : "?") << ')';
    killIfStillIn(pid, session);
  }
  ADD_FAILURE() << program << " left processes behind after it was stopped:" << left.str();
}

}  // namespace testsupport
