#pragma once
// The thumbnail encoder: 24-bit baseline JPEG of the highest quality.

#include <FreeImage.h>

#include <optional>
#include <string>

namespace brevlan {

// The bitmap as the thumbnail's JPEG bytes, converted to 8-bit samples and 24 bits first. Takes
// ownership: the bitmap is unloaded before this returns, also on failure. Nothing for a null
// bitmap or when it cannot be encoded.
std::optional<std::string> imageJpeg(FIBITMAP* bitmap);

// A copy of the bitmap (not owned, not changed) encoded with imageJpeg.
std::optional<std::string> bitmapJpeg(const FIBITMAP* bitmap);

}  // namespace brevlan
