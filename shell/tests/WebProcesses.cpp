/*
 * Finds a program's WebKit web process by reading /proc. Each all-digit entry's status file gives
 * a name, a parent and a resident size. Processes whose name starts with "WebKitWebProces" and
 * whose parent chain reaches the given program are compared, and the one with the largest VmRSS
 * wins. The prefix has 15 characters because Linux cuts a process name to that length.
 */
#include "WebProcesses.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct ProcessFacts {
  pid_t parent = 0;
  std::string name;
  long residentKb = 0;
};

ProcessFacts processFacts(pid_t pid)
{
  // If the process has already exited, the stream fails and every field keeps its default, so the
  // empty name filters it out.
  ProcessFacts facts;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "Name:")
      fields >> facts.name;
    else if (key == "PPid:")
      fields >> facts.parent;
    else if (key == "VmRSS:")
      fields >> facts.residentKb;
  }
  return facts;
}

bool descendsFrom(pid_t pid, pid_t ancestor)
{
  // The walk stops at pid 1 or 0, where an unreadable status gives parent 0, or after 8 steps.
  // Only descendants within 8 generations are found.
  for (int depth = 0; pid > 1 && depth < 8; ++depth) {
    pid = processFacts(pid).parent;
    if (pid == ancestor)
      return true;
  }
  return false;
}

}  // namespace

pid_t largestWebProcess(pid_t program)
{
  pid_t largest = 0;
  // Starting below 0 lets a matching process with no VmRSS line, read as 0 kB, still be returned.
  long largestKb = -1;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const pid_t pid = std::stoi(name);
    const ProcessFacts facts = processFacts(pid);
    if (facts.name.rfind("WebKitWebProces", 0) != 0 || !descendsFrom(pid, program))
      continue;
    if (facts.residentKb > largestKb) {
      largest = pid;
      largestKb = facts.residentKb;
    }
  }
  return largest;
}
