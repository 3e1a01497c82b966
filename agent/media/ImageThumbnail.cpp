#include "media/Thumbnails.h"

#include "media/BoundedDecode.h"
#include "media/JpegWriter.h"
#include "media/MediaInfo.h"
#include "media/PixelBudget.h"
#include "pictures/ImageFile.h"
#include "pictures/PictureHeader.h"
#include "pictures/ShrunkPng.h"

#include <algorithm>

namespace brevlan {
namespace {

// How to turn a picture stored with an EXIF orientation upright: a counter-clockwise turn in
// degrees, then a horizontal mirror.
struct OrientationStep {
  double angle;
  bool mirror;
};

// Entries for the orientations 1 to 8.
constexpr OrientationStep orientationTable[8] = {
    {0, false}, {0, true}, {180, false}, {180, true}, {270, true}, {270, false}, {90, true}, {90, false},
};

// Orientations outside 2 to 8 leave the picture as it is.
OwnedBitmap turnUpright(OwnedBitmap picture, int orn)
{
  if (orn < 2 || orn > 8)
    return picture;
  const OrientationStep& step = orientationTable[orn - 1];
  if (step.angle != 0) {
    // A failed turn is no error: the picture stays as it was.
    FIBITMAP* const turned = FreeImage_Rotate(picture.get(), step.angle, nullptr);
    if (turned != nullptr)
      picture.reset(turned);
  }
  if (step.mirror)
    FreeImage_FlipHorizontal(picture.get());
  return picture;
}

// The thumbnail of the whole decoded picture.
juce::Result wholePictureThumbnail(FREE_IMAGE_FORMAT format, const juce::String& path, int flags, int size,
                                   OwnedBitmap& thumbnail)
{
  OwnedBitmap loaded(loadImage(format, path, flags));
  if (loaded == nullptr)
    return juce::Result::fail("Unable to load image");
  thumbnail.reset(FreeImage_MakeThumbnail(loaded.get(), size, TRUE));
  if (thumbnail == nullptr)
    return juce::Result::fail("FreeImage_MakeThumbnail() error");
  return juce::Result::ok();
}

// The side FreeImage_MakeThumbnail gives the shorter side of a picture whose longer side becomes
// `size`: rounded, at least 1.
int shorterSide(juce::int64 shorter, juce::int64 longer, int size)
{
  return std::max(1, static_cast<int>(static_cast<double>(shorter) * (static_cast<double>(size) / longer) + 0.5));
}

// A PNG thumbnail made from the picture shrunk while it is read, of the size and filter the whole
// picture's thumbnail has; null when the picture is one the whole load must serve. The shrunk
// picture keeps at least twice the thumbnail's side, so the final filter has the pixels it needs,
// and decoding never holds the whole picture, which is what costs the time on large pictures.
OwnedBitmap shrunkPngThumbnail(const juce::String& path, int size)
{
  if (size <= 0 || size > 0x3FFFFFFF)
    return nullptr;
  PictureSize full;
  const OwnedBitmap shrunk = loadShrunkPng(path, 2 * size, full);
  if (shrunk == nullptr)
    return nullptr;
  const bool wide = full.width > full.height;
  const int width = wide ? size : shorterSide(full.width, full.height, size);
  const int height = wide ? shorterSide(full.height, full.width, size) : size;
  return OwnedBitmap(FreeImage_Rescale(shrunk.get(), width, height, FILTER_BILINEAR));
}

}  // namespace

juce::Result decodedImageThumbnail(const ScaleRequest& request, std::string& jpeg)
{
  const auto format = static_cast<FREE_IMAGE_FORMAT>(detectImageFormat(request.spath));
  if (format == FIF_UNKNOWN)
    return juce::Result::fail("Unrecognized image format");
  const int size = std::max(request.width, request.height);
  const int flags = thumbnailLoadFlags(format, size);
  if (!fitsPixelBudget(format, request.spath, flags))
    return juce::Result::fail("Image is too large");
  OwnedBitmap thumbnail = format == FIF_PNG ? shrunkPngThumbnail(request.spath, size) : nullptr;
  if (thumbnail == nullptr) {
    const juce::Result made = wholePictureThumbnail(format, request.spath, flags, size, thumbnail);
    if (made.failed())
      return made;
  }
  // The JPEG loader has already turned the picture by its own EXIF data.
  if (format != FIF_JPEG)
    thumbnail = turnUpright(std::move(thumbnail), request.orn);
  std::optional<std::string> encoded = imageJpeg(thumbnail.release());
  if (!encoded)
    return juce::Result::fail("FreeImage_SaveU() error");
  jpeg = std::move(*encoded);
  return juce::Result::ok();
}

juce::Result imageThumbnail(const ScaleRequest& request)
{
  return decodeInWorker(DecodeJob::image, request);
}

}  // namespace brevlan
