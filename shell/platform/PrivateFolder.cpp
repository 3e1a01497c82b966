#include "platform/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

bool makeFolders(const std::string& path)
{
  if (path.empty() || path == "/")
    return true;
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
    return true;
  if (errno != ENOENT)
    return false;
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos || !makeFolders(path.substr(0, slash)))
    return false;
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

bool isOwnPrivateFolder(const wxString& path)
{
  struct stat info {};
  if (::lstat(path.utf8_str(), &info) != 0)
    return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool makePrivateFolder(const wxString& path)
{
  makeFolders(std::string(path.utf8_str()));
  return isOwnPrivateFolder(path);
}
