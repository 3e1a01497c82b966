/*
 * Parses key=value text into a string map once, at construction, and the getters then only look
 * keys up. loaded tells a missing or undecodable file apart from one that simply lacks a key.
 */
#include "server/KeyValueFile.h"

#include "platform/Utf8File.h"

#include <wx/tokenzr.h>

#include <cstdint>
#include <vector>

namespace brevlan {

namespace {

std::vector<wxString> splitAtEquals(const wxString& line)
{
  std::vector<wxString> pieces;
  // wxTOKEN_STRTOK drops empty tokens, so "a==b" gives two pieces and "=b" gives only one, which
  // the caller skips.
  wxStringTokenizer tokens(line, "=", wxTOKEN_STRTOK);
  while (tokens.HasMoreTokens())
    pieces.push_back(tokens.GetNextToken());
  return pieces;
}

}  // namespace

KeyValueFile::KeyValueFile(const wxString& path)
{
  const std::optional<wxString> text = readUtf8File(path);
  // An unreadable file leaves isLoaded false and the map empty.
  if (text)
    parse(*text);
}

KeyValueFile KeyValueFile::fromText(const wxString& text)
{
  KeyValueFile file;
  file.parse(text);
  return file;
}

void KeyValueFile::parse(const wxString& text)
{
  // Lines shorter than three characters are ignored, so CR, LF and CR LF all simply separate lines.
  wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
  while (lines.HasMoreTokens()) {
    wxString line = lines.GetNextToken();
    line.Trim(true).Trim(false);
    // Even "a=b" has three characters, so no shorter line could hold both a key and a value.
    if (line.length() <= 2 || line[0] == '[' || line[0] == ';')
      continue;
    std::vector<wxString> pieces = splitAtEquals(line);
    if (pieces.size() != 2)
      continue;
    pieces[0].Trim(true).Trim(false);
    pieces[1].Trim(true).Trim(false);
    if (pieces[0].empty() || pieces[1].empty())
      continue;
    // A later line with the same key overwrites the earlier value.
    values[pieces[0]] = pieces[1];
  }
  isLoaded = true;
}

bool KeyValueFile::getString(const wxString& key, wxString& value) const
{
  const Values::const_iterator found = values.find(key);
  if (found == values.end())
    return false;
  value = found->second;
  return true;
}

bool KeyValueFile::getLong(const wxString& key, long& value) const
{
  const Values::const_iterator found = values.find(key);
  if (found == values.end())
    return false;
  // With a 64-bit long, "3000000000" converts but is refused below as greater than INT32_MAX.
  long number = 0;
  // The format's numbers are 32-bit, whatever the width of long is here.
  if (!found->second.ToCLong(&number, 10) || number < INT32_MIN || number > INT32_MAX)
    return false;
  value = number;
  return true;
}

}  // namespace brevlan
