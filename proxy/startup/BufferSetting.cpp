/*
 * Reads the "buffer" setting. bufferSize falls back to 4096 when the setting is unset, and
 * otherwise parses the raw text through parseBufferOption, which bounds it to 1 through 64 MiB.
 * bufferSettingInRange runs the same read and turns its exceptions into a start-up verdict.
 */
#include "startup/BufferSetting.h"

#include "startup/OptionNumber.h"

#include <Poco/Exception.h>

namespace {

const std::string settingName = "buffer";
const std::size_t defaultSize = 4096;
const long long largestSize = 64 * 1024 * 1024;

}  // namespace

std::size_t parseBufferOption(const std::string& text)
{
  const std::optional<long long> size = parseOptionNumber(text);
  if (!size) throw Poco::SyntaxException("Not a valid integer", text);
  if (*size < 1 || *size > largestSize) throw Poco::RangeException("IPC buffer size not valid", text);
  return static_cast<std::size_t>(*size);
}

std::size_t bufferSize(const Poco::Util::AbstractConfiguration& config)
{
  if (!config.hasProperty(settingName)) return defaultSize;
  return parseBufferOption(config.getRawString(settingName));
}

bool bufferSettingInRange(const Poco::Util::AbstractConfiguration& config)
{
  try
  {
    bufferSize(config);
    return true;
  }
  catch (const Poco::RangeException&)
  {
    return false;
  }
  catch (const Poco::SyntaxException&)
  {
    // A non-number passes here; only a range failure stops start-up.
    return true;
  }
}
