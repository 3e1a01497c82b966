/*
 * Finds a picture's declared size without decoding pixels, choosing a path by format. JPEG goes
 * through its own marker reader, formats FreeImage can open without pixels go through that
 * header-only load, GIF goes through its own rectangle reader, and any other format gives nothing.
 */
#include "pictures/PictureHeader.h"

#include "pictures/GifSize.h"
#include "pictures/ImageFile.h"
#include "pictures/JpegHeader.h"
#include "platform/RegularFile.h"

#include <cstdio>

namespace brevlan {
namespace {

std::optional<PictureSize> jpegSize(std::FILE* stream)
{
  const std::optional<JpegHeader> header = readJpegHeader(stream);
  if (!header)
    return std::nullopt;
  return PictureSize{header->width, header->height, header->multiScan};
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
    // Only this path fills in the bits per pixel; the JPEG path leaves it at 0, meaning the header
    // did not tell.
    return PictureSize{FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()), false,
                       FreeImage_GetBPP(header.get())};
  }
  if (format != FIF_GIF)
    return std::nullopt;
  RegularFile file(path);
  std::FILE* const stream = file.stream();
  return stream != nullptr ? largestGifRectangle(stream) : std::nullopt;
}

}  // namespace brevlan
