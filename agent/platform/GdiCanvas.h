#pragma once
// The agent's off-screen drawing surface for PDF pages and file icons: a 24-bit bitmap.

#include <FreeImage.h>
#include <juce_core/juce_core.h>

namespace brevlan {

// A width x height surface of 24-bit pixels, black when made. The size comes from a request, so
// a side that is not positive or a surface beyond maxPixels is refused like a failed allocation.
class GdiCanvas {
public:
  GdiCanvas(int width, int height);
  ~GdiCanvas();
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  // Paints the whole surface with the colour 0xRRGGBB (higher bits ignored); a negative colour
  // paints nothing.
  void fill(int colour);

  // Draws the picture stretched over the whole surface; where the picture is transparent the
  // surface shows through. False when the picture cannot be scaled.
  bool drawStretched(FIBITMAP* picture);

  // A new bitmap with a copy of the surface, owned by the caller; null when it cannot be made.
  FIBITMAP* fib() const;

  // The largest surface accepted, in pixels (a 4096 x 4096 square).
  static constexpr juce::int64 maxPixels = juce::int64(1) << 24;

  bool ok = false;             // construction succeeded
  FIBITMAP* bitmap = nullptr;  // the surface; the drawing target
  juce::String error;          // text of the failed construction step, empty when ok
  int width = 0;               // surface width in pixels
  int height = 0;              // surface height in pixels
};

}  // namespace brevlan
