#include "platform/PipeSplicer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/types.h>

namespace {

// A deeper pipe lets a fast child write on while the socket drains, and lets many blocks go out
// in one call. Best effort; the system's limit may refuse it.
const int deepPipeSize = 1 << 20;

} // namespace

PipeSplicer::PipeSplicer(int pipe, int socket, std::size_t blockSize):
  _pipe(pipe),
  _socket(socket),
  _blockSize(blockSize)
{
  ::fcntl(pipe, F_SETPIPE_SZ, deepPipeSize);
}

PipeSplicer::Result PipeSplicer::moveWholeBlocks()
{
  if (available() == 0) waitReadable();
  const std::size_t size = available();
  const std::size_t whole = size - size % _blockSize;
  if (whole == 0) return Result::lessThanABlock;
  return move(whole);
}

std::size_t PipeSplicer::available() const
{
  int size = 0;
  if (::ioctl(_pipe, FIONREAD, &size) != 0 || size < 0) return 0;
  return static_cast<std::size_t>(size);
}

void PipeSplicer::waitReadable() const
{
  pollfd fd = {_pipe, POLLIN, 0};
  while (::poll(&fd, 1, -1) < 0 && errno == EINTR) {}
}

// The bytes are in the pipe already and nobody else reads it, so only the socket can stop the move.
PipeSplicer::Result PipeSplicer::move(std::size_t size)
{
  while (size > 0)
  {
    const ssize_t count = ::splice(_pipe, nullptr, _socket, nullptr, size, SPLICE_F_MOVE);
    if (count > 0)
    {
      size -= static_cast<std::size_t>(count);
      _movedAny = true;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && !_movedAny && (errno == EINVAL || errno == ENOSYS)) return Result::unsupported;
    return Result::refused;
  }
  return Result::moved;
}
