// Small files whose headers declare huge pictures: `scale` refuses them before decoding a pixel,
// and `minfo` never decodes them either.

#include "MediaFixtures.h"
#include "ScaleArgs.h"

#include <gtest/gtest.h>

#include <ostream>

#include <zlib.h>

#include <fstream>
#include <functional>
#include <iterator>

using namespace mediatest;

namespace {

void putLittle(std::string& bytes, size_t at, juce::uint32 value, int width)
{
  for (int i = 0; i < width; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

void putBig(std::string& bytes, size_t at, juce::uint32 value)
{
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * (3 - i)));
}

std::string fileBytes(const juce::String& path)
{
  std::ifstream file(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A small picture FreeImage wrote, with the size in its header changed by `patch`.
std::string patchedPicture(const TempFolder& folder, FREE_IMAGE_FORMAT format,
                           const std::function<void(std::string&)>& patch)
{
  const juce::String path = inside(folder, "small");
  writeImage(quadrantPicture(8, 8).get(), format, path);
  std::string bytes = fileBytes(path);
  patch(bytes);
  return bytes;
}

// A BMP whose info header declares width x height.
std::string hugeBmp(const TempFolder& folder, juce::uint32 width, juce::uint32 height)
{
  return patchedPicture(folder, FIF_BMP, [=](std::string& bytes) {
    putLittle(bytes, 18, width, 4);
    putLittle(bytes, 22, height, 4);
  });
}

// A PNG whose IHDR is changed by `patch`, its checksum made to match.
std::string patchedPng(const TempFolder& folder, const std::function<void(std::string&)>& patch)
{
  return patchedPicture(folder, FIF_PNG, [&](std::string& bytes) {
    patch(bytes);
    const auto* chunk = reinterpret_cast<const Bytef*>(bytes.data() + 12);
    putBig(bytes, 29, static_cast<juce::uint32>(crc32(0, chunk, 17)));
  });
}

// A PNG whose IHDR declares width x height.
std::string hugePng(const TempFolder& folder, juce::uint32 width, juce::uint32 height)
{
  return patchedPng(folder, [=](std::string& bytes) {
    putBig(bytes, 16, width);
    putBig(bytes, 20, height);
  });
}

// A PNG whose IHDR declares a black-and-white picture of width x height, one bit a pixel: a decoder
// let past the budget sets aside 32 MiB for 16384 x 16384 rather than 768 MiB.
std::string hugeBilevelPng(const TempFolder& folder, juce::uint32 width, juce::uint32 height)
{
  return patchedPng(folder, [=](std::string& bytes) {
    putBig(bytes, 16, width);
    putBig(bytes, 20, height);
    bytes[24] = 1;  // bit depth
    bytes[25] = 0;  // colour type: grey
  });
}

// An uncompressed 8-bit grey TIFF of one strip that declares width x height and holds 16 bytes.
std::string hugeTiff(juce::uint32 width, juce::uint32 height)
{
  struct Entry {
    juce::uint32 tag, type, value;
  };
  const Entry entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},      {259, 3, 1}, {262, 3, 1},
                           {273, 4, 0},     {277, 3, 1},      {278, 4, height}, {279, 4, 16}};
  const size_t count = std::size(entries);
  const size_t dataAt = 8 + 2 + count * 12 + 4;
  std::string bytes(dataAt + 16, '\0');
  bytes.replace(0, 4, "II*\0", 4);
  putLittle(bytes, 4, 8, 4);
  putLittle(bytes, 8, static_cast<juce::uint32>(count), 2);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 10 + i * 12;
    putLittle(bytes, at, entries[i].tag, 2);
    putLittle(bytes, at + 2, entries[i].type, 2);
    putLittle(bytes, at + 4, 1, 4);
    putLittle(bytes, at + 8, entries[i].tag == 273 ? static_cast<juce::uint32>(dataAt) : entries[i].value, 4);
  }
  return bytes;
}

// A GIF frame of width x height, holding a few bytes of picture data.
std::string gifFrame(juce::uint32 width, juce::uint32 height)
{
  std::string frame("\x2c\0\0\0\0\0\0\0\0\0", 10);
  putLittle(frame, 5, width, 2);
  putLittle(frame, 7, height, 2);
  return frame + std::string("\x02\x02\x44\x01\0", 5);
}

// A GIF with a two-colour table whose screen and first frame declare width x height, and any
// further frames.
std::string hugeGif(juce::uint32 screenWidth, juce::uint32 screenHeight, juce::uint32 frameWidth,
                    juce::uint32 frameHeight, const std::string& furtherFrames = {})
{
  std::string bytes(
      "GIF89a\0\0\0\0\x80\0\0"
      "\0\0\0\xff\xff\xff",
      19);
  putLittle(bytes, 6, screenWidth, 2);
  putLittle(bytes, 8, screenHeight, 2);
  // A comment extension before the frame, as real files have.
  bytes += std::string(
      "\x21\xfe\x03"
      "abc"
      "\0",
      7);
  return bytes + gifFrame(frameWidth, frameHeight) + furtherFrames + "\x3b";
}

struct HugeCase {
  const char* label;
  const char* fileName;
  std::function<std::string(const TempFolder&)> make;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const HugeCase& c, std::ostream* out)
{
  *out << c.label;
}

