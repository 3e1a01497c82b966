// One picture, and one answer, per file at every width, through the real agent: a PNG many times
// its thumbnail's size is shrunk while it is decoded, a smaller one is decoded whole, and a picture
// no larger than its thumbnail is only copied; each of those paths must give what the others give.

#include "AgentSession.h"
#include "CaseName.h"
#include "MediaFixtures.h"
#include "ScaleArgs.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using namespace mediatest;

namespace {

// How a test PNG is written: colour type, and the colour chunks that say how to show it.
struct PngStyle {
  int colourType = PNG_COLOR_TYPE_GRAY;
  double gamma = 0;               // the gAMA chunk's value, 0 for none
  bool srgb = false;              // an sRGB chunk (which implies its own gamma)
  int bitDepth = 8;               // 8, or 4 for grey
  bool transparentBlack = false;  // a tRNS chunk that makes level 0 transparent (grey)
};

// The level of the test pictures at column x of a picture `width` wide: a ramp from black to white.
int rampLevel(int x, int width)
{
  return x * 255 / (width - 1);
}

// Writes a horizontal ramp as a PNG with libpng, which, unlike FreeImage, writes colour chunks.
void writeRampPng(const juce::String& path, int width, int height, const PngStyle& style)
{
  std::FILE* const file = std::fopen(path.toRawUTF8(), "wb");
  ASSERT_NE(file, nullptr) << path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, style.bitDepth, style.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(i), static_cast<png_byte>(i)};
  if (style.colourType == PNG_COLOR_TYPE_PALETTE)
    png_set_PLTE(png, info, palette.data(), 256);
  if (style.gamma > 0)
    png_set_gAMA(png, info, style.gamma);
  if (style.srgb)
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_color_16 black{};
  if (style.transparentBlack)
    png_set_tRNS(png, info, nullptr, 0, &black);
  png_write_info(png, info);
  if (style.bitDepth < 8)
    png_set_packing(png);
  const int samples = style.colourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  std::vector<png_byte> row(static_cast<size_t>(width) * samples);
  for (int x = 0; x < width; ++x)
    for (int s = 0; s < samples; ++s)
      row[static_cast<size_t>(x) * samples + s] = static_cast<png_byte>(rampLevel(x, width) >> (8 - style.bitDepth));
  for (int y = 0; y < height; ++y)
    png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  ASSERT_EQ(std::fclose(file), 0);
}

// Asks the real agent for a thumbnail `size` pixels wide at most; the error text, or "" when it
// was written.
std::string thumbnailAt(systest::AgentSession& agent, const juce::String& source, const juce::String& target, int size)
{
  ScaleArgs args{source, target};
  args.width = size;
  args.height = size;
  const systest::Reply reply = agent.request("scale", args.toVar());
  return reply.ok ? std::string() : reply.error;
}

// The green channel at (x, y) of a grey thumbnail.
int levelAt(FIBITMAP* picture, int x, int y)
{
  return (pixelAt(picture, x, y) >> 8) & 0xFF;
}

// The mean difference of one channel (its shift in 0xRRGGBB; green for grey pictures) of two
// pictures of one size.
double meanDifference(FIBITMAP* a, FIBITMAP* b, int shift = 8)
{
  const int width = static_cast<int>(FreeImage_GetWidth(a));
  const int height = static_cast<int>(FreeImage_GetHeight(a));
  double total = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      total += std::abs(((pixelAt(a, x, y) >> shift) & 0xFF) - ((pixelAt(b, x, y) >> shift) & 0xFF));
  return total / (static_cast<double>(width) * height);
}

// ---- Gamma and colour chunks: the shrink path shows the picture as the whole-picture path does.

struct GammaCase {
  const char* label;
  PngStyle style;
  // The gamma the whole-picture load shows the levels with (0: as stored), or -1 when its levels
  // follow no formula worth repeating here.
  double shownGamma;
};

void PrintTo(const GammaCase& c, std::ostream* out)
{
  *out << c.label;
}

