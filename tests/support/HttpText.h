#pragma once
// Parsing of raw HTTP messages as the tests see them on the wire: the head's lines and headers in
// their order, and the body with chunked framing removed when asked.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpMessage {
  std::string startLine;  // "GET /x HTTP/1.1" or "HTTP/1.1 200 OK"
  HeaderList headers;     // in wire order, names as sent
  std::string body;       // the bytes after the head, as sent
  std::string raw;        // the whole message

  std::optional<std::string> header(const std::string& name) const;
  /// The first value of the header, compared without regard to case.

  int count(const std::string& name) const;
  /// How many times the header occurs.

  std::vector<std::string> names() const;
  /// The header names in wire order.
};

// Splits raw bytes into start line, headers and body; nothing when the head is incomplete.
std::optional<HttpMessage> parseHttpMessage(const std::string& raw);

// The start line's three parts: method, target, version or version, status, reason.
std::vector<std::string> splitStartLine(const std::string& startLine);

// Removes chunked framing; nothing when the framing is incomplete or broken.
std::optional<std::string> decodeChunked(const std::string& framed);

// Length of a complete chunked body at the start of framed (up to and including its last CRLF),
// or nothing while it is incomplete.
std::optional<std::size_t> chunkedLength(const std::string& framed);

bool equalsIgnoreCase(const std::string& a, const std::string& b);

}  // namespace testsupport
