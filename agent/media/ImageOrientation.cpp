/*
 * Reads an image's stored orientation and turns it into what is reported. JPEG and RAW are read
 * through FreeImage's EXIF metadata, TIFF through its own tag reader, and displayOrientation then
 * maps the value.
 */
#include "media/ImageOrientation.h"

#include "pictures/TiffOrientation.h"
#include "protocol/Log.h"

#include <cstring>

namespace brevlan {
namespace {

std::optional<int> exifOrientation(FIBITMAP* header)
{
  FITAG* tag = nullptr;
  // The main EXIF block is searched first, and the EXIF sub-block only when the main one has no
  // such tag.
  if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, header, "Orientation", &tag))
    FreeImage_GetMetadata(FIMD_EXIF_EXIF, header, "Orientation", &tag);
  if (tag == nullptr || FreeImage_GetTagType(tag) != FIDT_SHORT || FreeImage_GetTagValue(tag) == nullptr)
    return std::nullopt;
  juce::int16 value = 0;
  // The two bytes are copied into a signed 16-bit number, so a large stored value comes out
  // negative.
  std::memcpy(&value, FreeImage_GetTagValue(tag), sizeof value);
  return value;
}

}  // namespace

std::optional<int> storedOrientation(FREE_IMAGE_FORMAT format, const juce::String& path, FIBITMAP* header)
{
  if (format == FIF_JPEG || format == FIF_RAW)
    return exifOrientation(header);
  if (format == FIF_TIFF) {
    const auto tagged = tiffOrientation(path);
    if (tagged)
      return static_cast<int>(static_cast<juce::int16>(*tagged));
  }
  return std::nullopt;
}

DisplayOrientation displayOrientation(int stored)
{
  if (stored < 0)
    logError("Crazy orientation: %d", stored);
  // These two stored values stand for 8.
  if (stored == -128 || stored == -48)
    return {8, true};
  // Any value above 4 exchanges width and height, while values up to 4, negatives among them, are
  // reported unchanged.
  if (stored > 4)
    return {stored, true};
  return {stored, false};
}

}  // namespace brevlan
