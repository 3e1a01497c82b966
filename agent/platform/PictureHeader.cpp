#include "PictureHeader.h"

#include "ImageFile.h"
#include "JpegHeader.h"
#include "RegularFile.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace brevlan {
namespace {

bool readBytes(std::FILE* stream, unsigned char* into, size_t count)
{
  return std::fread(into, 1, count, stream) == count;
}

int littleEndian16(const unsigned char* bytes)
{
  return bytes[0] | (bytes[1] << 8);
}

// Skips a GIF extension's data sub-blocks, up to and including the empty one that ends them.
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

// FreeImage gives a GIF picture its first frame's size, drawn on the logical screen when asked
// to play it back: the larger of the two is what a load may allocate.
std::optional<PictureSize> gifSize(std::FILE* stream)
{
  std::array<unsigned char, 13> header {};
  if (!readBytes(stream, header.data(), header.size()))
    return std::nullopt;
  PictureSize size {littleEndian16(&header[6]), littleEndian16(&header[8])};
  if ((header[10] & 0x80) != 0 && std::fseek(stream, 3L << ((header[10] & 7) + 1), SEEK_CUR) != 0)
    return std::nullopt;
  for (;;) {
    const int introducer = std::fgetc(stream);
    if (introducer == 0x21) {
      if (std::fgetc(stream) == EOF || !skipSubBlocks(stream))
        return std::nullopt;
      continue;
    }
    if (introducer != 0x2C)
      return size;  // a file without a frame: only the screen is declared
    std::array<unsigned char, 8> frame {};
    if (!readBytes(stream, frame.data(), frame.size()))
      return std::nullopt;
    size.width = std::max<juce::int64>(size.width, littleEndian16(&frame[4]));
    size.height = std::max<juce::int64>(size.height, littleEndian16(&frame[6]));
    return size;
  }
}

std::optional<PictureSize> jpegSize(std::FILE* stream)
{
  const std::optional<JpegHeader> header = readJpegHeader(stream);
  if (!header)
    return std::nullopt;
  return PictureSize {header->width, header->height, header->multiScan};
}

}  // namespace

std::optional<PictureSize> declaredPictureSize(FREE_IMAGE_FORMAT format, const juce::String& path)
{
  if (format == FIF_JPEG) {
    RegularFile file(path);
    std::FILE* const stream = file.stream();
    return stream != nullptr ? jpegSize(stream) : std::nullopt;
  }
  if (FreeImage_FIFSupportsNoPixels(format)) {
    const OwnedBitmap header(loadImage(format, path, FIF_LOAD_NOPIXELS));
    if (header == nullptr)
      return std::nullopt;
    return PictureSize {FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get())};
  }
  if (format != FIF_GIF)
    return std::nullopt;
  RegularFile file(path);
  std::FILE* const stream = file.stream();
  return stream != nullptr ? gifSize(stream) : std::nullopt;
}

}  // namespace brevlan
