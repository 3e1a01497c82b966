#include "BufferSetting.h"

#include <Poco/Exception.h>
#include <Poco/String.h>

namespace {

const Poco::Int64 largestBuffer = 64 * 1024 * 1024;

bool isDecimalInteger(const std::string& text)
{
  const std::string trimmed = Poco::trim(text);
  const std::string::size_type digits = !trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
  return trimmed.size() > digits && trimmed.find_first_not_of("0123456789", digits) == std::string::npos;
}

}  // namespace

bool bufferSettingInRange(const Poco::Util::AbstractConfiguration& config)
{
  if (!config.hasProperty("buffer"))
    return true;
  try
  {
    const Poco::Int64 size = config.getInt64("buffer");
    return size >= 1 && size <= largestBuffer;
  }
  catch (const Poco::SyntaxException&)
  {
    // Digits that do not fit in 64 bits are an integer far out of range; anything else is left to
    // the stream start, which reports it.
    return !isDecimalInteger(config.getString("buffer"));
  }
}
