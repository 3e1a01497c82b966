#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace brevlan {
namespace {

// A new file with a name of its own in the target's folder, made with the usual permissions.
int createSibling(const juce::File& target, juce::String& siblingPath)
{
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tag = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    siblingPath = target.getSiblingFile("." + target.getFileName() + "." + tag + ".tmp").getFullPathName();
    const int fd = ::open(siblingPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

bool writeAll(int fd, const void* data, size_t size)
{
  const auto* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, next, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    next += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool replaceFileContent(const juce::String& target, const void* data, size_t size)
{
  if (target.isEmpty())
    return false;
  juce::String siblingPath;
  const int fd = createSibling(juce::File(target), siblingPath);
  if (fd < 0)
    return false;
  const bool written = writeAll(fd, data, size);
  const bool closed = ::close(fd) == 0;
  if (written && closed && std::rename(siblingPath.toRawUTF8(), target.toRawUTF8()) == 0)
    return true;
  ::unlink(siblingPath.toRawUTF8());
  return false;
}

}  // namespace brevlan
