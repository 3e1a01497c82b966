#include "media/JpegWriter.h"

#include "platform/OwnedBitmap.h"

namespace brevlan {
namespace {

struct MemoryCloser {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// The JPEG is encoded in memory: the process that encodes it may not write files, and FreeImage
// does not check the close of a file it saves, so a full disk could pass for success.
std::optional<std::string> encodedJpeg(FIBITMAP* bitmap)
{
  const std::unique_ptr<FIMEMORY, MemoryCloser> memory(FreeImage_OpenMemory());
  if (memory == nullptr || !FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory.get(), JPEG_BASELINE | JPEG_QUALITYSUPERB))
    return std::nullopt;
  BYTE* data = nullptr;
  DWORD size = 0;
  if (!FreeImage_AcquireMemory(memory.get(), &data, &size))
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A picture of 16-bit or floating-point samples as 8-bit samples, converted as
// FreeImage_MakeThumbnail converts a picture it shrinks, so that a picture no larger than its
// thumbnail (which that call only copies) comes out as it would have when shrunk. Null when the
// conversion fails or the picture already holds 8-bit samples.
FIBITMAP* standardBitmap(FIBITMAP* bitmap)
{
  switch (FreeImage_GetImageType(bitmap)) {
    case FIT_UINT16: return FreeImage_ConvertTo8Bits(bitmap);
    case FIT_RGB16: return FreeImage_ConvertTo24Bits(bitmap);
    case FIT_RGBA16: return FreeImage_ConvertTo32Bits(bitmap);
    case FIT_FLOAT: return FreeImage_ConvertToStandardType(bitmap, TRUE);
    case FIT_RGBF: return FreeImage_ToneMapping(bitmap, FITMO_DRAGO03);
    case FIT_RGBAF: {
      const OwnedBitmap colours(FreeImage_ConvertToRGBF(bitmap));
      return colours != nullptr ? FreeImage_ToneMapping(colours.get(), FITMO_DRAGO03) : nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

std::optional<std::string> imageJpeg(FIBITMAP* bitmap)
{
  OwnedBitmap owned(bitmap);
  if (owned == nullptr)
    return std::nullopt;
  if (FIBITMAP* const standard = standardBitmap(owned.get()))
    owned.reset(standard);
  if (FreeImage_GetBPP(owned.get()) != 24) {
    // When the conversion fails the encoder decides whether it can take the bitmap as it is.
    FIBITMAP* const converted = FreeImage_ConvertTo24Bits(owned.get());
    if (converted != nullptr)
      owned.reset(converted);
  }
  return encodedJpeg(owned.get());
}

std::optional<std::string> bitmapJpeg(const FIBITMAP* bitmap)
{
  if (bitmap == nullptr)
    return std::nullopt;
  return imageJpeg(FreeImage_Clone(const_cast<FIBITMAP*>(bitmap)));
}

}  // namespace brevlan
