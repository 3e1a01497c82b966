#include "platform/WriteAll.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace brevlan {

bool writeAll(int fd, const void* data, size_t size)
{
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor handed over in non-blocking mode: wait until it takes bytes again.
      pollfd writable{fd, POLLOUT, 0};
      if (::poll(&writable, 1, -1) < 0 && errno != EINTR)
        return false;
      continue;
    }
    if (written <= 0)
      return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace brevlan
