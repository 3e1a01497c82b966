#include "RawHttpClient.h"

#include "UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace testsupport {

namespace {

// none covers the deadline passing, a poll failure and recv errors other than ECONNRESET.
enum class Arrival { bytes, closed, reset, none };

// Waits until the deadline for the peer's next bytes and appends them to into; how the wait ended
// when none came.
Arrival receiveSome(int fd, Deadline deadline, std::string& into)
{
  // Loops only when recv is interrupted; any other outcome returns after one read.
  for (;;) {
    pollfd readable = {fd, POLLIN, 0};
    if (::poll(&readable, 1, millisecondsLeft(deadline)) <= 0)
      return Arrival::none;
    char block[8192];
    const ssize_t n = ::recv(fd, block, sizeof block, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n == 0)
      return Arrival::closed;
    if (n < 0)
      return errno == ECONNRESET ? Arrival::reset : Arrival::none;
    into.append(block, static_cast<std::size_t>(n));
    return Arrival::bytes;
  }
}

std::string readAnswer(int socket, Deadline deadline, std::size_t readLimit)
{
  std::string answer;
  // The limit is checked only between reads and a whole block is appended, so it can be overshot:
  // with readLimit 100 and one 500-byte recv, all 500 bytes are returned.
  while (answer.size() < readLimit && receiveSome(socket, deadline, answer) == Arrival::bytes) {
  }
  return answer;
}

}  // namespace

UniqueFd connectLoopback(std::uint16_t port)
{
  // SOCK_CLOEXEC keeps the socket out of programs the test starts afterwards.
  UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // A failed socket call also lands here, and errno's text goes into the message.
  if (!socket.valid() || ::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("connect to 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno));
  return socket;
}

bool sendAll(int fd, const std::string& bytes, Deadline deadline)
{
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    pollfd writable = {fd, POLLOUT, 0};
    if (::poll(&writable, 1, millisecondsLeft(deadline)) <= 0)
      return false;
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string rawExchange(std::uint16_t port, const std::string& request, Deadline deadline, std::size_t readLimit)
{
  const UniqueFd socket = connectLoopback(port);
  sendAll(socket.get(), request, deadline);
  return readAnswer(socket.get(), deadline, readLimit);
}

std::string rawExchangeHalfClosed(std::uint16_t port, const std::string& request, Deadline deadline)
{
  const UniqueFd socket = connectLoopback(port);
  sendAll(socket.get(), request, deadline);
  ::shutdown(socket.get(), SHUT_WR);
  return readAnswer(socket.get(), deadline, std::string::npos);
}

ReceivedUntilEnd receiveUntilEnd(int fd, Deadline deadline)
{
  ReceivedUntilEnd received;
  // Overwritten by the first read; a result that ends in none leaves end at deadline.
  Arrival arrival = Arrival::bytes;
  while ((arrival = receiveSome(fd, deadline, received.bytes)) == Arrival::bytes) {
  }
  if (arrival == Arrival::closed)
    received.end = ReceivedUntilEnd::End::closed;
  if (arrival == Arrival::reset)
    received.end = ReceivedUntilEnd::End::reset;
  return received;
}

std::optional<std::string> receiveUntilFound(int fd, const std::string& text, Deadline deadline)
{
  std::string received;
  // The search runs over everything received so far, so the text may span two reads; the result
  // can also hold bytes after it.
  while (received.find(text) == std::string::npos) {
    if (receiveSome(fd, deadline, received) != Arrival::bytes)
      return std::nullopt;
  }
  return received;
}

std::optional<HttpMessage> rawHttpRequest(std::uint16_t port, const std::string& request, Deadline deadline)
{
  return parseHttpMessage(rawExchange(port, request, deadline));
}

}  // namespace testsupport
