#pragma once
// The key=value text format of the media server's process file.

#include <wx/hashmap.h>
#include <wx/string.h>

namespace brevlan {

// Reads a UTF-8 file of "key=value" lines. Lines are trimmed; lines of two characters or fewer and
// lines starting with "[" or ";" are ignored; a line must split at "=" into exactly two non-empty
// pieces (runs of "=" count as one separator); the last line with a key wins.
class KeyValueFile {
public:
  explicit KeyValueFile(const wxString& path);

  // Parses text already in memory with the same rules.
  static KeyValueFile fromText(const wxString& text);

  // True when the file could be read and decoded.
  bool loaded() const { return isLoaded; }

  // Copies the value of `key` into `value`; false (target untouched) when the key is absent.
  bool getString(const wxString& key, wxString& value) const;

  // Converts the value of `key` as a whole decimal integer; false (target untouched) when the key is
  // absent or the value is not such a number within the 32-bit range.
  bool getLong(const wxString& key, long& value) const;

private:
  KeyValueFile() = default;
  void parse(const wxString& text);

  WX_DECLARE_STRING_HASH_MAP(wxString, Values);
  Values values;
  bool isLoaded = false;
};

}  // namespace brevlan
