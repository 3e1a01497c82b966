#include "settings/SettingsText.h"

namespace {

const char byteOrderMark[] = "\xEF\xBB\xBF";

std::size_t longestRun(const std::string& bytes, char c)
{
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char b : bytes) {
    run = b == c ? run + 1 : 0;
    if (run > longest)
      longest = run;
  }
  return longest;
}

// The lines as the store splits a text: at LF, CR LF or CR; what follows the last end is a line
// when it is not empty.
std::vector<std::string> linesOf(const std::string& bytes, std::size_t from)
{
  std::vector<std::string> lines;
  std::size_t start = from;
  for (std::size_t at = from; at < bytes.size(); ++at) {
    if (bytes[at] != '\n' && bytes[at] != '\r')
      continue;
    lines.push_back(bytes.substr(start, at - start));
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
      ++at;
    start = at + 1;
  }
  if (start < bytes.size())
    lines.push_back(bytes.substr(start));
  return lines;
}

// The length of the UTF-8 sequence that `lead` starts, the bits it gives and the least code point
// that needs that many bytes; 0 for a byte no sequence starts with.
std::size_t sequenceLength(unsigned char lead, unsigned long& bits, unsigned long& least)
{
  if (lead < 0x80) {
    bits = lead;
    least = 0;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    bits = lead & 0x1Fu;
    least = 0x80;
    return 2;
  }
  if ((lead & 0xF0u) == 0xE0u) {
    bits = lead & 0x0Fu;
    least = 0x800;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    bits = lead & 0x07u;
    least = 0x10000;
    return 4;
  }
  return 0;
}

// Well-formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF) without a NUL: text the
// store reads and writes back byte for byte.
bool isStoreText(const std::string& line)
{
  for (std::size_t at = 0; at < line.size();) {
    unsigned long codePoint = 0;
    unsigned long least = 0;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(line[at]), codePoint, least);
    if (length == 0 || line.size() - at < length)
      return false;
    for (std::size_t next = 1; next < length; ++next) {
      const unsigned char c = static_cast<unsigned char>(line[at + next]);
      if ((c & 0xC0u) != 0x80u)
        return false;
      codePoint = (codePoint << 6) | (c & 0x3Fu);
    }
    if (codePoint == 0 || codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
      return false;
    at += length;
  }
  return true;
}

// Whether the store would read the line as a group header: "[" after blanks, then "]" that no
// backslash escapes (up to a NUL, where the store's reading of a line stops).
bool isGroupHeader(const std::string& line)
{
  const std::string text = line.substr(0, line.find('\0'));
  const std::size_t open = text.find_first_not_of(" \t\v\f");
  if (open == std::string::npos || text[open] != '[')
    return false;
  for (std::size_t at = open + 1; at < text.size(); ++at) {
    if (text[at] == ']')
      return true;
    if (text[at] == '\\')
      ++at;
  }
  return false;
}

}  // namespace

SettingsText::SettingsText(const std::string& fileBytes) : marker(longestRun(fileBytes, '\x01') + 1, '\x01')
{
  std::size_t start = 0;
  while (fileBytes.compare(start, 3, byteOrderMark) == 0)
    start += 3;
  for (const std::string& line : linesOf(fileBytes, start))
    addLine(line);
}

void SettingsText::addLine(const std::string& line)
{
  ++lineCount;
  if (isStoreText(line)) {
    text += line + "\n";
    return;
  }
  held.push_back(lineCount);
  // A header stands in as a group of its own, so that the lines under it stay apart from the
  // group above, as they were in the file; any other line as a comment.
  const std::string number = std::to_string(lineCount);
  const std::string standIn = isGroupHeader(line) ? "[" + marker + number + "]" : ";" + marker + number;
  standIns.emplace(standIn, line);
  text += standIn + "\n";
}

std::string SettingsText::fileBytes(const std::string& storeOutput) const
{
  std::string bytes;
  for (const std::string& line : linesOf(storeOutput, 0)) {
    const auto standIn = standIns.find(line);
    bytes += (standIn == standIns.end() ? line : standIn->second) + "\n";
  }
  return bytes;
}
