#include "media/MediaInfo.h"

#include "media/BoundedDecode.h"
#include "media/ImageOrientation.h"
#include "platform/ImageFile.h"
#include "platform/PictureHeader.h"
#include "protocol/JsonKeys.h"

#include <FreeImage.h>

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

// The formats whose header is read in the agent itself, for speed: their readers take no more
// memory than the file holds, or than a small bound (JPEG markers, PNG chunks, TIFF tags). Every
// other reader may take what a header declares (a PSD's colour data or resources, a RAW's tables),
// so those are read in the decode worker, within its bounds.
bool headerReadInAgent(FREE_IMAGE_FORMAT format)
{
  return format == FIF_JPEG || format == FIF_PNG || format == FIF_TIFF;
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
  if (headerReadInAgent(format))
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
