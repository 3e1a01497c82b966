#include "WorkerProcess.h"

#include "ChildTask.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace brevlan {
namespace {

using Clock = std::chrono::steady_clock;

// The most a message may hold: a thumbnail's job and reply are a few hundred bytes.
constexpr std::uint32_t maxMessageBytes = 1 << 20;

// Waits until the descriptor can be read or the deadline passes; false then.
bool awaitReadable(int fd, Clock::time_point deadline)
{
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return false;
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    if (ready > 0)
      return true;
    if (ready < 0 && errno != EINTR)
      return false;
  }
}

// Reads exactly `count` bytes; false at the end of the stream, on an error or at the deadline.
bool readExactly(int fd, char* into, size_t count, std::optional<Clock::time_point> deadline)
{
  while (count > 0) {
    if (deadline && !awaitReadable(fd, *deadline))
      return false;
    const ssize_t got = ::read(fd, into, count);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    into += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

// Sends every byte over the socket; a child that has gone gives false, never SIGPIPE, even in a
// process that has not set SIGPIPE aside.
bool sendAll(int fd, const char* data, size_t count)
{
  while (count > 0) {
    const ssize_t written = ::send(fd, data, count, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// A message is its length in four bytes (host order: both ends are this program), then its bytes.
bool sendMessage(int fd, const std::string& message)
{
  const auto length = static_cast<std::uint32_t>(message.size());
  return message.size() <= maxMessageBytes && sendAll(fd, reinterpret_cast<const char*>(&length), sizeof length) &&
         sendAll(fd, message.data(), message.size());
}

std::optional<std::string> receiveMessage(int fd, std::optional<Clock::time_point> deadline = std::nullopt)
{
  std::uint32_t length = 0;
  if (!readExactly(fd, reinterpret_cast<char*>(&length), sizeof length, deadline) || length > maxMessageBytes)
    return std::nullopt;
  std::string message(length, '\0');
  if (!readExactly(fd, message.data(), length, deadline))
    return std::nullopt;
  return message;
}

// The child's life: a job, its reply, until the agent's end of the channel closes.
[[noreturn]] void serveJobs(const WorkerProcess::Serve& serve, int channel)
{
  detachFromAgent(channel);
  int status = 0;
  try {
    while (const std::optional<std::string> job = receiveMessage(channel)) {
      if (!sendMessage(channel, serve(*job)))
        break;
    }
  } catch (...) {
    status = 70;
  }
  ::_exit(status);
}

}  // namespace

WorkerProcess::WorkerProcess(Serve serve) : serve_(std::move(serve)) {}

WorkerProcess::~WorkerProcess()
{
  end();
}

bool WorkerProcess::start()
{
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return false;
  FileDescriptor agentEnd(ends[0]);
  FileDescriptor childEnd(ends[1]);
  const pid_t pid = ::fork();
  if (pid < 0)
    return false;
  if (pid == 0) {
    agentEnd.reset();
    serveJobs(serve_, childEnd.get());
  }
  pid_ = pid;
  channel_ = std::move(agentEnd);
  owner_ = ::getpid();
  return true;
}

void WorkerProcess::forgetInherited()
{
  if (pid_ < 0 || owner_ == ::getpid())
    return;
  // A copy of the process that owns the child, made by fork: the child serves the owner, with the
  // owner's rights and limits, and is the owner's to end.
  channel_.reset();
  pid_ = -1;
}

void WorkerProcess::end()
{
  forgetInherited();
  if (pid_ < 0)
    return;
  channel_.reset();
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

bool WorkerProcess::prepare()
{
  forgetInherited();
  return pid_ >= 0 || start();
}

std::optional<std::string> WorkerProcess::run(const std::string& job, std::chrono::milliseconds time)
{
  const auto deadline = Clock::now() + time;
  forgetInherited();
  if (pid_ < 0 && !start())
    return std::nullopt;
  std::optional<std::string> reply;
  if (sendMessage(channel_.get(), job))
    reply = receiveMessage(channel_.get(), deadline);
  if (!reply)
    end();
  return reply;
}

}  // namespace brevlan
