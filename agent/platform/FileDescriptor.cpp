/*
 * The held descriptor is closed at most once: reset and release both leave -1 behind, so a later
 * reset or the destructor does nothing.
 */
#include "platform/FileDescriptor.h"

#include <unistd.h>

namespace brevlan {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
  // Without this check, self-assignment would close the descriptor it is about to keep.
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor()
{
  reset();
}

int FileDescriptor::release()
{
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void FileDescriptor::reset()
{
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
}

}  // namespace brevlan
