#include "platform/WakePipe.h"

#include <Poco/Exception.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

WakePipe::WakePipe()
{
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw Poco::SystemException("cannot create wake-up pipe");
  _readFd = fds[0];
  _writeFd = fds[1];
}

WakePipe::~WakePipe()
{
  ::close(_readFd);
  ::close(_writeFd);
}

void WakePipe::wake()
{
  const char signal = 1;
  // Nothing is ever read from the pipe, so one byte keeps it readable; a full pipe is as good.
  while (::write(_writeFd, &signal, 1) < 0 && errno == EINTR)
  {}
}

int WakePipe::readFd() const
{
  return _readFd;
}
