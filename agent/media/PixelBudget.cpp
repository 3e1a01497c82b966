#include "media/PixelBudget.h"

#include <algorithm>

namespace brevlan {

int thumbnailLoadFlags(FREE_IMAGE_FORMAT format, int size)
{
  if (format == FIF_RAW)
    return RAW_PREVIEW;
  if (format != FIF_JPEG)
    return 0;
  // FreeImage takes the size hint from the upper 16 bits of the load flags; it is kept within
  // them as a positive number.
  const int hint = std::clamp(size, 0, 0x7FFF);
  return (hint << 16) | JPEG_EXIFROTATE;
}

juce::int64 decodedPixels(FREE_IMAGE_FORMAT format, int flags, const PictureSize& declared)
{
  const juce::int64 hint = format == FIF_JPEG && !declared.decodedAtFullSize ? (flags >> 16) : 0;
  const juce::int64 longSide = std::max(declared.width, declared.height);
  juce::int64 divisor = 1;
  if (hint > 0) {
    for (const juce::int64 candidate : {8, 4, 2}) {
      if (longSide >= hint * candidate) {
        divisor = candidate;
        break;
      }
    }
  }
  const auto reduced = [divisor](juce::int64 side) { return (side + divisor - 1) / divisor; };
  return reduced(declared.width) * reduced(declared.height);
}

bool fitsPixelBudget(FREE_IMAGE_FORMAT format, const juce::String& path, int flags)
{
  const auto declared = declaredPictureSize(format, path);
  if (!declared)
    return true;
  const juce::int64 pixels = decodedPixels(format, flags, *declared);
  // Both are at most 2^32 - 1: the product cannot overflow.
  return pixels <= maxDecodedPixels && pixels * declared->bitsPerPixel / 8 <= maxDecodedBytes;
}

}  // namespace brevlan
