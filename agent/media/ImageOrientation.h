#pragma once
// The EXIF orientation of an image as `minfo` reports it.

#include <FreeImage.h>
#include <juce_core/juce_core.h>

#include <optional>

namespace brevlan {

// The orientation reported for a stored value, and whether width and height are exchanged.
struct DisplayOrientation {
  int orientation = 0;
  bool swapsSides = false;
};

// The stored orientation value, read as a signed 16-bit number: JPEG and RAW images from their
// EXIF data (`header` is the image loaded without pixels), TIFF images from their orientation tag.
// None for other formats and when there is no usable tag.
std::optional<int> storedOrientation(FREE_IMAGE_FORMAT format, const juce::String& path, FIBITMAP* header);

// Applies the reporting rules to a stored value; a negative value is logged as crazy.
DisplayOrientation displayOrientation(int stored);

}  // namespace brevlan
