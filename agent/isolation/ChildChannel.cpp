/*
 * Frames messages on the agent-child stream socket. sendMessage writes a four-byte length, with
 * any descriptors attached to those length bytes, then the body. receiveMessage reads the length,
 * collecting descriptors only there, then the body in pieces. Every read goes through readSome,
 * which waits in awaitReadable until the deadline and retries interrupted reads; writes use
 * MSG_NOSIGNAL, so a vanished peer gives false rather than SIGPIPE.
 */
#include "isolation/ChildChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brevlan {
namespace {

// Waits until the descriptor can be read, or the deadline passes: false then.
bool awaitReadable(int fd, std::optional<ChildClock::time_point> deadline)
{
  // Without a deadline the caller's read simply blocks until data, the end of the stream or an
  // error.
  if (!deadline)
    return true;
  for (;;) {
    // The time left is recomputed after each interruption: with 250 ms left, poll waits 250 ms;
    // under one millisecond rounds down to 0 and counts as passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - ChildClock::now());
    if (left.count() <= 0)
      return false;
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    if (ready > 0)
      return true;
    // An interrupted poll loops to wait for what remains; any other error ends the wait.
    if (ready < 0 && errno != EINTR)
      return false;
  }
}

// Room for the descriptors one message may carry.
union FileControl {
  // The cmsghdr member gives the byte buffer the alignment the control-message macros expect.
  char bytes[CMSG_SPACE(sizeof(int) * maxMessageDescriptors)];
  cmsghdr aligned;
};

// Takes the descriptors a read brought, in order.
void keepFiles(msghdr& message, std::vector<FileDescriptor>& files)
{
  for (cmsghdr* control = CMSG_FIRSTHDR(&message); control != nullptr; control = CMSG_NXTHDR(&message, control)) {
    if (control->cmsg_level != SOL_SOCKET || control->cmsg_type != SCM_RIGHTS)
      continue;
    // The payload is what follows the header: two descriptors give CMSG_LEN(8) - CMSG_LEN(0) = 8
    // bytes, so count is 2.
    const size_t count = (control->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    const auto* const data = CMSG_DATA(control);
    for (size_t i = 0; i < count; ++i) {
      int received = -1;
      std::memcpy(&received, data + i * sizeof(int), sizeof received);
      files.emplace_back(received);
    }
  }
}

// One read of the stream; the descriptors that come with the bytes go to `files`. A plain read
// makes the system close any that come.
ssize_t readOnce(int fd, char* into, size_t count, std::vector<FileDescriptor>* files)
{
  if (files == nullptr)
    return ::read(fd, into, count);
  iovec bytes{into, count};
  FileControl control{};
  msghdr message{};
  message.msg_iov = &bytes;
  message.msg_iovlen = 1;
  message.msg_control = control.bytes;
  message.msg_controllen = sizeof control.bytes;
  // MSG_CMSG_CLOEXEC sets close-on-exec on each received descriptor as it arrives, so a program
  // started afterwards does not inherit it.
  const ssize_t got = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
  if (got >= 0)
    keepFiles(message, *files);
  return got;
}

// One read once the descriptor is readable: the bytes read, 0 at the end of the stream, -1 on an
// error or at the deadline.
ssize_t readSome(int fd, char* into, size_t count, std::optional<ChildClock::time_point> deadline,
                 std::vector<FileDescriptor>* files = nullptr)
{
  for (;;) {
    if (!awaitReadable(fd, deadline))
      return -1;
    const ssize_t got = readOnce(fd, into, count, files);
    // A read interrupted by a signal, or one that found nothing ready after all, waits and tries
    // again; other errors and the end of the stream return at once.
    if (got >= 0 || (errno != EINTR && errno != EAGAIN))
      return got;
  }
}

bool readExactly(int fd, char* into, size_t count, std::optional<ChildClock::time_point> deadline,
                 std::vector<FileDescriptor>* files = nullptr)
{
  while (count > 0) {
    const ssize_t got = readSome(fd, into, count, deadline, files);
    if (got <= 0)
      return false;
    into += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

// Sends the first bytes with the files attached, so that they arrive with the message's start.
bool sendWithFiles(int fd, const char* data, size_t count, const std::vector<int>& files)
{
  // Refused outright, because FileControl has room for no more.
  if (files.size() > maxMessageDescriptors)
    return false;
  iovec bytes{const_cast<char*>(data), count};
  FileControl control{};
  msghdr message{};
  message.msg_iov = &bytes;
  message.msg_iovlen = 1;
  message.msg_control = control.bytes;
  message.msg_controllen = CMSG_SPACE(sizeof(int) * files.size());
  cmsghdr* const header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int) * files.size());
  std::memcpy(CMSG_DATA(header), files.data(), sizeof(int) * files.size());
  for (;;) {
    const ssize_t written = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR)
      continue;
    // The attached length bytes must all go in this one call; a short write gives false.
    return written == static_cast<ssize_t>(count);
  }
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

bool sendMessage(int fd, const std::string& message, const std::vector<int>& files)
{
  const auto length = static_cast<std::uint32_t>(message.size());
  const char* const lengthBytes = reinterpret_cast<const char*>(&length);
  if (message.size() > maxMessageBytes)
    return false;
  const bool lengthSent =
      files.empty() ? sendAll(fd, lengthBytes, sizeof length) : sendWithFiles(fd, lengthBytes, sizeof length, files);
  return lengthSent && sendAll(fd, message.data(), message.size());
}

bool sendByte(int fd, char byte)
{
  return sendAll(fd, &byte, 1);
}

std::optional<std::string> receiveMessage(int fd, std::optional<ChildClock::time_point> deadline,
                                          std::uint32_t maxBytes, std::vector<FileDescriptor>* files)
{
  std::uint32_t length = 0;
  // Only this read is given `files`; the body is read plainly, so descriptors that come with body
  // bytes are closed by the system.
  if (!readExactly(fd, reinterpret_cast<char*>(&length), sizeof length, deadline, files) ||
      length > std::min(maxBytes, maxMessageBytes))
    return std::nullopt;
  constexpr size_t piece = size_t(1) << 20;
  std::string message;
  while (message.size() < length) {
    const size_t before = message.size();
    // A declared length of 3 MiB + 1 grows the string by 1 MiB three times, then by 1 byte, so a
    // peer that declares much and sends little costs at most one piece beyond what it sent.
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
    // Bytes past `keep` are read but not stored: with keep 10 and 8 stored, a read of 4096 appends
    // 2, and later reads append nothing.
    into.append(buffer, std::min(static_cast<size_t>(got), keep - std::min(keep, into.size())));
  }
}

}  // namespace brevlan
