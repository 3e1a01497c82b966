#pragma once
// The rectangles a GIF file declares: its logical screen and each of its frames.

#include "pictures/PictureHeader.h"

#include <cstdio>
#include <optional>

namespace brevlan {

// Of the screen and every frame the stream declares, the rectangle with the most pixels, each
// counted by its own width and height (a wide screen and a tall frame are two small rectangles,
// not one large one). Data that ends early gives the largest of the rectangles read before the
// end; nothing when not even the screen's size is there.
std::optional<PictureSize> largestGifRectangle(std::FILE* stream);

}  // namespace brevlan
