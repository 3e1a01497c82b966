#include "platform/StopRequest.h"

#include <Poco/Exception.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t stopSignals()
{
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

// Reads and drops what standard input holds; false once it has ended or cannot be read.
bool inputGoesOn()
{
  char ignored[4096];
  ssize_t count = 0;
  while ((count = ::read(STDIN_FILENO, ignored, sizeof ignored)) < 0 && errno == EINTR)
  {}
  return count > 0;
}

}  // namespace

StopRequest::StopRequest()
{
  const sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  _signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
  if (_signalFd < 0) throw Poco::SystemException("cannot receive the stop signals");
}

StopRequest::~StopRequest()
{
  ::close(_signalFd);
}

void StopRequest::wait() const
{
  for (;;)
  {
    pollfd events[2] = {{STDIN_FILENO, POLLIN, 0}, {_signalFd, POLLIN, 0}};
    if (::poll(events, 2, -1) < 0)
    {
      if (errno == EINTR) continue;
      return;
    }
    if (events[1].revents != 0) return;
    // A closed or invalid input (POLLHUP, POLLNVAL) ends the wait as its end of file does.
    if (events[0].revents != 0 && !inputGoesOn()) return;
  }
}
