#pragma once
// The agent's PDF reader (over poppler): page count, page size and page drawing of a whole
// document held in memory.

#include "platform/GdiCanvas.h"

#include <juce_core/juce_core.h>

namespace brevlan::pdf {

// Reads the document: its number of pages, and in `number` the width of its first page in points
// (as shown, so a page turned by a quarter gives its height). False when the document cannot be
// read, is locked, or is larger than the reader takes (2 GiB).
bool getDocInfo(const void* data, juce::int64 length, int& pageCount, double& number);

// Draws page `index` (0 = first) onto the canvas, scaled to fit inside the width x height area at
// the canvas origin and centred in it, over what the canvas holds. False when the document cannot
// be read or has no such page.
bool renderPage(const void* data, juce::int64 length, int index, GdiCanvas& canvas, int width, int height);

}  // namespace brevlan::pdf
