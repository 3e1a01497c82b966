#pragma once
// How many pixels a thumbnail's decode holds, judged from the picture's header before a pixel is
// decoded.

#include "pictures/PictureHeader.h"

#include <FreeImage.h>
#include <juce_core/juce_core.h>

namespace brevlan {

// The FreeImage load flags of a thumbnail whose larger side is at most `size`: a JPEG is decoded
// at a reduced scale that still covers the size, a RAW picture through its embedded preview.
int thumbnailLoadFlags(FREE_IMAGE_FORMAT format, int size);

// The pixels a load with these flags holds for a picture of the declared size: a JPEG with a size
// hint is decoded at the largest of 1/8, 1/4 or 1/2 of its size that still covers the hint, as the
// JPEG loader chooses, unless its decoder holds the whole picture anyway.
juce::int64 decodedPixels(FREE_IMAGE_FORMAT format, int flags, const PictureSize& declared);

// False when the file's header declares more pixels for this load than the agent decodes
// (maxDecodedPixels), or pixels that take more than maxDecodedBytes at the depth it declares: a
// small file can declare a picture of gigabytes. True when the header says nothing the agent can
// read.
bool fitsPixelBudget(FREE_IMAGE_FORMAT format, const juce::String& path, int flags);

}  // namespace brevlan
