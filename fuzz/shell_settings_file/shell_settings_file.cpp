// The settings file, any bytes: the store is given text it reads whole; exactly the lines GLib does
// not take for UTF-8 text (a NUL included) are held; written back without a change, the file is
// every line of the input as it stood, each ended by LF, but the empty ones, which the toolkit's
// store drops; with one value added, it is that and the one new line.
#include "settings/SettingsText.h"

#include "FuzzCheck.h"

#include <glib.h>

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <vector>

namespace {

// The input's lines, an independent reading: byte-order marks at the start dropped, then LF, CR LF
// or CR.
std::vector<std::string> expectedLines(std::string text)
{
  while (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    text.erase(0, 3);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' || text[at] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
        ++at;
      continue;
    }
    line += text[at];
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

std::vector<std::string> withoutEmptyLines(const std::vector<std::string>& lines)
{
  std::vector<std::string> kept;
  for (const std::string& line : lines)
    if (!line.empty())
      kept.push_back(line);
  return kept;
}

std::vector<std::string> withoutMarks(std::vector<std::string> lines)
{
  for (std::string& line : lines)
    while (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
      line.erase(0, 3);
  return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

std::string saved(wxFileConfig& store)
{
  wxMemoryOutputStream output;
  FUZZ_CHECK(store.Save(output, wxConvUTF8), "the store could not write");
  std::string bytes(output.GetLength(), '\0');
  if (!bytes.empty())
    output.CopyTo(&bytes[0], bytes.size());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  wxInitialize();
  wxLog::EnableLogging(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string input = fuzzText(data, size);
  const SettingsText text(input);
  const std::vector<std::string> lines = expectedLines(input);

  std::vector<std::size_t> held;
  for (std::size_t at = 0; at < lines.size(); ++at)
    if (!g_utf8_validate(lines[at].data(), static_cast<gssize>(lines[at].size()), nullptr))
      held.push_back(at + 1);
  FUZZ_CHECK(text.heldLines() == held, "%zu lines held, GLib finds %zu", text.heldLines().size(), held.size());

  const std::string& storeText = text.storeText();
  wxMemoryInputStream stream(storeText.data(), storeText.size());
  wxFileConfig store(stream, wxConvUTF8);
  const std::string unchanged = saved(store);
  const std::vector<std::string> kept = withoutEmptyLines(lines);
  FUZZ_CHECK(unchanged == joined(withoutEmptyLines(expectedLines(storeText))),
             "the store read %zu bytes and writes %zu", storeText.size(), unchanged.size());
  FUZZ_CHECK(text.fileBytes(unchanged) == joined(kept), "the file is not written back as it was");

  // A key no line of the input names (the store's keys ignore case, and it drops the backslashes
  // that escape a key's characters): its one new line is all that changes.
  const std::string newLine = "FuzzAdded=1";
  std::string lowered = input;
  lowered.erase(std::remove(lowered.begin(), lowered.end(), '\\'), lowered.end());
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) { return g_ascii_tolower(c); });
  if (lowered.find("fuzzadded") != std::string::npos)
    return 0;
  store.Write("/FuzzAdded", 1L);
  std::vector<std::string> written = expectedLines(text.fileBytes(saved(store)));
  std::vector<std::string> rest;
  for (const std::string& line : written)
    if (line != newLine)
      rest.push_back(line);
  // A held line that starts with a byte-order mark loses it when the line comes first in the file, as
  // every reader takes it for the file's mark there: lines are compared without their marks.
  FUZZ_CHECK(written.size() == kept.size() + 1 && withoutMarks(rest) == withoutMarks(kept),
             "a write changed another line");
  return 0;
}
