/*
 * Reads Linux /proc to inspect the agent's processes. childrenOf scans every numeric /proc entry
 * and keeps those whose parent, parsed by stateOf from the stat file, matches. workerOf polls
 * childrenOf until the agent has exactly one child. peakMemory reads VmHWM from the status file.
 */
#include "AgentProcesses.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mediatest {

std::optional<ProcessState> stateOf(pid_t pid)
{
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // A process name in parentheses may hold spaces or ')', so parsing starts after the last ')';
  // "+2" skips it and the following space, e.g. "7 (a b) S 1 …" gives "S 1 …".
  const size_t afterName = text.rfind(')');
  // A process that has gone leaves the text empty, so no ')' is found.
  if (afterName == std::string::npos)
    return std::nullopt;
  std::istringstream fields(text.substr(afterName + 2));
  ProcessState state{};
  std::string skipped;
  // Reads stat fields 3 to 7: state, parent, process group (skipped), session and terminal.
  fields >> state.state >> state.parent >> skipped >> state.session >> state.terminal;
  // Skips fields 8 to 13, so the next two reads are utime (14) and stime (15).
  for (int field = 8; field < 14; ++field)
    fields >> skipped;
  long long user = 0;
  long long system = 0;
  fields >> user >> system;
  state.processorTicks = user + system;
  return state;
}

std::vector<pid_t> childrenOf(pid_t parent)
{
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    // A process can end between listing and reading; stateOf then returns nothing and it is
    // skipped.
    const pid_t pid = std::stoi(name);
    const auto state = stateOf(pid);
    if (state && state->parent == parent)
      children.push_back(pid);
  }
  return children;
}

pid_t workerOf(pid_t agent)
{
  std::vector<pid_t> children;
  EXPECT_TRUE(
      testsupport::waitUntil([&] { return (children = childrenOf(agent)).size() == 1; }, std::chrono::seconds(30)));
  return children.empty() ? -1 : children.front();
}

juce::int64 peakMemory(pid_t pid)
{
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stoll(line.substr(6)) * 1024;
  }
  ADD_FAILURE() << "no VmHWM for " << pid;
  return -1;
}

}  // namespace mediatest
