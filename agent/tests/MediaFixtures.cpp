/*
 * Builds the inputs the media tests feed the agent, and reads back what the agent writes. Pictures
 * are made in memory with FreeImage and saved in three ways. Plain saves use FreeImage's own
 * formats. JPEGs get an EXIF orientation spliced in after the start marker. TIFFs are written
 * through libtiff so the orientation tag can be set. PDFs are assembled as text with a computed
 * cross-reference table. On the reading side, inspectJpeg walks JPEG segment headers, and pixelAt
 * and closeColour compare 24-bit pixels against the quadrant colours that displayedCorners
 * predicts for each orientation.
 */
#include "MediaFixtures.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace mediatest {
namespace {

std::vector<unsigned char> readBytes(const juce::String& path)
{
  // A file that cannot be opened gives an empty vector.
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const juce::String& path, const std::vector<unsigned char>& bytes)
{
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed ASSERT here returns only from this helper. The test is marked failed, but its caller
  // keeps going.
  ASSERT_TRUE(out.good()) << path;
}

}  // namespace

// The segment is 36 bytes: 2 for the marker plus the 34 the length counts, which include the
// length field itself. Those 34 are 2 for the length, 6 for the EXIF header, 8 for the TIFF
// header, 2 for the entry count, 12 for the entry and 4 for the next-directory offset. "II" means
// little-endian, so the orientation goes low byte first. Offsets count from the start of the TIFF
// header.
std::vector<unsigned char> exifSegment(juce::uint16 orientation)
{
  const unsigned char low = orientation & 0xFF, high = orientation >> 8;
  return {0xFF, 0xE1, 0x00, 34,                // APP1, length 34 with itself
          'E',  'x',  'i',  'f',  0, 0,        // EXIF header
          'I',  'I',  0x2A, 0x00, 8, 0, 0, 0,  // TIFF header, first directory at 8
          1,    0,                             // one entry
          0x12, 0x01, 3,    0,    1, 0, 0, 0,  // Orientation, SHORT, count 1
          low,  high, 0,    0,                 // value
          0,    0,    0,    0};                // no next directory
}

juce::String inside(const TempFolder& folder, const juce::String& name)
{
  return juce::String(folder / name.toStdString());
}

juce::File folderOf(const TempFolder& folder)
{
  return juce::File(juce::String(folder.path().string()));
}

int quadrantColour(Quadrant quadrant)
{
  // The table is indexed in the enum's order, so Quadrant and this table must stay in step.
  static const int colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  return colours[quadrant];
}

Bitmap quadrantPicture(int width, int height)
{
  Bitmap picture(FreeImage_Allocate(width, height, 24));
  for (int y = 0; y < height; ++y) {
    // FreeImage keeps lines bottom-up.
    BYTE* line = FreeImage_GetScanLine(picture.get(), height - 1 - y);
    for (int x = 0; x < width; ++x, line += 3) {
      // The quadrant index is 2 for the bottom half plus 1 for the right half. For 40 x 20, pixel
      // (30, 5) gives 0 + 1, which is green. With odd sizes, the middle line falls into the right
      // or bottom half.
      const Quadrant quadrant = static_cast<Quadrant>((y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1));
      const int colour = quadrantColour(quadrant);
      line[FI_RGBA_RED] = static_cast<BYTE>(colour >> 16);
      line[FI_RGBA_GREEN] = static_cast<BYTE>(colour >> 8);
      line[FI_RGBA_BLUE] = static_cast<BYTE>(colour);
    }
  }
  return picture;
}

std::array<Quadrant, 4> displayedCorners(int orientation)
{
  switch (orientation) {
    case 2: return {green, red, yellow, blue};  // mirrored left to right
    case 3: return {yellow, blue, green, red};  // half turn
    case 4: return {blue, yellow, red, green};  // mirrored top to bottom
    case 5: return {red, blue, green, yellow};  // mirrored on the main diagonal
    case 6: return {blue, red, yellow, green};  // quarter turn clockwise
    case 7: return {yellow, green, blue, red};  // mirrored on the other diagonal
    case 8: return {green, yellow, red, blue};  // quarter turn counter-clockwise
    // Orientation 1, 0 and any value outside 2 to 8 show the picture as stored.
    default: return {red, green, blue, yellow};
  }
}

void writeJpeg(FIBITMAP* picture, const juce::String& path, juce::uint16 orientation)
{
  ASSERT_TRUE(FreeImage_Save(FIF_JPEG, picture, path.toRawUTF8(), JPEG_QUALITYSUPERB));
  // Orientation 0 leaves the file exactly as FreeImage saved it.
  if (orientation == 0)
    return;
  std::vector<unsigned char> bytes = readBytes(path);
  ASSERT_GT(bytes.size(), 2u);
  const std::vector<unsigned char> segment = exifSegment(orientation);
  // The EXIF segment goes right after the 2-byte start-of-image marker, ahead of everything
  // FreeImage wrote.
  bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
  writeBytes(path, bytes);
}

