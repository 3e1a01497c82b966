#include "isolation/ChildChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace brevlan {
namespace {

// Waits until the descriptor can be read, or the deadline passes: false then.
bool awaitReadable(int fd, std::optional<ChildClock::time_point> deadline)
{
  if (!deadline)
    return true;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - ChildClock::now());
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

// One read once the descriptor is readable: the bytes read, 0 at the end of the stream, -1 on an
// error or at the deadline.
ssize_t readSome(int fd, char* into, size_t count, std::optional<ChildClock::time_point> deadline)
{
  for (;;) {
    if (!awaitReadable(fd, deadline))
      return -1;
    const ssize_t got = ::read(fd, into, count);
    if (got >= 0 || (errno != EINTR && errno != EAGAIN))
      return got;
  }
}

bool readExactly(int fd, char* into, size_t count, std::optional<ChildClock::time_point> deadline)
{
  while (count > 0) {
    const ssize_t got = readSome(fd, into, count, deadline);
    if (got <= 0)
      return false;
    into += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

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

}  // namespace

bool sendMessage(int fd, const std::string& message)
{
  const auto length = static_cast<std::uint32_t>(message.size());
  return message.size() <= maxMessageBytes && sendAll(fd, reinterpret_cast<const char*>(&length), sizeof length) &&
         sendAll(fd, message.data(), message.size());
}

bool sendByte(int fd, char byte)
{
  return sendAll(fd, &byte, 1);
}

std::optional<std::string> receiveMessage(int fd, std::optional<ChildClock::time_point> deadline)
{
  std::uint32_t length = 0;
  if (!readExactly(fd, reinterpret_cast<char*>(&length), sizeof length, deadline) || length > maxMessageBytes)
    return std::nullopt;
  constexpr size_t piece = size_t(1) << 20;
  std::string message;
  while (message.size() < length) {
    const size_t before = message.size();
    message.resize(before + std::min<size_t>(piece, length - before));
    if (!readExactly(fd, message.data() + before, message.size() - before, deadline))
      return std::nullopt;
  }
  return message;
}

std::optional<char> receiveByte(int fd, ChildClock::time_point deadline)
{
  char byte = 0;
  if (!readExactly(fd, &byte, 1, deadline))
    return std::nullopt;
  return byte;
}

bool receiveUntilEnd(int fd, ChildClock::time_point deadline, size_t keep, std::string& into)
{
  char buffer[4096];
  for (;;) {
    const ssize_t got = readSome(fd, buffer, sizeof buffer, deadline);
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    into.append(buffer, std::min(static_cast<size_t>(got), keep - std::min(keep, into.size())));
  }
}

}  // namespace brevlan
