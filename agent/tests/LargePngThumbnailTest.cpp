// PNG thumbnails of pictures many times the thumbnail's size, which the agent shrinks while it
// decodes: the same size, colours and turn as the thumbnail of the whole decoded picture, for
// every kind of PNG.

#include "MediaFixtures.h"
#include "ScaleArgs.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <functional>

using namespace mediatest;

namespace {

constexpr int sourceWidth = 1203;
constexpr int sourceHeight = 901;

// Red grows to the right, green downwards, blue along the diagonal, with a fine pattern on top
// that only averaging smooths away.
Bitmap gradientPicture()
{
  Bitmap picture(FreeImage_Allocate(sourceWidth, sourceHeight, 24));
  for (int y = 0; y < sourceHeight; ++y) {
    // FreeImage stores lines bottom-up, so line sourceHeight - 1 - y is row y counted from the
    // top.
    BYTE* pixel = FreeImage_GetScanLine(picture.get(), sourceHeight - 1 - y);
    for (int x = 0; x < sourceWidth; ++x, pixel += 3) {
      // Each channel stays within a byte. For example, x = 1201, y = 0 gives red 1201 * 200 / 1203
      // = 199 plus a ripple of 24, which is 223.
      const int ripple = ((x + y) % 2) * 24;
      pixel[FI_RGBA_RED] = static_cast<BYTE>(x * 200 / sourceWidth + ripple);
      pixel[FI_RGBA_GREEN] = static_cast<BYTE>(y * 200 / sourceHeight + ripple);
      pixel[FI_RGBA_BLUE] = static_cast<BYTE>((x + y) * 200 / (sourceWidth + sourceHeight) + ripple);
    }
  }
  return picture;
}

// How one kind of PNG is made from the gradient: a conversion of the 24-bit picture, plus the
// flags passed to FreeImage_Save.
struct PngKind {
  const char* label;
  std::function<Bitmap(FIBITMAP*)> convert;
  int saveFlags;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const PngKind& c, std::ostream* out)
{
  *out << c.label;
}

// The interlaced kind differs from the 8-bit RGB kind only in its save flags, so any difference
// between the two comes from how the file is stored.
const PngKind pngKinds[] = {
    {"Rgb8Bit", [](FIBITMAP* p) { return Bitmap(FreeImage_Clone(p)); }, PNG_DEFAULT},
    {"Rgb16Bit", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertToRGB16(p)); }, PNG_DEFAULT},
    {"RgbWithAlpha", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertTo32Bits(p)); }, PNG_DEFAULT},
    {"Grey", [](FIBITMAP* p) { return Bitmap(FreeImage_ConvertToGreyscale(p)); }, PNG_DEFAULT},
    {"Palette", [](FIBITMAP* p) { return Bitmap(FreeImage_ColorQuantize(p, FIQ_WUQUANT)); }, PNG_DEFAULT},
    {"Interlaced", [](FIBITMAP* p) { return Bitmap(FreeImage_Clone(p)); }, PNG_INTERLACED},
};

// The thumbnail of the whole decoded picture, as 24-bit pixels.
Bitmap wholePictureThumbnail(const juce::String& path, int size)
{
  const Bitmap whole(FreeImage_Load(FIF_PNG, path.toRawUTF8(), 0));
  // The thumbnail's longer side is `size`. Converting it to 24 bits afterwards lets pixelAt read
  // three bytes per pixel, whatever kind of PNG was loaded.
  const Bitmap thumbnail(FreeImage_MakeThumbnail(whole.get(), size, TRUE));
  return Bitmap(FreeImage_ConvertTo24Bits(thumbnail.get()));
}

