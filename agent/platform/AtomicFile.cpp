#include "platform/AtomicFile.h"

#include "platform/FileDescriptor.h"
#include "platform/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace brevlan {
namespace {

// A new file with a name of its own in the target's folder, made with the usual permissions. The
// name is short and owes nothing to the target's, so any name the file system takes for the target
// leaves room for it.
FileDescriptor createSibling(const juce::File& target, juce::String& siblingPath)
{
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tag = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()).paddedLeft('0', 16);
    siblingPath = target.getSiblingFile(".brevlan-" + tag + ".tmp").getFullPathName();
    const int fd = ::open(siblingPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST)
      return FileDescriptor(fd);
  }
  return FileDescriptor();
}

// Closes the descriptor and reports whether the close, and with it the write, succeeded.
bool closeChecked(FileDescriptor& file)
{
  return ::close(file.release()) == 0;
}

// Gives the new file the owner and the mode of the file it is to replace (the owner first, as a
// change of owner clears the set-id bits).
bool takeOwnerAndMode(int fd, const struct stat& replaced)
{
  struct stat made {};
  if (::fstat(fd, &made) != 0)
    return false;
  if ((made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid) &&
      ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
    return false;
  return ::fchmod(fd, replaced.st_mode & 07777) == 0;
}

// Overwrites a regular file where it stands. Opening without blocking and checking what was
// opened keeps a FIFO or a device put there meanwhile from being written or from stalling us.
bool overwriteInPlace(const juce::String& target, const void* data, size_t size)
{
  FileDescriptor file(::open(target.toRawUTF8(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (!file.isOpen() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
    return false;
  if (::ftruncate(file.get(), 0) != 0 || !writeAll(file.get(), data, size))
    return false;
  return closeChecked(file);
}

// Writes the new file beside the target and renames it over the target.
bool replaceBySibling(const juce::String& target, FileDescriptor sibling, const juce::String& siblingPath,
                      const void* data, size_t size)
{
  const bool written = writeAll(sibling.get(), data, size);
  if (closeChecked(sibling) && written && std::rename(siblingPath.toRawUTF8(), target.toRawUTF8()) == 0)
    return true;
  ::unlink(siblingPath.toRawUTF8());
  return false;
}

}  // namespace

bool replaceFileContent(const juce::String& target, const void* data, size_t size)
{
  if (target.isEmpty())
    return false;
  struct stat existing {};
  const bool exists = ::lstat(target.toRawUTF8(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
    return false;
  const bool keepsFile = exists && S_ISREG(existing.st_mode);

  juce::String siblingPath;
  FileDescriptor sibling = createSibling(juce::File(target), siblingPath);
  if (sibling.isOpen() && (!keepsFile || takeOwnerAndMode(sibling.get(), existing)))
    return replaceBySibling(target, std::move(sibling), siblingPath, data, size);
  if (sibling.isOpen()) {
    sibling.reset();
    ::unlink(siblingPath.toRawUTF8());
  }
  return keepsFile && overwriteInPlace(target, data, size);
}

}  // namespace brevlan
