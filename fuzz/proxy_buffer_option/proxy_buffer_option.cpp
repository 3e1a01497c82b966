// The "buffer" value of the command line: whatever the start-up check lets through, a stream start
// either refuses or reads as a block size from 1 byte to 64 MiB, so no stream runs with a block
// size the check would have refused.
#include "startup/BufferSetting.h"

#include "FuzzCheck.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <Poco/Util/MapConfiguration.h>

namespace {

constexpr std::size_t largestBlock = 64 * 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Poco::AutoPtr<Poco::Util::MapConfiguration> config(new Poco::Util::MapConfiguration);
  const std::string value = fuzzText(data, size);
  config->setString("buffer", value);
  if (!bufferSettingInRange(*config))
    return 0;
  std::size_t blockSize = 0;
  try {
    // What every stream start reads.
    blockSize = bufferSize(*config);
  } catch (const Poco::Exception&) {
    return 0;  // refused by the stream start itself
  }
  FUZZ_CHECK(blockSize >= 1 && blockSize <= largestBlock, "\"%s\" passed the check as %zu", value.c_str(), blockSize);
  return 0;
}