void writeTiff(FIBITMAP* picture, const juce::String& path, juce::uint16 orientation)
{
  // All rows are written into a single strip, since ROWSPERSTRIP is the full height.
  TIFF* tiff = TIFFOpen(path.toRawUTF8(), "w");
  ASSERT_NE(tiff, nullptr);
  const unsigned width = FreeImage_GetWidth(picture), height = FreeImage_GetHeight(picture);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  if (orientation != 0)
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  std::vector<unsigned char> row(width * 3);
  for (unsigned y = 0; y < height; ++y) {
    // FreeImage keeps rows bottom-up in its own channel order. Each row is therefore read from the
    // flipped line and reordered to red, green, blue before it is written.
    const BYTE* line = FreeImage_GetScanLine(picture, height - 1 - y);
    for (unsigned x = 0; x < width; ++x) {
      row[x * 3] = line[x * 3 + FI_RGBA_RED];
      row[x * 3 + 1] = line[x * 3 + FI_RGBA_GREEN];
      row[x * 3 + 2] = line[x * 3 + FI_RGBA_BLUE];
    }
    // TIFFWriteScanline returns 1 on success.
    ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
  }
  TIFFClose(tiff);
}

void writeImage(FIBITMAP* picture, FREE_IMAGE_FORMAT format, const juce::String& path)
{
  ASSERT_TRUE(FreeImage_Save(format, picture, path.toRawUTF8(), 0)) << path;
}

std::string threePagePdf()
{
  return pdfDocument({{612, 792, 0}, {792, 612, 0}, {612, 792, 0}});
}

// Objects are numbered as follows: 1 is the catalog, 2 the page tree, then one per page from 3,
// and last a content stream shared by every page. For three pages the kids are 3, 4 and 5 and the
// stream is object 6. That is why `contents` is pages.size() + 3.
std::string pdfDocument(const std::vector<PdfPage>& pages)
{
  const std::string square = "1 0 0 rg 0 0 100 100 re f\n";
  const std::string contents = std::to_string(pages.size() + 3) + " 0 R";
  std::string kids;
  for (size_t page = 0; page < pages.size(); ++page)
    kids += std::to_string(page + 3) + " 0 R ";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>",
  };
  for (const PdfPage& page : pages) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(page.width) + " " +
                      std::to_string(page.height) + "] /Rotate " + std::to_string(page.rotate) + " /Contents " +
                      contents + " >>");
  }
  // /Length must equal the stream's byte count, so it is taken from the square's own text.
  objects.push_back("<< /Length " + std::to_string(square.size()) + " >>\nstream\n" + square + "endstream");
  return pdfFile(objects);
}

// Each object's byte offset is recorded as it is written, for the cross-reference table. Every
// entry is exactly 20 bytes: ten digits, space, five digits, space, 'n', space, newline. Entry 0
// is the free head, so the table and /Size count objects.size() + 1. startxref gives the offset of
// the 'xref' keyword.
std::string pdfFile(const std::vector<std::string>& objects)
{
  std::ostringstream pdf;
  pdf << "%PDF-1.4\n";
  std::vector<std::streamoff> offsets;
  for (size_t index = 0; index < objects.size(); ++index) {
    offsets.push_back(pdf.tellp());
    pdf << index + 1 << " 0 obj\n" << objects[index] << "\nendobj\n";
  }
  const std::streamoff xref = pdf.tellp();
  pdf << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
  for (const std::streamoff offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
    pdf << entry;
  }
  pdf << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
  return pdf.str();
}

void writeText(const juce::String& path, const std::string& content)
{
  writeBytes(path, std::vector<unsigned char>(content.begin(), content.end()));
}

// Returns all-default facts unless the file starts with FF D8. Segments are walked by their
// big-endian length, which counts its own two bytes: a segment at offset 2 with length 16 moves
// the walk to 20. A SOF0 frame gives height, width and components, and a SOF2 anywhere clears
// `baseline`. The walk stops at the start of scan or at any byte that is not 0xFF.
JpegFacts inspectJpeg(const juce::String& path)
{
  const std::vector<unsigned char> bytes = readBytes(path);
  JpegFacts facts;
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
    return facts;
  bool progressive = false;
  for (size_t at = 2; at + 4 <= bytes.size() && bytes[at] == 0xFF;) {
    const int marker = bytes[at + 1];
    const size_t length = (bytes[at + 2] << 8) | bytes[at + 3];
    // The `at + 10` check keeps every read up to at + 9 inside the file.
    if (marker == 0xC0 && at + 10 <= bytes.size()) {
      facts.baseline = true;
      facts.height = (bytes[at + 5] << 8) | bytes[at + 6];
      facts.width = (bytes[at + 7] << 8) | bytes[at + 8];
      facts.components = bytes[at + 9];
    }
    progressive = progressive || marker == 0xC2;
    if (marker == 0xDA)
      break;
    at += 2 + length;
  }
  facts.baseline = facts.baseline && !progressive;
  return facts;
}

Bitmap loadJpeg(const juce::String& path)
{
  return Bitmap(FreeImage_Load(FIF_JPEG, path.toRawUTF8(), 0));
}

int pixelAt(FIBITMAP* picture, int x, int y)
{
  const int height = static_cast<int>(FreeImage_GetHeight(picture));
  // Assumes 3 bytes per pixel, so the picture must be 24-bit.
  const BYTE* pixel = FreeImage_GetScanLine(picture, height - 1 - y) + x * 3;
  return (pixel[FI_RGBA_RED] << 16) | (pixel[FI_RGBA_GREEN] << 8) | pixel[FI_RGBA_BLUE];
}

// Example: 0xF01010 against 0xFF0000 differs by 15, 16 and 16 per channel, which is within the
// default 48.
bool closeColour(int actual, int expected, int tolerance)
{
  for (const int shift : {16, 8, 0}) {
    if (std::abs(((actual >> shift) & 0xFF) - ((expected >> shift) & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

}  // namespace mediatest
