#pragma once
// The orientation tag of a TIFF file, read with libtiff (FreeImage keeps no TIFF metadata here).

#include <juce_core/juce_core.h>

#include <optional>

namespace brevlan {

// The value of the first directory's orientation tag; none when the file is not a readable TIFF
// or has no such tag. libtiff itself refuses values outside 1 to 8.
std::optional<juce::uint16> tiffOrientation(const juce::String& path);

}  // namespace brevlan
