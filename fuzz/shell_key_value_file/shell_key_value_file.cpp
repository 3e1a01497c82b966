// The media server's process file, any text: every key a line names reads back consistently; a
// value is one piece (no "=" in it, not empty) and a number is read only when the whole value is a
// decimal integer within 32 bits.
#include "server/KeyValueFile.h"

#include "FuzzCheck.h"

#include <wx/tokenzr.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

std::string utf8(const wxString& text)
{
  const wxScopedCharBuffer bytes = text.utf8_str();
  return std::string(bytes.data(), bytes.length());
}

void checkKey(const brevlan::KeyValueFile& file, const wxString& key)
{
  wxString value;
  const bool found = file.getString(key, value);
  FUZZ_CHECK(!found || (!value.empty() && !value.Contains("=")), "value \"%s\"", utf8(value).c_str());

  long number = 0;
  if (!file.getLong(key, number))
    return;
  FUZZ_CHECK(found, "a number for a key without a value");
  const std::string text = utf8(value);
  errno = 0;
  char* end = nullptr;
  const long long expected = std::strtoll(text.c_str(), &end, 10);
  FUZZ_CHECK(errno == 0 && *end == '\0' && expected == number && expected >= INT_MIN && expected <= INT_MAX,
             "\"%s\" read as %ld", text.c_str(), number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
  const brevlan::KeyValueFile file = brevlan::KeyValueFile::fromText(text);
  checkKey(file, "httpPort");
  wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
  while (lines.HasMoreTokens()) {
    wxString key = lines.GetNextToken().BeforeFirst('=');
    checkKey(file, key.Trim(true).Trim(false));
  }
  return 0;
}
