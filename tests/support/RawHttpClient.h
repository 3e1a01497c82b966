#pragma once
// A client that sends exact bytes to a port on 127.0.0.1 and returns exact bytes, for tests that
// must see the wire: every header in order, duplicates, framing, and what a server sends before it
// closes.

#include "Deadline.h"
#include "HttpText.h"
#include "UniqueFd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

// A connected TCP socket to 127.0.0.1:port; throws when it cannot connect.
UniqueFd connectLoopback(std::uint16_t port);

// Sends every byte to the socket by the deadline; false when the peer closed or the deadline passed
// first. A peer that is gone never raises SIGPIPE.
bool sendAll(int fd, const std::string& bytes, Deadline deadline = deadlineIn(std::chrono::seconds(10)));

// Connects, sends request, and reads until the server closes the connection, the deadline passes,
// or at least readLimit bytes came (then the client closes its end). Throws std::runtime_error
// when it cannot connect.
std::string rawExchange(std::uint16_t port, const std::string& request, Deadline deadline,
                        std::size_t readLimit = std::string::npos);

// rawExchange, but the client ends its sending side once the request is sent, as a client whose
// input has ended does: the server reads the end of the request's bytes.
std::string rawExchangeHalfClosed(std::uint16_t port, const std::string& request, Deadline deadline);

// What a client read until its connection ended, and how it ended.
struct ReceivedUntilEnd {
  enum class End { closed, reset, deadline };
  std::string bytes;
  End end = End::deadline;
};

// Reads from the socket until the peer closes or resets the connection, or the deadline passes.
ReceivedUntilEnd receiveUntilEnd(int fd, Deadline deadline);

// Reads from the socket until what came holds text; what came, or nothing when the connection ended
// or the deadline passed first.
std::optional<std::string> receiveUntilFound(int fd, const std::string& text, Deadline deadline);

// rawExchange, then the answer parsed; nothing when no complete head came back.
std::optional<HttpMessage> rawHttpRequest(std::uint16_t port, const std::string& request, Deadline deadline);

}  // namespace testsupport
