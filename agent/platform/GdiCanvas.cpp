/*
 * Holds one FreeImage 24-bit bitmap as the surface: the constructor refuses bad sizes and clears
 * the bitmap, fill paints it, drawStretched blends a scaled picture over it, and fib hands out
 * copies, so a caller never owns the surface itself.
 */
#include "platform/GdiCanvas.h"

#include "platform/OwnedBitmap.h"

#include <cstring>

namespace brevlan {

GdiCanvas::GdiCanvas(int surfaceWidth, int surfaceHeight) : width(surfaceWidth), height(surfaceHeight)
{
  // The product is taken in 64 bits so that sides such as 65536 x 65536 cannot overflow int before
  // the comparison with maxPixels.
  const bool sane = width > 0 && height > 0 && juce::int64(width) * height <= maxPixels;
  bitmap = sane ? FreeImage_Allocate(width, height, 24) : nullptr;
  if (bitmap == nullptr) {
    error = "CreateCompatibleBitmap() error";
    return;
  }
  // A new surface is black, whatever the allocator left in it.
  for (int line = 0; line < height; ++line)
    std::memset(FreeImage_GetScanLine(bitmap, line), 0, FreeImage_GetLine(bitmap));
  ok = true;
}

GdiCanvas::~GdiCanvas()
{
  if (bitmap != nullptr)
    FreeImage_Unload(bitmap);
}

void GdiCanvas::fill(int colour)
{
  if (colour < 0 || bitmap == nullptr)
    return;
  RGBQUAD paint{};
  paint.rgbRed = static_cast<BYTE>(colour >> 16);
  paint.rgbGreen = static_cast<BYTE>(colour >> 8);
  paint.rgbBlue = static_cast<BYTE>(colour);
  FreeImage_FillBackground(bitmap, &paint, 0);
}

bool GdiCanvas::drawStretched(FIBITMAP* picture)
{
  if (!ok || picture == nullptr)
    return false;
  const OwnedBitmap straight(FreeImage_ConvertTo32Bits(picture));
  // Converting to 32 bits first gives every pixel an alpha byte, so each stretched pixel is four
  // bytes wide while each surface pixel is three.
  const OwnedBitmap stretched(straight != nullptr ? FreeImage_Rescale(straight.get(), width, height, FILTER_CATMULLROM)
                                                  : nullptr);
  if (stretched == nullptr)
    return false;
  for (int line = 0; line < height; ++line) {
    const BYTE* source = FreeImage_GetScanLine(stretched.get(), line);
    BYTE* target = FreeImage_GetScanLine(bitmap, line);
    for (int column = 0; column < width; ++column, source += 4, target += 3) {
      const int alpha = source[FI_RGBA_ALPHA];
      for (const int channel : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE})
        target[channel] = static_cast<BYTE>((source[channel] * alpha + target[channel] * (255 - alpha) + 127) / 255);
    }
  }
  return true;
}

FIBITMAP* GdiCanvas::fib() const
{
  return bitmap != nullptr ? FreeImage_Clone(bitmap) : nullptr;
}

}  // namespace brevlan
