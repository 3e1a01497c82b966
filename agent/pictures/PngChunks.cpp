#include "pictures/PngChunks.h"

#include "pictures/ByteOrder.h"

#include <cstring>

namespace brevlan {
namespace {

constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A chunk's length, type and checksum around its data.
constexpr juce::int64 chunkFrame = 12;

}  // namespace

std::optional<juce::int64> pngBytesBeforeImageData(std::FILE* stream, juce::int64 fileSize)
{
  unsigned char head[8];
  if (std::fread(head, 1, sizeof head, stream) != sizeof head || std::memcmp(head, signature, sizeof signature) != 0)
    return std::nullopt;
  juce::int64 offset = sizeof signature;
  for (;;) {
    if (std::fread(head, 1, sizeof head, stream) != sizeof head)
      return std::nullopt;
    if (std::memcmp(head + 4, "IDAT", 4) == 0)
      return offset - static_cast<juce::int64>(sizeof signature);
    offset += chunkFrame + bigEndian32(head);
    if (offset > fileSize || std::fseek(stream, static_cast<long>(offset), SEEK_SET) != 0)
      return std::nullopt;
  }
}

}  // namespace brevlan
