#include "platform/PipeSplicer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>

namespace {

// A deeper pipe lets a fast child write on while the socket drains: fewer turns of waking one
// side and then the other. Best effort; the system's limit may refuse it.
const int deepPipeSize = 1 << 20;

} // namespace

PipeSplicer::Result PipeSplicer::copy(int pipe, int socket, std::size_t blockSize)
{
  ::fcntl(pipe, F_SETPIPE_SZ, deepPipeSize);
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
