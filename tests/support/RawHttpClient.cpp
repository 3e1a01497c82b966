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

UniqueFd connectLoopback(std::uint16_t port)
{
  UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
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

namespace {

std::string readAnswer(int socket, Deadline deadline, std::size_t readLimit)
{
  std::string answer;
  while (answer.size() < readLimit) {
    pollfd readable = {socket, POLLIN, 0};
    if (::poll(&readable, 1, millisecondsLeft(deadline)) <= 0)
      return answer;
    char block[8192];
    const ssize_t n = ::recv(socket, block, sizeof block, 0);
    if (n <= 0)
      return answer;
    answer.append(block, static_cast<std::size_t>(n));
  }
  return answer;
}

}  // namespace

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
  for (;;) {
    pollfd readable = {fd, POLLIN, 0};
    if (::poll(&readable, 1, millisecondsLeft(deadline)) <= 0)
      return received;
    char block[8192];
    const ssize_t n = ::recv(fd, block, sizeof block, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n == 0) {
      received.end = ReceivedUntilEnd::End::closed;
      return received;
    }
    if (n < 0) {
      received.end = errno == ECONNRESET ? ReceivedUntilEnd::End::reset : ReceivedUntilEnd::End::deadline;
      return received;
    }
    received.bytes.append(block, static_cast<std::size_t>(n));
  }
}

std::optional<std::string> receiveUntilFound(int fd, const std::string& text, Deadline deadline)
{
  std::string received;
  while (received.find(text) == std::string::npos) {
    pollfd readable = {fd, POLLIN, 0};
    if (::poll(&readable, 1, millisecondsLeft(deadline)) <= 0)
      return std::nullopt;
    char block[8192];
    const ssize_t n = ::recv(fd, block, sizeof block, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return std::nullopt;
    received.append(block, static_cast<std::size_t>(n));
  }
  return received;
}

std::optional<HttpMessage> rawHttpRequest(std::uint16_t port, const std::string& request, Deadline deadline)
{
  return parseHttpMessage(rawExchange(port, request, deadline));
}

}  // namespace testsupport
