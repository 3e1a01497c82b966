#pragma once
// The thumbnail file writer: 24-bit baseline JPEG of the highest quality.

#include <FreeImage.h>
#include <juce_core/juce_core.h>

namespace brevlan {

// Saves the bitmap as the thumbnail file at path, converting it to 8-bit samples and 24 bits first.
// Takes ownership: the bitmap is unloaded before this returns, also on failure. A null bitmap gives
// false. The file is replaced only when all of it was written; a failure leaves no partial file.
bool saveImageJPEG(FIBITMAP* bitmap, const juce::String& path);

// Saves a copy of the bitmap (not owned, not changed) with saveImageJPEG.
bool saveBitmapJPEG(const FIBITMAP* bitmap, const juce::String& path);

}  // namespace brevlan
