/*
 * Turns the bytes of a process's /proc files into an executable's file name, keeping only what
 * follows the last slash.
 */
#include "platform/ProcessNames.h"

namespace brevlan {
namespace {

std::string baseName(const std::string& path)
{
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string exeNameFromLink(const std::string& target)
{
  const std::string deletedMark = " (deleted)";
  if (target.size() > deletedMark.size() &&
      target.compare(target.size() - deletedMark.size(), deletedMark.size(), deletedMark) == 0)
    return baseName(target.substr(0, target.size() - deletedMark.size()));
  return baseName(target);
}

std::string exeNameFromCommandLine(const std::string& bytes)
{
  // Without a NUL the whole text is taken; "/usr/bin/python3\0script.py\0" gives "python3".
  return baseName(bytes.substr(0, bytes.find('\0')));
}

}  // namespace brevlan
