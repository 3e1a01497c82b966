#include "platform/SystemFiles.h"

#include "platform/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace brevlan {
namespace {

// A process's files vanish with it, and a read then fails in the middle (ESRCH): plain system
// calls report that as a failed read, where a library stream would throw.
constexpr size_t smallFileLimit = 1 << 20;

// Up to `limit` bytes from the start of the file, or up to the first line feed when `oneLine` is
// set; empty when the file cannot be opened or a read fails.
std::string readUpTo(const std::string& path, size_t limit, bool oneLine)
{
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.isOpen())
    return {};
  std::string content;
  char block[4096];
  while (content.size() < limit) {
    const ssize_t count = ::read(file.get(), block, std::min(sizeof block, limit - content.size()));
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      return {};
    if (count == 0)
      break;
    content.append(block, static_cast<size_t>(count));
    if (oneLine && content.find('\n') != std::string::npos)
      break;
  }
  if (oneLine)
    content.resize(std::min(content.size(), content.find('\n')));
  return content;
}

}  // namespace

std::string readSmallFile(const std::string& path)
{
  return readUpTo(path, smallFileLimit, false);
}

std::string readFirstLine(const std::string& path)
{
  return readUpTo(path, smallFileLimit, true);
}

std::vector<std::string> folderEntryNames(const std::string& path)
{
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(path.c_str()), &closedir);
  if (!folder)
    return names;
  while (const dirent* entry = readdir(folder.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  return names;
}

}  // namespace brevlan
