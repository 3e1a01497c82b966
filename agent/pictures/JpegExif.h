#pragma once
// The EXIF orientation of a JPEG file, read from its APP1 segments by the agent itself: the
// picture library's own EXIF reader runs over maker notes and embedded thumbnails and breaks on
// damaged blocks, which must never end the agent for a header read.

#include "pictures/JpegHeader.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace brevlan {

// The Orientation tag's first 16 bits as the picture library reports them: the tag is looked for
// in the first directory (IFD0), and when not there in the EXIF directory IFD0 points to; in
// either, the last such tag of the last EXIF block that has one wins. None when the tag found is
// no SHORT with a value, or when no block holds one.
std::optional<juce::uint16> jpegExifOrientation(const JpegHeader& header);

}  // namespace brevlan
