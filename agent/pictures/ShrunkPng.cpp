#include "pictures/ShrunkPng.h"

#include "pictures/PngChunks.h"
#include "platform/RegularFile.h"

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

// Decodes the rows into the shrunk bitmap, whose lines are kept bottom-up, then reads the rest of
// the file. Every row is decoded and the file is read to its end as the whole-picture load reads
// it, so that a file that load refuses (a row, a checksum or the end chunk missing) is refused
// here too. No object with a destructor lives in this frame, as a fault jumps back into it.
bool readShrunk(png_structp png, png_infop info, png_byte* row, BoxShrinker& shrinker, FIBITMAP* bitmap, int factor)
{
  if (setjmp(png_jmpbuf(png)) != 0)
    return false;
  png_set_benign_errors(png, 1);
  const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
  for (int line = 0; line < height; ++line) {
    for (int step = 0; step < factor; ++step) {
      png_read_row(png, row, nullptr);
      shrinker.addRow(row);
    }
    shrinker.finishRow(FreeImage_GetScanLine(bitmap, height - 1 - line));
  }
  for (png_uint_32 left = png_get_image_height(png, info) - static_cast<png_uint_32>(height) * factor; left > 0; --left)
    png_read_row(png, row, nullptr);
  png_read_end(png, info);
  return true;
}

// The gamma the file states (a gAMA chunk, or an sRGB or colour profile chunk that implies one);
// 0 when none. Colour profiles themselves are applied by neither path.
double fileGamma(png_structp png, png_infop info)
{
  double gamma = 0;
  if (png_get_valid(png, info, PNG_INFO_gAMA) == 0 || png_get_gAMA(png, info, &gamma) == 0)
    return 0;
  return gamma;
}

// Whether these rows show as the whole-picture load shows them. That load corrects the gamma of a
// grey picture of 4 bits without transparency on its 4-bit levels, which 8-bit rows cannot
// repeat: such a picture with a gamma is left to it.
bool showsAsTheWholeLoad(png_structp png, png_infop info)
{
  const bool packedGrey = png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) == 4 &&
                          png_get_valid(png, info, PNG_INFO_tRNS) == 0;
  return !packedGrey || fileGamma(png, info) == 0;
}

// Applies the file's gamma as the whole-picture load does: for a display of gamma 2.2. That load
// shows a palette picture by its palette as stored, never corrected, so neither is it here.
void applyFileGamma(png_structp png, png_infop info)
{
  constexpr double displayGamma = 2.2;
  const double gamma = fileGamma(png, info);
  if (gamma > 0 && png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
    png_set_gamma(png, displayGamma, gamma);
}

// Reads the header and asks for 8-bit blue-green-red rows, with alpha when there is
// transparency, shown with the file's gamma. False on a fault.
bool prepare(png_structp png, png_infop info)
{
  if (setjmp(png_jmpbuf(png)) != 0)
    return false;
  png_read_info(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || !showsAsTheWholeLoad(png, info))
    return false;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  applyFileGamma(png, info);
  png_read_update_info(png, info);
  return true;
}

}  // namespace

OwnedBitmap loadShrunkPng(const juce::String& path, int minLongSide, PictureSize& fullSize)
{
  RegularFile file(path);
  std::FILE* const stream = file.stream(RegularFile::Reading::whole);
  if (stream == nullptr || minLongSide <= 0 || !pngChunksWithinFile(stream, file.size()))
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
  if (!readShrunk(reader.png, reader.info, row.data(), shrinker, bitmap.get(), factor))
    return nullptr;
  return bitmap;
}

}  // namespace brevlan
