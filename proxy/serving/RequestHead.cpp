/*
 * Parses and checks a request head strictly, refusing with BadRequestException anything that a
 * more lenient reader could take differently. parseRequestHead splits the raw head into CRLF
 * lines, reads the request line into method, target and version, then reads each field line into a
 * name and a trimmed value, with at most maxHeadFields fields. RequestLineStart applies the same
 * request-line rules one byte at a time as pieces arrive, tracking the part it is in and how many
 * bytes of that part it has seen, so a bad start can be refused from a partial head.
 */
#include "serving/RequestHead.h"

#include "serving/BadRequestException.h"

#include <algorithm>
#include <cstring>

namespace {

const std::string lineEnd = "\r\n";
// What every accepted version starts with; its last digit is 0 or 1.
const std::string versionStart = "HTTP/1.";

// The characters of a token (a method, a field name): letters, digits and !#$%&'*+-.^_`|~.
bool isTokenChar(unsigned char c)
{
  // The zero check keeps strchr from matching the string's own terminator, which it would find for
  // a byte of 0.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool isToken(const std::string& text)
{
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return isTokenChar(c); });
}

bool isControl(unsigned char c)
{
  return c < 0x20 || c == 0x7f;
}

// A target is visible bytes only: no blank, no control byte; bytes from 0x80 are left to the media
// server, which sees them as sent.
bool isTarget(const std::string& text)
{
  // An empty target fails here as well, so "GET  HTTP/1.1" with two spaces is refused by this
  // check.
  return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || isControl(byte);
  });
}

bool isFieldValue(const std::string& text)
{
  // A tab is the only control byte allowed in a value; an empty value is accepted.
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte != '\t' && isControl(byte);
  });
}

std::string trimBlanks(const std::string& text)
{
  const std::string::size_type first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  // Only spaces and tabs at either end are removed: " a b " becomes "a b".
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

[[noreturn]] void refuse(const std::string& why)
{
  throw BadRequestException(why);
}

// The lines of the head without their CRLF, the closing empty line left out.
std::vector<std::string> headLines(const std::string& raw)
{
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (;;)
  {
    const std::string::size_type end = raw.find(lineEnd, start);
    // A head that never reaches its closing CRLF CRLF is refused.
    if (end == std::string::npos) refuse("the head does not end in an empty line");
    std::string line = raw.substr(start, end - start);
    start = end + lineEnd.size();
    // A bare CR or LF inside a line, as in "Host: a\nX: b", is refused rather than read as a line
    // break.
    if (line.find_first_of("\r\n") != std::string::npos) refuse("a line ends without CRLF");
    if (line.empty()) break;
    lines.push_back(std::move(line));
  }
  // Anything after the empty line would belong to the body, so the head passed in must stop
  // exactly there.
  if (start != raw.size()) refuse("bytes after the head's empty line");
  if (lines.empty()) refuse("no request line");
  return lines;
}

void readRequestLine(const std::string& line, RequestHead& head)
{
  const std::string::size_type first = line.find(' ');
  // A line with one space leaves second at npos and is refused; a third space lands in the
  // version, so "GET / HTTP/1.1 x" fails the version check.
  const std::string::size_type second = first == std::string::npos ? first : line.find(' ', first + 1);
  if (second == std::string::npos) refuse("the request line is not three parts");
  head.method = line.substr(0, first);
  head.target = line.substr(first + 1, second - first - 1);
  head.version = line.substr(second + 1);
  if (!isToken(head.method)) refuse("the method is not a token");
  if (!isTarget(head.target)) refuse("the target holds a blank or a control byte");
  if (head.version != versionStart + "1" && head.version != versionStart + "0")
    refuse("the version is not HTTP/1.0 or HTTP/1.1");
}

// Whether c can stand at position in "HTTP/1.0" or "HTTP/1.1".
bool fitsVersion(unsigned char c, std::size_t position)
{
  if (position < versionStart.size()) return c == static_cast<unsigned char>(versionStart[position]);
  return c == '0' || c == '1';
}

}  // namespace

std::pair<std::string, std::string> parseFieldLine(const std::string& line)
{
  // A line starting with a blank would continue the previous field by obsolete folding; it is
  // refused rather than joined.
  if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) refuse("a folded field line");
  const std::string::size_type colon = line.find(':');
  if (colon == std::string::npos) refuse("a field line without a colon");
  std::string name = line.substr(0, colon);
  if (!isToken(name)) refuse("a field name that is not a token");
  std::string value = line.substr(colon + 1);
  if (!isFieldValue(value)) refuse("a control byte in a field value");
  // The name is kept as sent, case included; a blank before the colon, as in "Host :", fails the
  // token check above.
  return {std::move(name), trimBlanks(value)};
}

RequestHead parseRequestHead(const std::string& raw)
{
  const std::vector<std::string> lines = headLines(raw);
  // lines always holds at least the request line, so the subtraction cannot wrap.
  if (lines.size() - 1 > maxHeadFields) refuse("too many fields");
  RequestHead head;
  readRequestLine(lines.front(), head);
  for (auto line = lines.begin() + 1; line != lines.end(); ++line)
    head.fields.push_back(parseFieldLine(*line));
  return head;
}

void RequestLineStart::take(const char* data, std::size_t size)
{
  // Bytes after the line feed are ignored once the part is done; take can be called again with
  // each further piece.
  for (std::size_t i = 0; i < size && _part != Part::done; ++i)
    takeByte(static_cast<unsigned char>(data[i]));
}

void RequestLineStart::takeByte(unsigned char c)
{
  switch (_part)
  {
    case Part::method:
      // A space ends the method only after at least one byte; a leading space fails the token
      // check, and a second space in a row fails the target's blank check.
      if (c == ' ' && _partLength > 0) return advance(Part::target);
      if (!isTokenChar(c)) refuse("the method is not a token");
      break;
    case Part::target:
      if (c == ' ' && _partLength > 0) return advance(Part::version);
      if (c == ' ' || isControl(c)) refuse("the target holds a blank or a control byte");
      break;
    case Part::version:
      // After the eight bytes of "HTTP/1.0" or "HTTP/1.1" the next byte must be CR.
      if (_partLength == versionStart.size() + 1)
      {
        if (c != '\r') refuse("a line ends without CRLF");
        return advance(Part::lineFeed);
      }
      // Positions 0 to 6 must match "HTTP/1." exactly, and position 7 must be 0 or 1.
      if (!fitsVersion(c, _partLength)) refuse("the version is not HTTP/1.0 or HTTP/1.1");
      break;
    case Part::lineFeed:
      if (c != '\n') refuse("a line ends without CRLF");
      return advance(Part::done);
    case Part::done: return;
  }
  // Only bytes that stay in the current part are counted; advance resets the count, so separators
  // and the CR are not counted.
  ++_partLength;
}

void RequestLineStart::advance(Part part)
{
  _part = part;
  _partLength = 0;
}
