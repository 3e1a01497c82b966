#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// A client's request head as the proxy reads it. The proxy writes the head it forwards itself, so
// the media server can only ever read what this reading found; anything a more lenient reader
// could take another way (a blank before a colon, a folded line, a control byte) is refused.

struct RequestHead
{
  std::string method;
  std::string target;
  std::string version;
  std::vector<std::pair<std::string, std::string>> fields;  // in the client's order, names as sent
};

RequestHead parseRequestHead(const std::string& raw);
/// Reads a head that ends in its first empty line (CRLF CRLF). Throws BadRequestException (400)
/// unless: every line ends in CRLF, with no other CR or LF; the request line is a token method,
/// one blank, a target of visible bytes (ASCII 0x21-0x7E or any byte from 0x80), one blank and
/// "HTTP/1.0" or "HTTP/1.1"; every field line is a token name, a colon right after it, and a value
/// without control bytes other than tab (blanks and tabs around the value are dropped); no line
/// starts with a blank or tab (a folded line); at most maxHeadFields fields.

std::pair<std::string, std::string> parseFieldLine(const std::string& line);
/// One field line without its CRLF, checked as above: name and value. Throws BadRequestException.

constexpr std::size_t maxHeadFields = 100;

class RequestLineStart
/// Follows a head's first bytes as they arrive, so that bytes no request line can begin with (a
/// binary protocol, garbage) are refused at once instead of when the head's deadline passes.
{
public:
  void take(const char* data, std::size_t size);
  /// Checks the head's next bytes against the request line's rules above. Throws
  /// BadRequestException at the first byte that no request line parseRequestHead accepts could
  /// hold there; the bytes after the request line's CRLF are not looked at.

private:
  enum class Part { method, target, version, lineFeed, done };

  void takeByte(unsigned char c);
  void advance(Part part);

  Part _part = Part::method;
  std::size_t _partLength = 0;
};
