#include "pictures/GifSize.h"

#include "pictures/ByteOrder.h"

#include <array>

namespace brevlan {
namespace {

bool readBytes(std::FILE* stream, unsigned char* into, size_t count)
{
  return std::fread(into, 1, count, stream) == count;
}

// Skips a colour table when the packed field of a screen or frame says one follows.
bool skipColourTable(std::FILE* stream, unsigned char packed)
{
  return (packed & 0x80) == 0 || std::fseek(stream, 3L << ((packed & 7) + 1), SEEK_CUR) == 0;
}

// Skips data sub-blocks, up to and including the empty one that ends them.
bool skipSubBlocks(std::FILE* stream)
{
  for (;;) {
    const int length = std::fgetc(stream);
    if (length == EOF)
      return false;
    if (length == 0)
      return true;
    if (std::fseek(stream, length, SEEK_CUR) != 0)
      return false;
  }
}

void keepLarger(PictureSize& largest, const PictureSize& candidate)
{
  if (candidate.pixels() > largest.pixels())
    largest = candidate;
}

}  // namespace

std::optional<PictureSize> largestGifRectangle(std::FILE* stream)
{
  std::array<unsigned char, 13> header{};
  if (!readBytes(stream, header.data(), header.size()))
    return std::nullopt;
  PictureSize largest{littleEndian16(&header[6]), littleEndian16(&header[8])};
  if (!skipColourTable(stream, header[10]))
    return largest;
  for (;;) {
    const int introducer = std::fgetc(stream);
    if (introducer == 0x21) {
      if (std::fgetc(stream) == EOF || !skipSubBlocks(stream))
        return largest;
      continue;
    }
    if (introducer != 0x2C)
      return largest;  // the trailer, or anything else: no further frame is read
    std::array<unsigned char, 9> frame{};
    if (!readBytes(stream, frame.data(), frame.size()))
      return largest;
    keepLarger(largest, {littleEndian16(&frame[4]), littleEndian16(&frame[6])});
    // The frame's colour table, the LZW code size, then its picture data.
    if (!skipColourTable(stream, frame[8]) || std::fgetc(stream) == EOF || !skipSubBlocks(stream))
      return largest;
  }
}

}  // namespace brevlan
