#pragma once
// FreeImage reading by path, through files opened only when they are regular files.

#include "platform/OwnedBitmap.h"

#include <FreeImage.h>
#include <juce_core/juce_core.h>

namespace brevlan {

// The format FreeImage recognises in the file's content, FIF_UNKNOWN when none or not readable.
FREE_IMAGE_FORMAT imageFormatFromContent(const juce::String& path);

// Loads the image with FreeImage's load flags; null when it cannot be read. The caller owns it.
FIBITMAP* loadImage(FREE_IMAGE_FORMAT format, const juce::String& path, int flags);

}  // namespace brevlan
