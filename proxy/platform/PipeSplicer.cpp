#include "platform/PipeSplicer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>

PipeSplicer::Result PipeSplicer::copy(int pipe, int socket, std::size_t blockSize)
{
  bool movedAny = false;
  for (;;)
  {
    const ssize_t count = ::splice(pipe, nullptr, socket, nullptr, blockSize, SPLICE_F_MOVE);
    if (count > 0)
    {
      movedAny = true;
      continue;
    }
    if (count == 0) return Result::ended;
    if (errno == EINTR) continue;
    if (!movedAny && (errno == EINVAL || errno == ENOSYS)) return Result::unsupported;
    return Result::refused;
  }
}