const HugeCase hugeCases[] = {
    {"Tiff60000Square", "huge.tif", [](const TempFolder&) { return hugeTiff(60000, 60000); }},
    {"TiffOneRowTooLong", "wide.tif", [](const TempFolder&) { return hugeTiff(1u << 29, 1); }},
    {"Bmp50000Square", "huge.bmp", [](const TempFolder& t) { return hugeBmp(t, 50000, 50000); }},
    {"Bmp20000Square", "garbage.bmp", [](const TempFolder& t) { return hugeBmp(t, 20000, 20000); }},
    {"Png30000Square", "huge.png", [](const TempFolder& t) { return hugePng(t, 30000, 30000); }},
    {"GifScreenAndFrame65535Square", "huge.gif", [](const TempFolder&) { return hugeGif(65535, 65535, 65535, 65535); }},
    {"GifSmallScreenHugeFrame", "frame.gif", [](const TempFolder&) { return hugeGif(8, 8, 65535, 65535); }},
    {"GifHugeScreenSmallFrame", "screen.gif", [](const TempFolder&) { return hugeGif(65535, 65535, 8, 8); }},
    {"GifHugeThirdFrame", "third.gif",
     [](const TempFolder&) { return hugeGif(8, 8, 8, 8, gifFrame(8, 8) + gifFrame(20000, 20000)); }},
};

class DeclaredSize : public ::testing::TestWithParam<HugeCase> {
protected:
  TempFolder temp;
};

TEST_P(DeclaredSize, HugePictureIsRefusedBeforeDecoding)
{
  const juce::String source = inside(temp, GetParam().fileName);
  writeText(source, GetParam().make(temp));
  const juce::String target = inside(temp, "thumb.jpg");
  EXPECT_EQ(scale({source, target}).outcome.getErrorMessage(), "Image is too large");
  EXPECT_FALSE(juce::File(target).exists());

  // `minfo` reads the header alone, or, where the format has no such reading, reports no
  // picture rather than decode it.
  const Reply info = callCommand("minfo", jsonArgs("{\"fpath\":" + juce::JSON::toString(source).toStdString() + "}"));
  ASSERT_TRUE(info.outcome.wasOk());
  const juce::var width = info.result["width"];
  EXPECT_TRUE(width.isVoid() || static_cast<int>(width) > 8) << juce::JSON::toString(info.result, true);
}

INSTANTIATE_TEST_SUITE_P(Headers, DeclaredSize, ::testing::ValuesIn(hugeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The budget's edge: 16384 x 16384 is the largest square that fits, one row or column more does
// not. The PNGs hold an 8 x 8 picture's data, so the one let through fails in the decoder, at once
// and with the decoder's own error, instead of being refused by its header.
TEST(DeclaredSizeAtTheEdge, ExactlyTheBudgetIsDecodedAndOneColumnMoreIsRefused)
{
  const TempFolder temp;
  const struct {
    juce::uint32 width;
    juce::uint32 height;
    const char* error;
  } cases[] = {{16384, 16384, "Unable to load image"},
               {16384, 16385, "Image is too large"},
               {16385, 16384, "Image is too large"}};
  for (const auto& c : cases) {
    const juce::String name = juce::String(c.width) + "x" + juce::String(c.height);
    const juce::String source = inside(temp, name + ".png");
    writeText(source, hugeBilevelPng(temp, c.width, c.height));
    const Reply reply = scale({source, inside(temp, name + ".jpg")});
    EXPECT_EQ(reply.outcome.getErrorMessage(), juce::String(c.error)) << name;
  }
}

TEST(DeclaredSizeWithinBudget, SmallPicturesOfEveryCheckedKindStillScale)
{
  const TempFolder temp;
  const std::pair<const char*, std::string> sources[] = {{"grey.tif", hugeTiff(4, 4)},
                                                         {"tiny.gif", hugeGif(4, 4, 4, 4)},
                                                         {"frames.gif", hugeGif(4, 4, 4, 4, gifFrame(4, 4))}};
  for (const auto& [name, bytes] : sources) {
    writeText(inside(temp, name), bytes);
    const juce::String target = inside(temp, juce::String(name) + ".jpg");
    const Reply reply = scale({inside(temp, name), target});
    EXPECT_TRUE(reply.outcome.wasOk()) << name << ": " << reply.outcome.getErrorMessage();
    EXPECT_EQ(inspectJpeg(target).width, 4) << name;
  }
}

// The budget counts each of a GIF's rectangles by its own pixels: a screen one pixel high and a
// frame one pixel wide, each just past the budget's side, are small pictures.
TEST(DeclaredSizeWithinBudget, GifRectanglesAreCountedEachByItsOwnPixels)
{
  const TempFolder temp;
  const juce::String source = inside(temp, "thin.gif");
  writeText(source, hugeGif(16385, 1, 1, 16385));
  const juce::String target = inside(temp, "thin.jpg");
  const Reply reply = scale({source, target});
  EXPECT_TRUE(reply.outcome.wasOk()) << reply.outcome.getErrorMessage();
  EXPECT_EQ(inspectJpeg(target).height, 64);
}

}  // namespace
