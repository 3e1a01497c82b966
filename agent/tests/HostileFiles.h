#pragma once
// Small files that declare far more than they hold, made by the tests that check the agent's
// bounds.

#include <juce_core/juce_core.h>

#include <string>

namespace mediatest {

// Deflates `count` zero bytes (zlib format) without holding them.
std::string deflatedZeros(juce::int64 count);

// A letter page that shows one image XObject over the whole page.
std::string pdfWithImage(const std::string& imageDictionary, const std::string& imageData);

// A PDF page with a JBIG2 image of 65535 x 65535 pixels in 78 bytes, which takes a decoder
// minutes.
std::string hugeJbig2Pdf();

// The shape of a square TIFF of zeros: its side, its samples per pixel (4: with alpha), the bits of
// each and their format (SAMPLEFORMAT_UINT, SAMPLEFORMAT_IEEEFP).
struct ZeroTiff {
  juce::uint32 side;
  juce::uint16 samples;
  juce::uint16 bitsPerSample;
  juce::uint16 sampleFormat;
};

// Writes a deflated TIFF of zeros of that shape at `path` (a few kilobytes per strip, however large
// the picture) and gives its bytes.
std::string zeroTiff(const juce::String& path, const ZeroTiff& shape);

// An interlaced PNG of side x side pixels of 16-bit RGBA zeros, whole.
std::string interlacedRgba16Png(juce::uint32 side);

// The block of a PSD that declares a huge length.
enum class PsdBlock { colourModeData, iccProfileResource };

// A 94-byte PSD of 64 x 64 RGB pixels whose colour mode data, or whose one image resource (an ICC
// profile), declares `length` bytes.
std::string psdDeclaring(PsdBlock block, juce::uint32 length);

// A 64 x 64 grey PNG of 94 bytes whose compressed text chunk, before the image data, declares
// `length` bytes.
std::string pngDeclaringText(juce::uint32 length);

// A whole 64 x 64 grey PNG with `chunks` compressed text chunks before its image data, each of
// which inflates to `inflatedBytes` zeros from about a thousandth of that.
std::string pngWithInflatingTexts(int chunks, juce::int64 inflatedBytes);

}  // namespace mediatest
