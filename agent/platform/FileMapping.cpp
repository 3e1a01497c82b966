/*
 * Opens the path only as a regular file, keeps a close-on-exec duplicate of its descriptor so the
 * mapping has one of its own, and maps the file private and read-only; the destructor undoes
 * whichever steps were reached.
 */
#include "platform/FileMapping.h"

#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace brevlan {

FileMapping::FileMapping(const juce::String& path)
{
  RegularFile regular(path);
  if (!regular.isOpen())
    return;
  file = ::fcntl(regular.fd(), F_DUPFD_CLOEXEC, 0);
  if (file < 0)
    return;
  size = regular.size();
  // mmap refuses a zero length, so an empty file stays open but unmapped.
  if (size <= 0)
    return;
  void* const start = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, file, 0);
  if (start == MAP_FAILED)
    return;
  view = start;
  mapped = true;
}

FileMapping::~FileMapping()
{
  if (mapped)
    ::munmap(const_cast<void*>(view), static_cast<size_t>(size));
  if (file >= 0)
    ::close(file);
}

}  // namespace brevlan
