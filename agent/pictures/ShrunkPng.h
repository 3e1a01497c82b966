#pragma once
// PNG pictures read at a reduced size, so that a thumbnail never needs the whole picture in memory.

#include "pictures/PictureHeader.h"
#include "platform/OwnedBitmap.h"

#include <juce_core/juce_core.h>

namespace brevlan {

// Reads a PNG picture shrunk, row by row as it is decoded, by the largest whole factor that keeps
// its longer side at least `minLongSide` pixels: each pixel of the result is the mean of a square
// of the picture's pixels (the last, incomplete row and column of squares are left out). The
// result is a 24-bit bitmap, or 32-bit when the picture has transparency, with 16-bit channels
// cut to 8 and the file's gamma applied as the whole-picture load applies it (no metadata: the
// baseline thumbnail carries none). `fullSize` receives the picture's own size. Null when the
// factor would be 1, the picture is interlaced, it is one the whole-picture load shows in a way
// these rows cannot repeat, or it cannot be read to its end (a damaged file): the ordinary load
// serves those, and gives the answer for them.
OwnedBitmap loadShrunkPng(const juce::String& path, int minLongSide, PictureSize& fullSize);

}  // namespace brevlan
