#pragma once
// The chunks of a PNG file, read from their lengths alone.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <optional>

namespace brevlan {

// The bytes the chunks before the first image data chunk take, their lengths and types included,
// read from the stream at the file's start: each chunk's data is skipped, never read. Nothing when
// the file is no PNG, when a chunk before the image data reaches past `fileSize`, or when the
// file ends before the image data begins: a decoder could not read such a header either.
std::optional<juce::int64> pngBytesBeforeImageData(std::FILE* stream, juce::int64 fileSize);

// False for a PNG file with a chunk other than the image data that reaches past `fileSize`: the
// picture library reads such a chunk whole, allocating and filling the length it declares before
// it reads a byte of it, so a file of a few bytes could cost gigabytes and seconds. Image data is
// read piece by piece, so a cut picture stays readable. True for every other file, the stream left
// where it was.
bool pngChunksWithinFile(std::FILE* stream, juce::int64 fileSize);

}  // namespace brevlan
