/*
 * Reads a whole file as bytes, drops a leading UTF-8 byte-order mark and decodes the rest. An
 * empty file gives empty text.
 */
#include "platform/Utf8File.h"

#include <fstream>
#include <iterator>
#include <string>

std::optional<wxString> readUtf8File(const wxString& path)
{
  std::ifstream file(std::string(path.utf8_str()), std::ios::binary);
  if (!file)
    return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad())
    return std::nullopt;
  const std::string byteOrderMark = "\xEF\xBB\xBF";
  if (bytes.compare(0, byteOrderMark.size(), byteOrderMark) == 0)
    bytes.erase(0, byteOrderMark.size());
  const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
  // FromUTF8 gives empty text for invalid UTF-8, so empty output from non-empty bytes means the
  // decoding failed.
  if (text.empty() && !bytes.empty())
    return std::nullopt;
  return text;
}
