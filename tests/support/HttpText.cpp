/*
 * Parses raw HTTP text for the test servers. A message is split at its first blank line into head
 * and body, headers are kept in the order sent, and name lookups ignore case. One routine walks
 * chunked bodies, either only measuring the framing or also decoding it.
 */
#include "HttpText.h"

#include <cctype>
#include <cstdlib>

namespace testsupport {

bool equalsIgnoreCase(const std::string& a, const std::string& b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Bytes go through unsigned char because tolower of a negative char is undefined.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::optional<std::string> HttpMessage::header(const std::string& name) const
{
  for (const auto& [key, value] : headers) {
    if (equalsIgnoreCase(key, name))
      return value;
  }
  return std::nullopt;
}

int HttpMessage::count(const std::string& name) const
{
  int n = 0;
  for (const auto& header : headers)
    n += equalsIgnoreCase(header.first, name) ? 1 : 0;
  return n;
}

std::vector<std::string> HttpMessage::names() const
{
  std::vector<std::string> result;
  for (const auto& header : headers)
    result.push_back(header.first);
  return result;
}

std::optional<HttpMessage> parseHttpMessage(const std::string& raw)
{
  const auto headEnd = raw.find("\r\n\r\n");
  if (headEnd == std::string::npos)
    return std::nullopt;
  HttpMessage message;
  message.raw = raw;
  message.body = raw.substr(headEnd + 4);
  // The head ends at headEnd, so a line break is found at or before it and pos never becomes npos
  // here.
  std::size_t pos = raw.find("\r\n");
  message.startLine = raw.substr(0, pos);
  pos += 2;
  while (pos < headEnd) {
    const auto lineEnd = raw.find("\r\n", pos);
    const std::string line = raw.substr(pos, lineEnd - pos);
    pos = lineEnd + 2;
    const auto colon = line.find(':');
    // A line without a colon becomes a header named by the whole line, with an empty value. Only
    // leading blanks are removed from a value, so trailing ones stay.
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    message.headers.emplace_back(line.substr(0, colon), value);
  }
  return message;
}

std::vector<std::string> splitStartLine(const std::string& startLine)
{
  // "GET /a?b HTTP/1.1" gives three parts, a line with one space gives two, and one with none is
  // returned whole; everything after the second space is the third part.
  const auto first = startLine.find(' ');
  const auto second = startLine.find(' ', first + 1);
  if (first == std::string::npos)
    return {startLine};
  if (second == std::string::npos)
    return {startLine.substr(0, first), startLine.substr(first + 1)};
  return {startLine.substr(0, first), startLine.substr(first + 1, second - first - 1), startLine.substr(second + 1)};
}

namespace {

// Walks the chunks; appends their data to decoded when given. Returns the framing's length.
std::optional<std::size_t> walkChunks(const std::string& framed, std::string* decoded)
{
  std::size_t pos = 0;
  for (;;) {
    const auto lineEnd = framed.find("\r\n", pos);
    if (lineEnd == std::string::npos)
      return std::nullopt;
    char* end = nullptr;
    const std::string sizeText = framed.substr(pos, lineEnd - pos);
    // Hex, read up to the first character that is not a hex digit, so "1a;x=y" reads 26; a line
    // starting with no hex digit fails.
    const unsigned long size = std::strtoul(sizeText.c_str(), &end, 16);
    if (end == sizeText.c_str())
      return std::nullopt;
    pos = lineEnd + 2;
    if (size == 0) {
      // Trailers, if any, end with an empty line.
      const auto trailerEnd = framed.find("\r\n", pos);
      if (trailerEnd == std::string::npos)
        return std::nullopt;
      // The length returned covers the framing through its last empty line: 3, CRLF, abc, CRLF, 0,
      // CRLF, CRLF gives 13.
      if (trailerEnd == pos)
        return pos + 2;
      const auto end2 = framed.find("\r\n\r\n", pos);
      return end2 == std::string::npos ? std::nullopt : std::optional<std::size_t>(end2 + 4);
    }
    // Data and its CRLF not all there yet gives nullopt, which keeps requestComplete reading.
    if (framed.size() < pos + size + 2)
      return std::nullopt;
    if (decoded)
      decoded->append(framed, pos, size);
    pos += size + 2;
  }
}

}  // namespace

std::optional<std::string> decodeChunked(const std::string& framed)
{
  std::string decoded;
  if (!walkChunks(framed, &decoded))
    return std::nullopt;
  return decoded;
}

std::optional<std::size_t> chunkedLength(const std::string& framed)
{
  return walkChunks(framed, nullptr);
}

}  // namespace testsupport
