/*
 * Creates folders with mode 0700 and checks that a path is a real folder of the current user. The
 * creation's result is ignored: the check that follows decides.
 */
#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Tries the folder first and creates the parent only on ENOENT: with /a present, /a/b/c fails, the
// recursive call makes /a/b, then /a/b/c is retried.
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
  // lstat does not follow a link, so a link to a folder is not a directory here.
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool makePrivateFolder(const wxString& path)
{
  makeFolders(std::string(path.utf8_str()));
  return isOwnPrivateFolder(path);
}

wxString privateFolderProblem(const wxString& path)
{
  makeFolders(std::string(path.utf8_str()));
  struct stat link {};
  if (::lstat(path.utf8_str(), &link) == 0 && S_ISLNK(link.st_mode))
    return "it is a symbolic link";
  // Opened without following a link, so that the folder checked is the one repaired.
  const int fd = ::open(path.utf8_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP)
      return "it is a symbolic link";
    if (errno == ENOTDIR)
      return "it is not a folder";
    return wxString::FromUTF8(std::strerror(errno));
  }
  struct stat info {};
  wxString problem;
  if (::fstat(fd, &info) != 0)
    problem = wxString::FromUTF8(std::strerror(errno));
  else if (info.st_uid != ::getuid())
    problem = "it belongs to another user";
  else if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
    problem = wxString::FromUTF8(std::strerror(errno));
  ::close(fd);
  return problem;
}
