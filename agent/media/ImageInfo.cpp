#include "media/MediaInfo.h"

#include "media/BoundedDecode.h"
#include "media/ImageOrientation.h"
#include "pictures/ImageFile.h"
#include "pictures/PictureHeader.h"
#include "pictures/PngChunks.h"
#include "platform/RegularFile.h"
#include "protocol/JsonKeys.h"

#include <FreeImage.h>

#include <optional>
#include <utility>

namespace brevlan {
namespace {

void setColourMembers(juce::DynamicObject& info, FREE_IMAGE_COLOR_TYPE type)
{
  switch (type) {
    case FIC_MINISWHITE:
    case FIC_MINISBLACK: info.setProperty(JsonKeys::clr(), "Black and White"); break;
    case FIC_RGB: info.setProperty(JsonKeys::clr(), "RGB"); break;
    case FIC_PALETTE:
      info.setProperty(JsonKeys::clr(), "Palette");
      info.setProperty(JsonKeys::idxclr(), true);
      break;
    case FIC_RGBALPHA: info.setProperty(JsonKeys::clr(), "RGBA"); break;
    case FIC_CMYK: info.setProperty(JsonKeys::clr(), "CMYK"); break;
    default: break;
  }
}

// The most bytes of chunks before a PNG's image data that the agent reads itself: the picture
// library's PNG reader holds each such chunk whole, and inflates the compressed ones (text, colour
// profile) to as much as a thousand times their size.
constexpr juce::int64 maxPngHeaderBytes = 64 * 1024;

// Where a header is read: in the agent itself, for speed, for the formats whose readers take no
// more memory than a small bound (JPEG markers, TIFF tags checked against the file's size, a PNG
// whose chunks before its image data are few and small); in the decode worker, within its bounds,
// for every other, whose reader may take what a header declares (a PSD's colour data or resources,
// a RAW's tables, a PNG's text). Nothing for a PNG whose header no reader could read.
enum class HeaderReader { agent, worker };

std::optional<HeaderReader> headerReader(FREE_IMAGE_FORMAT format, const juce::String& path)
{
  if (format == FIF_JPEG || format == FIF_TIFF)
    return HeaderReader::agent;
  if (format != FIF_PNG)
    return HeaderReader::worker;
  RegularFile file(path);
  std::FILE* const stream = file.stream();
  const std::optional<juce::int64> chunks =
      stream != nullptr ? pngBytesBeforeImageData(stream, file.size()) : std::nullopt;
  if (!chunks)
    return std::nullopt;
  return *chunks <= maxPngHeaderBytes ? HeaderReader::agent : HeaderReader::worker;
}

// The members read from the picture's header, loaded without its pixels where the format can be.
juce::Result headerInfo(juce::DynamicObject& info, FREE_IMAGE_FORMAT format, const juce::String& path, int index)
{
  const OwnedBitmap header(loadImage(format, path, FIF_LOAD_NOPIXELS));
  if (header == nullptr)
    return juce::Result::fail("Unable to load image");

  info.setProperty(JsonKeys::mtype(), 1);
  info.setProperty(JsonKeys::bpp(), static_cast<int>(FreeImage_GetBPP(header.get())));
  int width = static_cast<int>(FreeImage_GetWidth(header.get()));
  int height = static_cast<int>(FreeImage_GetHeight(header.get()));
  const auto stored = storedOrientation(format, path, header.get());
  const DisplayOrientation shown = stored ? displayOrientation(*stored) : DisplayOrientation{};
  if (shown.swapsSides)
    std::swap(width, height);

  setColourMembers(info, FreeImage_GetColorType(header.get()));
  info.setProperty(JsonKeys::orn(), shown.orientation);
  info.setProperty(JsonKeys::width(), width);
  info.setProperty(JsonKeys::height(), height);
  info.setProperty(JsonKeys::count(), 1);
  info.setProperty(JsonKeys::index(), index);
  return juce::Result::ok();
}

}  // namespace

juce::Result imageInfo(juce::DynamicObject& info, const juce::String& path, int index)
{
  const auto format = static_cast<FREE_IMAGE_FORMAT>(detectImageFormat(path));
  if (format == FIF_UNKNOWN)
    return juce::Result::fail("Unknown image format");
  const std::optional<HeaderReader> reader = headerReader(format, path);
  if (!reader)
    return juce::Result::fail("Unable to load image");
  if (*reader == HeaderReader::agent)
    return headerInfo(info, format, path, index);
  // The rest are decoded whole even when only the header is asked for, so their load is bounded as
  // a thumbnail's is.
  const auto declared = FreeImage_FIFSupportsNoPixels(format) ? std::nullopt : declaredPictureSize(format, path);
  if (declared && declared->pixels() > maxDecodedPixels)
    return juce::Result::fail("Image is too large");
  return imageInfoInWorker(info, path, index);
}

juce::Result decodedImageInfo(juce::DynamicObject& info, const juce::String& path, int index)
{
  const auto format = static_cast<FREE_IMAGE_FORMAT>(detectImageFormat(path));
  if (format == FIF_UNKNOWN)
    return juce::Result::fail("Unknown image format");
  return headerInfo(info, format, path, index);
}

}  // namespace brevlan
