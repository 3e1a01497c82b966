// The agent's GIF size reader over any file: no fault, and the rectangle it gives is the one a
// second reading of the format (over the bytes in memory, by offsets) finds: the largest by pixels
// of the screen and of every frame before the data ends.
#include "pictures/GifSize.h"

#include "FuzzCheck.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

int word(const uint8_t* data, size_t at)
{
  return data[at] | (data[at + 1] << 8);
}

// The offset past a colour table announced by a packed field at `at`.
size_t pastColourTable(const uint8_t* data, size_t at, size_t next)
{
  return (data[at] & 0x80) != 0 ? next + (size_t(3) << ((data[at] & 7) + 1)) : next;
}

// The offset past data sub-blocks starting at `at`, or nothing when they run past the end.
std::optional<size_t> pastSubBlocks(const uint8_t* data, size_t size, size_t at)
{
  while (at < size) {
    if (data[at] == 0)
      return at + 1;
    at += size_t(1) + data[at];
  }
  return std::nullopt;
}

std::optional<juce::int64> largestPixels(const uint8_t* data, size_t size)
{
  if (size < 13)
    return std::nullopt;
  juce::int64 largest = juce::int64(word(data, 6)) * word(data, 8);
  for (size_t at = pastColourTable(data, 10, 13); at < size;) {
    if (data[at] == 0x21) {
      const std::optional<size_t> next = at + 1 < size ? pastSubBlocks(data, size, at + 2) : std::nullopt;
      if (!next)
        break;
      at = *next;
      continue;
    }
    if (data[at] != 0x2C || at + 10 > size)
      break;
    largest = std::max(largest, juce::int64(word(data, at + 5)) * word(data, at + 7));
    const size_t codeSize = pastColourTable(data, at + 9, at + 10);
    const std::optional<size_t> next = codeSize < size ? pastSubBlocks(data, size, codeSize + 1) : std::nullopt;
    if (!next)
      break;
    at = *next;
  }
  return largest;
}

struct Closer {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const std::unique_ptr<std::FILE, Closer> stream(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
  if (!stream)
    std::abort();
  const std::optional<brevlan::PictureSize> read = brevlan::largestGifRectangle(stream.get());
  const std::optional<juce::int64> expected = largestPixels(data, size);
  FUZZ_CHECK(read.has_value() == expected.has_value(), "a size read from %zu bytes: %d", size, read.has_value());
  if (read)
    FUZZ_CHECK(read->pixels() == *expected, "%lld pixels instead of %lld", static_cast<long long>(read->pixels()),
               static_cast<long long>(*expected));
  return 0;
}
