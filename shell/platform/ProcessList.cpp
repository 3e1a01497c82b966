/*
 * Finds a process of the current user by executable name by scanning /proc and reading each
 * candidate's stat, exe link and environ entries. The cheap checks come first (numeric entry, not
 * this process, same owner), then the name, liveness and a matching XDG_RUNTIME_DIR.
 */
#include "platform/ProcessList.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string procPath(long pid, const char* entry)
{
  return "/proc/" + std::to_string(pid) + "/" + entry;
}

std::string readWhole(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A process that has ended but was not yet collected by its parent still has an entry.
bool isLive(long pid)
{
  const std::string stat = readWhole(procPath(pid, "stat"));
  // The name in parentheses may itself contain ')', so the state letter is taken two characters
  // after the last one: in "12 (a) b) S 1" it is S.
  const std::string::size_type nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size())
    return false;
  const char state = stat[nameEnd + 2];
  return state != 'Z' && state != 'X';
}

bool isOwnProcess(long pid)
{
  struct stat info {};
  // The owner of the /proc/<pid>/ folder is compared with the real user id.
  return ::stat(procPath(pid, "").c_str(), &info) == 0 && info.st_uid == ::getuid();
}

std::string executableName(long pid)
{
  char target[4096];
  // readlink adds no terminating null, so the returned length builds the string; a link that
  // cannot be read gives an empty name.
  const ssize_t length = ::readlink(procPath(pid, "exe").c_str(), target, sizeof target - 1);
  if (length <= 0)
    return std::string();
  std::string path(target, static_cast<std::string::size_type>(length));
  // An executable replaced on disk while it runs (an upgrade) is shown with this suffix.
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  // With no slash, npos + 1 wraps to 0 and the whole path is kept.
  return path.substr(path.find_last_of('/') + 1);
}

std::string environmentValue(long pid, const std::string& name)
{
  // An environ file that cannot be read gives empty text and so an empty value.
  const std::string environment = readWhole(procPath(pid, "environ"));
  const std::string prefix = name + "=";
  std::string::size_type start = 0;
  while (start < environment.size()) {
    const std::string::size_type end = environment.find('\0', start);
    const std::string entry = environment.substr(start, end - start);
    if (entry.compare(0, prefix.size(), prefix) == 0)
      return entry.substr(prefix.size());
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return std::string();
}

bool sharesRuntimeFolder(long pid)
{
  const char* own = std::getenv("XDG_RUNTIME_DIR");
  // An unset variable reads as empty on both sides, so two processes without it match.
  return environmentValue(pid, "XDG_RUNTIME_DIR") == (own != nullptr ? own : "");
}

long parsePid(const char* name)
{
  char* end = nullptr;
  const long pid = std::strtol(name, &end, 10);
  // Entries such as "self" or "." stop strtol at once and give 0, as do trailing text and
  // non-positive numbers.
  return end != name && *end == '\0' && pid > 0 ? pid : 0;
}

}  // namespace

long findProcessIdByExeName(const wxString& name)
{
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc)
    return 0;
  const std::string wanted(name.utf8_str());
  while (const dirent* entry = ::readdir(proc.get())) {
    const long pid = parsePid(entry->d_name);
    if (pid == 0 || pid == ::getpid() || !isOwnProcess(pid))
      continue;
    if (executableName(pid) == wanted && isLive(pid) && sharesRuntimeFolder(pid))
      return pid;
  }
  return 0;
}

bool processExists(long pid)
{
  return pid > 0 && isLive(pid);
}