const GammaCase gammaCases[] = {
    {"GreyWithoutGamma", {PNG_COLOR_TYPE_GRAY, 0, false}, 0},
    {"GreyLinear", {PNG_COLOR_TYPE_GRAY, 1.0, false}, 1.0},
    {"GreyGamma045", {PNG_COLOR_TYPE_GRAY, 0.45, false}, 0.45},
    {"GreyGamma2", {PNG_COLOR_TYPE_GRAY, 2.0, false}, 2.0},
    {"GreySrgb", {PNG_COLOR_TYPE_GRAY, 0, true}, 1 / 2.2},
    {"GreyLinearWithTransparency", {PNG_COLOR_TYPE_GRAY, 1.0, false, 8, true}, 1.0},
    {"RgbLinear", {PNG_COLOR_TYPE_RGB, 1.0, false}, 1.0},
    {"RgbGamma045", {PNG_COLOR_TYPE_RGB, 0.45, false}, 0.45},
    // The whole-picture load shows a palette as stored, whatever the file's gamma.
    {"PaletteLinear", {PNG_COLOR_TYPE_PALETTE, 1.0, false}, 0},
    // ... and corrects 4-bit grey levels as 4-bit levels.
    {"Grey4BitLinear", {PNG_COLOR_TYPE_GRAY, 1.0, false, 4}, -1},
    {"Grey4BitLinearWithTransparency", {PNG_COLOR_TYPE_GRAY, 1.0, false, 4, true}, -1},
};

class PngGamma : public ::testing::TestWithParam<GammaCase> {
protected:
  TempFolder temp;
  systest::AgentSession agent;
};

