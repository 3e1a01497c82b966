#pragma once
// JPEG files written by the tests with libjpeg itself, in every scan layout a file can have.

#include <juce_core/juce_core.h>

#include <string>

namespace mediatest {

// How the picture's coefficients are laid out in scans.
enum class JpegScans {
  oneScan,         // baseline: every component in one interleaved scan
  progressive,     // progressive: spectral and successive approximation scans
  componentScans,  // sequential, but each component in a scan of its own
};

struct TestJpeg {
  int width = 16;
  int height = 16;
  int components = 3;  // 1 grey, 3 colour (stored as YCbCr), 4 CMYK
  JpegScans scans = JpegScans::oneScan;
  juce::uint16 orientation = 0;  // the EXIF orientation tag; 0 writes no EXIF block
};

// The file's bytes: a smooth gradient picture.
std::string jpegBytes(const TestJpeg& picture);

// Makes the frame header declare another size, leaving the scans as they are: a small file that
// claims a huge picture.
void declareJpegSize(std::string& bytes, int width, int height);

}  // namespace mediatest
