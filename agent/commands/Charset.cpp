// The `charset` command: names the character set of a text file, as uchardet sees it.

#include "Charset.h"

#include "commands/Commands.h"
#include "platform/RegularFile.h"
#include "protocol/JsonKeys.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace brevlan {
namespace {

uchardet_t charsetDetector = nullptr;

const size_t readBlockSize = 65536;
const off_t sizeLimit = 10485760;

juce::Result failWithPath(const char* text, const juce::String& path)
{
  return juce::Result::fail(juce::String(text) + path);
}

enum class FeedOutcome { ok, readError, detectorError };

// Feeds the file to the detector in blocks, up to the size limit even when the file grew since
// it was measured; ends at end of file, a read error, or the detector's refusal.
FeedOutcome feedDetector(const RegularFile& file)
{
  std::vector<char> buffer(readBlockSize);
  off_t remaining = sizeLimit;
  while (remaining > 0) {
    const size_t wanted = std::min(readBlockSize, static_cast<size_t>(remaining));
    const ssize_t got = read(file.fd(), buffer.data(), wanted);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return FeedOutcome::readError;
    if (got == 0)
      return FeedOutcome::ok;
    if (uchardet_handle_data(charsetDetector, buffer.data(), static_cast<size_t>(got)) != 0)
      return FeedOutcome::detectorError;
    remaining -= got;
  }
  return FeedOutcome::ok;
}

// uchardet names 7-bit text "ASCII"; such text has no character set of its own to report.
juce::var detectedCharset()
{
  uchardet_data_end(charsetDetector);
  const char* const name = uchardet_get_charset(charsetDetector);
  if (name == nullptr || *name == '\0' || std::strcmp(name, "ASCII") == 0)
    return {};
  return juce::String::fromUTF8(name);
}

}  // namespace

uchardet_t createCharsetDetector()
{
  charsetDetector = uchardet_new();
  return charsetDetector;
}

void releaseCharsetDetector()
{
  if (charsetDetector != nullptr)
    uchardet_delete(charsetDetector);
  charsetDetector = nullptr;
}

juce::Result charset(const juce::var& args, juce::var& result)
{
  const juce::var& fpathArg = args[JsonKeys::fpath()];
  if (!fpathArg.isString())
    return juce::Result::fail("Missing 'fpath' argument");
  const juce::String path = fpathArg.toString();
  if (path.isEmpty())
    return juce::Result::fail("Empty 'fpath' argument");

  struct stat info {};
  if (stat(path.toRawUTF8(), &info) != 0 || S_ISDIR(info.st_mode))
    return failWithPath("Charset file does not exist: ", path);
  if (info.st_size > sizeLimit)
    return failWithPath("Charset file is too large: ", path);
  const RegularFile file(path);
  if (!file.isOpen())
    return failWithPath("Charset error open file: ", path);
  if (charsetDetector == nullptr)
    return failWithPath("Charset detection error for: ", path);

  const FeedOutcome outcome = feedDetector(file);
  if (outcome != FeedOutcome::ok) {
    uchardet_reset(charsetDetector);
    return failWithPath("Charset detection error for: ", path);
  }
  result = detectedCharset();
  uchardet_reset(charsetDetector);
  return juce::Result::ok();
}

}  // namespace brevlan