// A 1200 x 900 ramp: a thumbnail of 64 is shrunk while decoding (the picture is more than four
// times its size), one of 400 is made from the whole picture.
TEST_P(PngGamma, ShrunkThumbnailShowsWhatTheWholePicturesThumbnailShows)
{
  const juce::String source = inside(temp, "ramp.png");
  writeRampPng(source, 1200, 900, GetParam().style);
  const juce::String small = inside(temp, "small.jpg");
  const juce::String large = inside(temp, "large.jpg");
  ASSERT_EQ("", thumbnailAt(agent, source, small, 64));
  ASSERT_EQ("", thumbnailAt(agent, source, large, 400));

  const Bitmap shrunk = loadJpeg(small);
  const Bitmap whole = loadJpeg(large);
  ASSERT_EQ(FreeImage_GetWidth(shrunk.get()), 64u);
  ASSERT_EQ(FreeImage_GetWidth(whole.get()), 400u);
  const Bitmap wholeAtSmallSize(FreeImage_Rescale(whole.get(), 64, 48, FILTER_BOX));
  EXPECT_LT(meanDifference(shrunk.get(), wholeAtSmallSize.get()), 3.0);

  // Both show the ramp as the file's gamma says, for a display of gamma 2.2: level v is shown as
  // 255 * (v / 255) ^ (1 / (2.2 * gamma)); without a gamma the levels are shown as stored.
  const double gamma = GetParam().shownGamma;
  if (gamma < 0)
    return;
  const double exponent = gamma > 0 ? 1 / (2.2 * gamma) : 1.0;
  for (const int x : {8, 24, 40, 56}) {
    const double stored = (x + 0.5) * 255 / 64;
    const double shown = 255 * std::pow(stored / 255, exponent);
    EXPECT_NEAR(levelAt(shrunk.get(), x, 24), shown, 8) << "column " << x;
    EXPECT_NEAR(levelAt(wholeAtSmallSize.get(), x, 24), shown, 8) << "column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Chunks, PngGamma, ::testing::ValuesIn(gammaCases), testsupport::CaseName());

// ---- Damaged PNGs: the shrink path and the whole-picture path give the same answer.

struct Damage {
  const char* label;
  std::function<void(std::vector<char>&)> apply;
};

void PrintTo(const Damage& d, std::ostream* out)
{
  *out << d.label;
}

// The offset of the last IDAT chunk's type in a PNG file.
size_t lastIdat(const std::vector<char>& bytes)
{
  const std::string text(bytes.begin(), bytes.end());
  return text.rfind("IDAT");
}

const Damage damages[] = {
    {"LastCrcAndEndCut", [](std::vector<char>& b) { b.resize(b.size() - 16); }},
    {"EndChunkCut", [](std::vector<char>& b) { b.resize(b.size() - 12); }},
    {"EndChunkHalfCut", [](std::vector<char>& b) { b.resize(b.size() - 6); }},
    {"LastRowsCut", [](std::vector<char>& b) { b.resize(b.size() - 200); }},
    {"LastCrcWrong", [](std::vector<char>& b) { b[b.size() - 13] ^= 0x55; }},
    {"LastDataByteWrong", [](std::vector<char>& b) { b[b.size() - 17] ^= 0x55; }},
    {"FirstDataByteWrong", [](std::vector<char>& b) { b[lastIdat(b) + 4] ^= 0x55; }},
    {"GarbageAfterEnd", [](std::vector<char>& b) { b.insert(b.end(), 100, 'x'); }},
};

class DamagedPng : public ::testing::TestWithParam<Damage> {
protected:
  TempFolder temp;
  systest::AgentSession agent;
};

// A 400 x 300 picture: 40 is shrunk while decoding, 200 is made from the whole picture.
TEST_P(DamagedPng, GetsTheSameAnswerAtEveryWidth)
{
  const juce::String intact = inside(temp, "intact.png");
  writeRampPng(intact, 400, 300, {PNG_COLOR_TYPE_RGB, 0, false});
  std::ifstream in(intact.toStdString(), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  GetParam().apply(bytes);
  const juce::String damaged = inside(temp, "damaged.png");
  writeText(damaged, std::string(bytes.begin(), bytes.end()));

  const std::string shrunk = thumbnailAt(agent, damaged, inside(temp, "40.jpg"), 40);
  const std::string whole = thumbnailAt(agent, damaged, inside(temp, "200.jpg"), 200);
  EXPECT_EQ(shrunk, whole);
  EXPECT_EQ(juce::File(inside(temp, "40.jpg")).existsAsFile(), juce::File(inside(temp, "200.jpg")).existsAsFile());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPng, ::testing::ValuesIn(damages), testsupport::CaseName());

// ---- Pictures of 16-bit and floating-point samples: the same picture when copied as when shrunk.

// A horizontal ramp of 16-bit grey levels, `side` x `side`.
Bitmap grey16Ramp(int side)
{
  Bitmap picture(FreeImage_AllocateT(FIT_UINT16, side, side, 16));
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<unsigned short*>(FreeImage_GetScanLine(picture.get(), y));
    for (int x = 0; x < side; ++x)
      line[x] = static_cast<unsigned short>(rampLevel(x, side) * 257);
  }
  return picture;
}

struct Grey16Case {
  const char* label;
  FREE_IMAGE_FORMAT format;
  int side;
};

void PrintTo(const Grey16Case& c, std::ostream* out)
{
  *out << c.label;
}

const Grey16Case grey16Cases[] = {
    {"Png32", FIF_PNG, 32},
    {"Tiff100", FIF_TIFF, 100},
};

class Grey16 : public ::testing::TestWithParam<Grey16Case> {
protected:
  TempFolder temp;
  systest::AgentSession agent;
};

// Shown as their upper 8 bits at every width: shrunk (32 of 100), scaled to its own size (32 of
// 32, 100 of 100) or copied (100 and 256 of 32, 256 of 100).
TEST_P(Grey16, ScalesAtEveryWidthToItsUpperEightBits)
{
  const Grey16Case& c = GetParam();
  const juce::String source = inside(temp, c.format == FIF_PNG ? "grey.png" : "grey.tif");
  ASSERT_TRUE(FreeImage_Save(c.format, grey16Ramp(c.side).get(), source.toRawUTF8(), 0));
  for (const int size : {32, 100, 256}) {
    const juce::String target = inside(temp, juce::String(size) + ".jpg");
    ASSERT_EQ("", thumbnailAt(agent, source, target, size)) << size;
    const Bitmap thumbnail = loadJpeg(target);
    const int side = std::min(size, c.side);
    ASSERT_EQ(FreeImage_GetWidth(thumbnail.get()), static_cast<unsigned>(side)) << size;
    for (int x = 2; x < side - 2; x += side / 8)
      EXPECT_NEAR(levelAt(thumbnail.get(), x, side / 2), rampLevel(x, side), 10) << size << ", column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Grey16, ::testing::ValuesIn(grey16Cases), testsupport::CaseName());

// A 100 x 100 picture of each kind of sample FreeImage converts for a thumbnail: its thumbnail
// at 256 (a copy) is the one at 100 (scaled to its own size).
struct SampleKind {
  const char* label;
  FREE_IMAGE_FORMAT format;
  const char* file;
  std::function<Bitmap(FIBITMAP*)> convert;
};

void PrintTo(const SampleKind& k, std::ostream* out)
{
  *out << k.label;
}

const SampleKind sampleKinds[] = {
    {"Rgb16Png", FIF_PNG, "p.png", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertToRGB16(p)); }},
    {"Rgba16Png", FIF_PNG, "p.png", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertToRGBA16(p)); }},
    {"Grey16Png", FIF_PNG, "p.png", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertToUINT16(p)); }},
    {"FloatTiff", FIF_TIFF, "p.tif", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertToFloat(p)); }},
    {"RgbFloatTiff", FIF_TIFF, "p.tif", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertToRGBF(p)); }},
    {"RgbaFloatTiff", FIF_TIFF, "p.tif", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertToRGBAF(p)); }},
    {"RgbFloatHdr", FIF_HDR, "p.hdr", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertToRGBF(p)); }},
    // Its sections and resources are measured against the file before the library reads them.
    {"RgbPsd", FIF_PSD, "p.psd", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertTo24Bits(p)); }},
};

