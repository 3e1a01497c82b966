#include "ShrunkPng.h"

#include "RegularFile.h"

#include <png.h>

#include <algorithm>
#include <vector>

namespace brevlan {
namespace {

// libpng reports a fault by jumping back to the reading function; nothing is printed on the
// agent's log.
void jumpOnError(png_structp png, png_const_charp)
{
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

class PngReader {
public:
  explicit PngReader(std::FILE* stream)
      : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &jumpOnError, &ignoreWarning)),
        info(png != nullptr ? png_create_info_struct(png) : nullptr)
  {
    if (info != nullptr)
      png_init_io(png, stream);
  }
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  png_structp png;
  png_infop info;
};

// Sums a band of `factor` source rows into one row of the shrunk picture.
class BoxShrinker {
public:
  BoxShrinker(int width, int channels, int factor)
      : width(width), channels(channels), factor(factor), sums(static_cast<size_t>(width) * channels)
  {
  }

  void addRow(const png_byte* row)
  {
    for (int x = 0; x < width; ++x) {
      juce::uint32* const sum = &sums[static_cast<size_t>(x) * channels];
      const png_byte* pixel = row + static_cast<size_t>(x) * factor * channels;
      for (int step = 0; step < factor; ++step, pixel += channels)
        for (int c = 0; c < channels; ++c)
          sum[c] += pixel[c];
    }
  }

  // Writes the means of the band and starts the next one.
  void finishRow(BYTE* target)
  {
    const juce::uint32 area = static_cast<juce::uint32>(factor) * factor;
    for (size_t i = 0; i < sums.size(); ++i) {
      target[i] = static_cast<BYTE>((sums[i] + area / 2) / area);
      sums[i] = 0;
    }
  }

private:
  const int width;
  const int channels;
  const int factor;
  std::vector<juce::uint32> sums;
};

// Decodes the rows into the shrunk bitmap, whose lines are kept bottom-up. No object with a
// destructor lives in this frame, as a fault jumps back into it.
bool readShrunk(png_structp png, png_byte* row, BoxShrinker& shrinker, FIBITMAP* bitmap, int factor)
{
  if (setjmp(png_jmpbuf(png)) != 0)
    return false;
  const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
  for (int line = 0; line < height; ++line) {
    for (int step = 0; step < factor; ++step) {
      png_read_row(png, row, nullptr);
      shrinker.addRow(row);
    }
    shrinker.finishRow(FreeImage_GetScanLine(bitmap, height - 1 - line));
  }
  return true;
}

// Reads the header and asks for 8-bit blue-green-red rows, with alpha when there is
// transparency. False on a fault.
bool prepare(png_structp png, png_infop info)
{
  if (setjmp(png_jmpbuf(png)) != 0)
    return false;
  png_read_info(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
    return false;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_read_update_info(png, info);
  return true;
}

}  // namespace

OwnedBitmap loadShrunkPng(const juce::String& path, int minLongSide, PictureSize& fullSize)
{
  RegularFile file(path);
  std::FILE* const stream = file.stream(RegularFile::Reading::whole);
  if (stream == nullptr || minLongSide <= 0)
    return nullptr;
  PngReader reader(stream);
  if (reader.info == nullptr || !prepare(reader.png, reader.info))
    return nullptr;
  fullSize = {png_get_image_width(reader.png, reader.info), png_get_image_height(reader.png, reader.info)};
  const int factor = static_cast<int>(std::max(fullSize.width, fullSize.height) / minLongSide);
  const int channels = png_get_channels(reader.png, reader.info);
  if (factor < 2 || (channels != 3 && channels != 4))
    return nullptr;
  const int width = static_cast<int>(fullSize.width / factor);
  const int height = static_cast<int>(fullSize.height / factor);
  OwnedBitmap bitmap(width > 0 && height > 0 ? FreeImage_Allocate(width, height, channels * 8) : nullptr);
  if (bitmap == nullptr)
    return nullptr;
  std::vector<png_byte> row(png_get_rowbytes(reader.png, reader.info));
  BoxShrinker shrinker(width, channels, factor);
  if (!readShrunk(reader.png, row.data(), shrinker, bitmap.get(), factor))
    return nullptr;
  return bitmap;
}

}  // namespace brevlan
