#pragma once
// The size a picture file declares, read from its header without decoding a pixel.

#include <FreeImage.h>
#include <juce_core/juce_core.h>

#include <optional>

namespace brevlan {

// A picture's declared width and height in pixels.
struct PictureSize {
  juce::int64 width = 0;
  juce::int64 height = 0;
  // The decoder holds the whole picture at this size, whatever smaller scale it is asked for (a
  // JPEG in several scans gathers all their coefficients first).
  bool decodedAtFullSize = false;
  // The bits each pixel takes once decoded, 0 when the header does not tell.
  juce::int64 bitsPerPixel = 0;

  juce::int64 pixels() const { return width * height; }
};

// The size the file declares for the picture FreeImage would load from it (a GIF: the largest of
// its screen and its frames, each by its own pixels; a JPEG: its frame, read from its markers
// alone). Nothing when the header cannot be read, or when the format is
// one whose size FreeImage only learns by decoding and the agent has no reader of its own for.
std::optional<PictureSize> declaredPictureSize(FREE_IMAGE_FORMAT format, const juce::String& path);

// The most pixels the agent decodes for one picture: a 256-megapixel picture (16384 x 16384)
// takes 768 MiB at 24 bits, and the largest camera sensors (150 MP) and A4 scans at 1200 dpi
// (139 MP) fit with room to spare.
constexpr juce::int64 maxDecodedPixels = juce::int64(1) << 28;

// The most bytes of pixels the agent decodes for one picture, whatever their depth: 1.5 GiB, which
// the decode's memory bound holds with the decoder's own working memory beside it. At 8 bits per
// channel the pixel budget comes first; 16-bit RGB fits up to the pixel budget, 16-bit RGBA up to
// 201,326,592 pixels (14188 x 14188), float RGBA up to 100,663,296 (10033 x 10033).
constexpr juce::int64 maxDecodedBytes = juce::int64(3) << 29;

}  // namespace brevlan
