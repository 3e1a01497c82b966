// The agent's PNG reader that shrinks a picture while it decodes it, over any file, against the
// whole-picture load as its oracle: a file the shrinking reader takes is one the whole load takes
// too (one answer per file), and each of its pixels is the mean of its square of the whole
// picture's pixels as the whole load shows them (gamma included), to within rounding.
#include "pictures/ShrunkPng.h"

#include "FuzzCheck.h"

#include <FreeImage.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Pictures beyond this are left alone: decoding them is slow, and the agent's pixel budget is
// checked elsewhere.
constexpr juce::int64 judgedPixels = 1 << 18;

// Whether the header declares a picture small enough to judge (or no header to speak of).
bool judgedSize(const uint8_t* data, size_t size)
{
  if (size < 24)
    return true;
  const auto big = [data](size_t at) {
    return (juce::int64(data[at]) << 24) | (juce::int64(data[at + 1]) << 16) | (data[at + 2] << 8) | data[at + 3];
  };
  const juce::int64 width = big(16);
  const juce::int64 height = big(20);
  return width <= judgedPixels && height <= judgedPixels && width * height <= judgedPixels;
}

// The whole picture as 24-bit colours, as the thumbnail shows them.
brevlan::OwnedBitmap wholeAsColours(const std::string& path)
{
  const brevlan::OwnedBitmap whole(FreeImage_Load(FIF_PNG, path.c_str(), 0));
  if (whole == nullptr)
    return nullptr;
  if (FreeImage_GetImageType(whole.get()) == FIT_UINT16) {
    const brevlan::OwnedBitmap grey(FreeImage_ConvertTo8Bits(whole.get()));
    return brevlan::OwnedBitmap(FreeImage_ConvertTo24Bits(grey.get()));
  }
  return brevlan::OwnedBitmap(FreeImage_ConvertTo24Bits(whole.get()));
}

// The mean of one channel over the square of `factor` pixels whose top-left corner is (x, y),
// counted from the top.
int squareMean(FIBITMAP* whole, int x, int y, int factor, int channel)
{
  const int height = static_cast<int>(FreeImage_GetHeight(whole));
  int sum = 0;
  for (int dy = 0; dy < factor; ++dy) {
    const BYTE* line = FreeImage_GetScanLine(whole, height - 1 - (y + dy));
    for (int dx = 0; dx < factor; ++dx)
      sum += line[(x + dx) * 3 + channel];
  }
  return (sum + factor * factor / 2) / (factor * factor);
}

const std::string& inputPath()
{
  static const std::string path = "/tmp/fuzz_png_shrink." + std::to_string(getpid()) + ".png";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (!judgedSize(data, size))
    return 0;
  std::FILE* file = std::fopen(inputPath().c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
    std::abort();

  brevlan::PictureSize full;
  const brevlan::OwnedBitmap shrunk = brevlan::loadShrunkPng(juce::String(inputPath()), 4, full);
  if (shrunk == nullptr)
    return 0;
  const brevlan::OwnedBitmap whole = wholeAsColours(inputPath());
  FUZZ_CHECK(whole != nullptr, "the shrinking reader took a file the whole load refuses");
  const int width = static_cast<int>(FreeImage_GetWidth(shrunk.get()));
  const int height = static_cast<int>(FreeImage_GetHeight(shrunk.get()));
  const int factor = static_cast<int>(full.width / width);
  FUZZ_CHECK(full.width == FreeImage_GetWidth(whole.get()) && full.height == FreeImage_GetHeight(whole.get()),
             "size %lldx%lld", static_cast<long long>(full.width), static_cast<long long>(full.height));
  const int bytesPerPixel = static_cast<int>(FreeImage_GetBPP(shrunk.get()) / 8);
  for (int y = 0; y < height; ++y) {
    const BYTE* line = FreeImage_GetScanLine(shrunk.get(), height - 1 - y);
    for (int x = 0; x < width; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        const int expected = squareMean(whole.get(), x * factor, y * factor, factor, channel);
        const int actual = line[x * bytesPerPixel + channel];
        FUZZ_CHECK(std::abs(actual - expected) <= 2, "pixel %d,%d channel %d: %d instead of %d", x, y, channel, actual,
                   expected);
      }
    }
  }
  return 0;
}
