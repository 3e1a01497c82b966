#include "PictureHeader.h"

#include "GifSize.h"
#include "ImageFile.h"
#include "RegularFile.h"

#include <cstdio>

namespace brevlan {

std::optional<PictureSize> declaredPictureSize(FREE_IMAGE_FORMAT format, const juce::String& path)
{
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
  return stream != nullptr ? largestGifRectangle(stream) : std::nullopt;
}

}  // namespace brevlan
