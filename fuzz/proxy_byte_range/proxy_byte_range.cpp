// A client's "Range" header against a file of any size: a partial answer always lies inside the
// file and its length counts its bytes.
#include "replies/ByteRange.h"

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider input(data, size);
  const Poco::UInt64 fileSize = input.ConsumeIntegral<Poco::UInt64>();
  const std::string value = input.ConsumeRemainingBytesAsString();
  const ByteRange range = ByteRange::fromHeader(value, fileSize);
  if (range.kind != ByteRange::PARTIAL)
    return 0;
  FUZZ_CHECK(range.first <= range.last && range.last < fileSize, "bytes %llu-%llu of %llu",
             static_cast<unsigned long long>(range.first), static_cast<unsigned long long>(range.last),
             static_cast<unsigned long long>(fileSize));
  FUZZ_CHECK(range.length() == range.last - range.first + 1, "length %llu",
             static_cast<unsigned long long>(range.length()));
  return 0;
}