// The mean difference of all channels of two pictures of one size.
double meanDifference(FIBITMAP* actual, FIBITMAP* expected)
{
  // The size comes from `expected` alone, so callers assert that both sizes are equal first. The
  // result is the average absolute channel difference, from 0 to 255.
  const int width = static_cast<int>(FreeImage_GetWidth(expected));
  const int height = static_cast<int>(FreeImage_GetHeight(expected));
  double total = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int a = pixelAt(actual, x, y);
      const int e = pixelAt(expected, x, y);
      for (const int shift : {16, 8, 0})
        total += std::abs(((a >> shift) & 0xFF) - ((e >> shift) & 0xFF));
    }
  }
  return total / (3.0 * width * height);
}

class LargePng : public ::testing::TestWithParam<PngKind> {
protected:
  TempFolder temp;
};

TEST_P(LargePng, ThumbnailMatchesTheWholePicturesThumbnail)
{
  const Bitmap gradient = gradientPicture();
  const Bitmap converted = GetParam().convert(gradient.get());
  ASSERT_NE(converted, nullptr);
  const juce::String source = inside(temp, "large.png");
  // The save must succeed for this conversion and these flags before the agent is asked for
  // anything.
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, converted.get(), source.toRawUTF8(), GetParam().saveFlags));

  // The same target is overwritten for each size. The box asked for is half as tall as it is wide.
  // Yet the result must match a thumbnail whose longer side is `size`, so the size assertions pin
  // how the agent treats that box for this landscape source.
  for (const int size : {64, 150, 256}) {
    const juce::String target = inside(temp, "thumb.jpg");
    ScaleArgs args{source, target};
    args.width = size;
    args.height = size / 2;
    ASSERT_TRUE(scale(args).outcome.wasOk()) << size;
    const Bitmap expected = wholePictureThumbnail(source, size);
    const Bitmap actual = loadJpeg(target);
    ASSERT_NE(actual, nullptr);
    ASSERT_EQ(FreeImage_GetWidth(actual.get()), FreeImage_GetWidth(expected.get())) << size;
    ASSERT_EQ(FreeImage_GetHeight(actual.get()), FreeImage_GetHeight(expected.get())) << size;
    // The limit applies to the average over all channels, so a few badly wrong pixels can pass
    // while a broad shift in colour cannot.
    EXPECT_LT(meanDifference(actual.get(), expected.get()), 4.0) << size;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LargePng, ::testing::ValuesIn(pngKinds),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LargePngTurn, IsTurnedByTheRequestedOrientation)
{
  const TempFolder temp;
  const juce::String source = inside(temp, "quadrants.png");
  writeImage(quadrantPicture(1000, 600).get(), FIF_PNG, source);
  for (const int orn : {1, 3, 6, 8}) {
    ScaleArgs args{source, inside(temp, "thumb.jpg")};
    args.orn = orn;
    ASSERT_TRUE(scale(args).outcome.wasOk()) << orn;
    const Bitmap thumbnail = loadJpeg(args.tpath);
    // Orientations 5 to 8 swap width and height; of the ones tried here, that means 6 and 8.
    const bool turned = orn >= 5;
    const int width = static_cast<int>(FreeImage_GetWidth(thumbnail.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(thumbnail.get()));
    // No size is set here. The expected 64 x 38 is the 1000 x 600 source with its longer side at
    // 64: 600 * 64 / 1000 = 38.4, written as 38.
    EXPECT_EQ(width, turned ? 38 : 64) << orn;
    EXPECT_EQ(height, turned ? 64 : 38) << orn;
    const auto corners = displayedCorners(orn);
    // Corners are sampled 2 pixels in from each edge, in displayedCorners' order: top-left,
    // top-right, bottom-left, bottom-right. closeColour's default tolerance of 48 applies.
    const int xs[] = {2, width - 3, 2, width - 3};
    const int ys[] = {2, 2, height - 3, height - 3};
    for (int corner = 0; corner < 4; ++corner)
      EXPECT_TRUE(closeColour(pixelAt(thumbnail.get(), xs[corner], ys[corner]), quadrantColour(corners[corner])))
          << "orientation " << orn << ", corner " << corner;
  }
}

}  // namespace
