#pragma once

#include "serving/RequestHead.h"

#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// What a client sends on its connection: first the request head, which must come whole within a
// deadline of its own, then the body, which must send a byte at least once per body deadline (see
// ClientDeadlines.h).

class ClientInput
/// Reads a client connection through one buffer: first the request head, then the body's bytes.
{
public:
  static constexpr std::size_t maxHeadSize = 65536;

  ClientInput(Poco::Net::StreamSocket& socket, std::chrono::milliseconds bodyDeadline);

  std::optional<std::string> readHead(std::chrono::steady_clock::time_point deadline);
  /// The request head up to and including its first empty line (a line feed followed by a line
  /// feed, or by CRLF); the bytes after it stay buffered for the body. Nothing when the client
  /// closes the connection or the deadline passes first. Throws BadRequestException when the
  /// bytes so far cannot begin a request line or maxHeadSize bytes hold no empty line, and the
  /// socket's errors (a reset).

  bool fill();
  /// Makes sure bytes are buffered, reading the socket (waiting at most the body deadline) when
  /// none are; false at the end of the client's input. Throws Poco::TimeoutException and the
  /// socket's errors.

  const char* data() const;
  std::size_t size() const;
  /// The bytes buffered and not yet consumed.

  void consume(std::size_t count);
  /// Drops the first count buffered bytes.

  void discardUntilEnd(std::chrono::milliseconds bound, std::size_t limit);
  /// Drops what is buffered, then reads and drops what the client still sends until it ends its
  /// side, bound has passed or limit bytes were dropped. Never throws.

private:
  std::size_t receive(Poco::Timespan timeout);

  Poco::Net::StreamSocket& _socket;
  const Poco::Timespan _bodyTimeout;
  Poco::Timespan _timeout;  // the socket's receive timeout as last set here; none set yet: zero
  // Left uninitialised: most requests fill a few hundred bytes of it.
  const std::unique_ptr<char[]> _buffer;
  std::size_t _begin = 0;
  std::size_t _end = 0;
  RequestLineStart _requestLine;
};