class SmallPicture : public ::testing::TestWithParam<SampleKind> {
protected:
  TempFolder temp;
  systest::AgentSession agent;
};

TEST_P(SmallPicture, CopyIsConvertedAsTheScaledThumbnailIs)
{
  const SampleKind& kind = GetParam();
  const Bitmap quadrants = quadrantPicture(100, 100);
  const Bitmap converted = kind.convert(quadrants.get());
  ASSERT_NE(converted, nullptr);
  const juce::String source = inside(temp, kind.file);
  ASSERT_TRUE(FreeImage_Save(kind.format, converted.get(), source.toRawUTF8(), 0));
  const juce::String scaled = inside(temp, "100.jpg");
  const juce::String copied = inside(temp, "256.jpg");
  ASSERT_EQ("", thumbnailAt(agent, source, scaled, 100));
  ASSERT_EQ("", thumbnailAt(agent, source, copied, 256));
  const Bitmap a = loadJpeg(scaled);
  const Bitmap b = loadJpeg(copied);
  ASSERT_EQ(FreeImage_GetWidth(b.get()), 100u);
  for (const int shift : {16, 8, 0})
    EXPECT_LT(meanDifference(a.get(), b.get(), shift), 2.0) << "channel at bit " << shift;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SmallPicture, ::testing::ValuesIn(sampleKinds), testsupport::CaseName());

// ---- Files cut short: what was never decoded shows as black, never as earlier memory.

// A 64 x 64 picture of noise: every channel of every pixel from a fixed sequence.
Bitmap noisePicture()
{
  Bitmap picture(FreeImage_Allocate(64, 64, 24));
  juce::Random random(27);
  for (int y = 0; y < 64; ++y) {
    BYTE* line = FreeImage_GetScanLine(picture.get(), y);
    for (int i = 0; i < 64 * 3; ++i)
      line[i] = static_cast<BYTE>(random.nextInt(256));
  }
  return picture;
}

// A run-length PCX file of 64 x 64 pixels, with `planes` planes of 8 bits (1: a palette picture,
// 3: colour), whose data ends after its first few bytes.
std::string cutPcx(char planes)
{
  std::string header(128, '\0');
  header[0] = 0x0A;  // maker
  header[1] = 5;     // version
  header[2] = 1;     // run-length encoded
  header[3] = 8;     // bits per pixel and plane
  header[8] = 63;    // last column
  header[10] = 63;   // last row
  header[65] = planes;
  header[66] = 64;  // bytes per line and plane
  header[68] = 1;   // colour
  return header + std::string(12, '\x40');
}

