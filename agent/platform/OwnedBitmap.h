#pragma once
// Ownership of FreeImage bitmaps, the agent's pixel buffers.

#include <FreeImage.h>

#include <memory>

namespace brevlan {

struct BitmapUnloader {
  void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

// A FreeImage bitmap that is unloaded when it goes out of scope.
using OwnedBitmap = std::unique_ptr<FIBITMAP, BitmapUnloader>;

}  // namespace brevlan
