#pragma once
// Pictures, PDF documents and folders made by the media tests, and readers for what the agent
// wrote.

#include "TempFolder.h"

#include <FreeImage.h>
#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace mediatest {

using testsupport::TempFolder;

// The path of an entry in the test's folder, as the agent takes it.
juce::String inside(const TempFolder& folder, const juce::String& name);

// The test's folder itself.
juce::File folderOf(const TempFolder& folder);

struct Unloader {
  void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unloader>;

// The four colours of a quadrant picture, by the corner they fill as stored.
enum Quadrant { red, green, blue, yellow };

// 24-bit picture of width x height: red top-left, green top-right, blue bottom-left, yellow
// bottom-right (top as displayed without any orientation).
Bitmap quadrantPicture(int width, int height);

// The quadrant a displayed corner shows for the EXIF orientation, in the order top-left,
// top-right, bottom-left, bottom-right, as the EXIF standard defines the orientations.
std::array<Quadrant, 4> displayedCorners(int orientation);

// The colour of a quadrant as 0xRRGGBB.
int quadrantColour(Quadrant quadrant);

// An APP1 segment (marker and length included) holding a little-endian EXIF block with one tag:
// the orientation.
std::vector<unsigned char> exifSegment(juce::uint16 orientation);

// Writes the picture as a JPEG with an EXIF block whose orientation tag holds `orientation`
// (any 16-bit value); 0 writes no EXIF block.
void writeJpeg(FIBITMAP* picture, const juce::String& path, juce::uint16 orientation);

// Writes the picture as an RGB TIFF with the orientation tag (1 to 8; 0 writes none).
void writeTiff(FIBITMAP* picture, const juce::String& path, juce::uint16 orientation);

// Writes the picture in one of FreeImage's formats with default options.
void writeImage(FIBITMAP* picture, FREE_IMAGE_FORMAT format, const juce::String& path);

// One page of a test PDF: its media box size in points and its own turn in degrees.
struct PdfPage {
  int width;
  int height;
  int rotate;
};

// A PDF of the pages, each with a red 100 x 100 point square in the bottom-left corner of its
// media box on an otherwise empty page.
std::string pdfDocument(const std::vector<PdfPage>& pages);

// A PDF of these objects, numbered from 1 in order, the first being the catalog.
std::string pdfFile(const std::vector<std::string>& objects);

// Three letter pages: portrait, landscape, portrait.
std::string threePagePdf();

void writeText(const juce::String& path, const std::string& content);

// What the agent wrote as a thumbnail.
struct JpegFacts {
  bool baseline = false;  // a baseline frame, and no progressive one
  int components = 0;     // 3 for a 24-bit picture
  int width = 0;
  int height = 0;
};
JpegFacts inspectJpeg(const juce::String& path);

// Loads a JPEG for reading its pixels.
Bitmap loadJpeg(const juce::String& path);

// The colour at (x, y), y counted from the top, as 0xRRGGBB.
int pixelAt(FIBITMAP* picture, int x, int y);

// True when every channel of the two colours is within the tolerance (JPEG is lossy).
bool closeColour(int actual, int expected, int tolerance = 48);

}  // namespace mediatest
