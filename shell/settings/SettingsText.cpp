#include "settings/SettingsText.h"

#include <glib.h>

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

// Well-formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF) without a NUL, which
// GLib refuses in a text of given length: text the store reads and writes back byte for byte.
bool isStoreText(const std::string& line)
{
  return g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr);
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