// A run-length TGA file of 64 x 64 pixels of `depth` bits (8: with a colour map of 256 entries)
// whose runs end after `runBytes` bytes: one-pixel packets of a mid grey.
std::string cutRunLengthTga(char depth, size_t runBytes)
{
  const bool mapped = depth == 8;
  std::string header(18, '\0');
  header[1] = mapped ? 1 : 0;   // colour map
  header[2] = mapped ? 9 : 10;  // run-length coded, colour-mapped or true colour
  header[6] = mapped ? 1 : 0;   // 256 map entries
  header[7] = mapped ? 24 : 0;  // of 24 bits
  header[12] = 64;              // width
  header[14] = 64;              // height
  header[16] = depth;
  std::string map(mapped ? 256 * 3 : 0, '\x80');
  if (mapped)
    map.replace(0, 3, 3, '\0');  // entry 0, of the rows the runs never reach, is black
  std::string runs;
  while (runs.size() < runBytes)
    runs += '\0' + std::string(depth / 8, '\x40');
  runs.resize(runBytes);
  return header + map + runs;
}

struct CutFile {
  const char* label;
  const char* name;
  std::string bytes;
  const char* answer;  // "" for a thumbnail
};

void PrintTo(const CutFile& c, std::ostream* out)
{
  *out << c.label;
}

const CutFile cutFiles[] = {
    {"ColourPcx", "cut.pcx", cutPcx(3), ""},
    {"PalettePcx", "cut.pcx", cutPcx(1), ""},
    {"ColourTgaCutInRuns", "cut.tga", cutRunLengthTga(24, 64 * 4), ""},
    {"PaletteTgaCutInRuns", "cut.tga", cutRunLengthTga(8, 64 * 2), ""},
    // Fewer bytes of runs than rows: the library's reader would make the picture up from memory.
    {"ColourTgaShortRuns", "cut.tga", cutRunLengthTga(24, 10), "Unable to load image"},
    {"PaletteTgaShortRuns", "cut.tga", cutRunLengthTga(8, 10), "Unable to load image"},
    {"PaletteTgaCutInMap", "cut.tga", cutRunLengthTga(8, 0).substr(0, 18 + 100), "Unable to load image"},
};

class CutPicture : public ::testing::TestWithParam<CutFile> {
protected:
  TempFolder temp;
  systest::AgentSession agent;
};

// The answer is the same after the agent's memory held noise from other pictures, and the rows
// the file never reached (nearly all of them) are black.
TEST_P(CutPicture, AnswerNeverShowsEarlierMemory)
{
  const juce::String source = inside(temp, GetParam().name);
  writeText(source, GetParam().bytes);
  const juce::String first = inside(temp, "first.jpg");
  const juce::String again = inside(temp, "again.jpg");
  ASSERT_EQ(GetParam().answer, thumbnailAt(agent, source, first, 64));

  const juce::String noise = inside(temp, "noise.tga");
  ASSERT_TRUE(FreeImage_Save(FIF_TARGA, noisePicture().get(), noise.toRawUTF8(), TARGA_SAVE_RLE));
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ("", thumbnailAt(agent, noise, inside(temp, "noise.jpg"), 64));
    const juce::String noisePcx = inside(temp, "noise.pcx");
    writeText(noisePcx, cutPcx(3).substr(0, 128) + std::string(64 * 64 * 3, '\x3f'));
    thumbnailAt(agent, noisePcx, inside(temp, "noise.jpg"), 64);
  }
  ASSERT_EQ(GetParam().answer, thumbnailAt(agent, source, again, 64));
  if (*GetParam().answer != '\0')
    return;

  std::ifstream a(first.toStdString(), std::ios::binary);
  std::ifstream b(again.toStdString(), std::ios::binary);
  EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(a)), {}) ==
              std::string((std::istreambuf_iterator<char>(b)), {}));
  const Bitmap thumbnail = loadJpeg(first);
  int black = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      black += closeColour(pixelAt(thumbnail.get(), x, y), 0x000000, 16) ? 1 : 0;
  EXPECT_GT(black, 64 * 64 * 8 / 10);
}

INSTANTIATE_TEST_SUITE_P(Files, CutPicture, ::testing::ValuesIn(cutFiles), testsupport::CaseName());

}  // namespace
