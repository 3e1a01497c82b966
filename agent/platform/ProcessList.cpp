#include "platform/ProcessList.h"

#include "platform/ProcessNames.h"
#include "platform/SystemFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <utility>

namespace brevlan {
namespace {

bool isProcessId(const std::string& name)
{
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string linkTarget(const std::string& path)
{
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// The executable link when it may be read (our own user's processes), else the first word of the
// command line, else the kernel's short name (kernel threads have neither).
std::string exeNameOf(const std::string& folder)
{
  std::string name = exeNameFromLink(linkTarget(folder + "/exe"));
  if (!name.empty())
    return name;
  name = exeNameFromCommandLine(readSmallFile(folder + "/cmdline"));
  if (!name.empty())
    return name;
  return readFirstLine(folder + "/comm");
}

}  // namespace

std::vector<RunningProcess> runningProcesses()
{
  std::vector<RunningProcess> processes;
  for (const std::string& name : folderEntryNames("/proc")) {
    if (!isProcessId(name))
      continue;
    std::string exeName = exeNameOf("/proc/" + name);
    // Every running process has a short name at least: none left means the process has ended.
    if (!exeName.empty())
      processes.push_back({std::strtol(name.c_str(), nullptr, 10), std::move(exeName)});
  }
  std::sort(processes.begin(), processes.end(),
            [](const RunningProcess& a, const RunningProcess& b) { return a.id < b.id; });
  return processes;
}

}  // namespace brevlan
