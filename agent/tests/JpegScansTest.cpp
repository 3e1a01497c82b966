// A JPEG whose picture comes in several scans is described from its markers alone: `minfo` gives
// what the JPEG loader itself reads from the whole file (size, bits, colours, orientation), for
// every component count and scan layout.

#include "AgentCall.h"
#include "JpegFixtures.h"
#include "MediaFixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

using namespace mediatest;

namespace {

// One parameter set: component count, scan layout and EXIF orientation.
struct LayoutCase {
  int components;
  JpegScans scans;
  juce::uint16 orientation;
};

// Lets gtest print a readable description of a failing case.
void PrintTo(const LayoutCase& c, std::ostream* out)
{
  *out << c.components << " components, layout " << static_cast<int>(c.scans) << ", orientation " << c.orientation;
}

// Every combination: 3 component counts, 3 layouts and 2 orientations give 18 cases.
std::vector<LayoutCase> layoutCases()
{
  std::vector<LayoutCase> cases;
  for (const int components : {1, 3, 4})
    for (const JpegScans scans : {JpegScans::oneScan, JpegScans::progressive, JpegScans::componentScans})
      for (const juce::uint16 orientation : {0, 6})
        cases.push_back({components, scans, orientation});
  return cases;
}

class JpegScanLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
  TempFolder temp;
};

TEST_P(JpegScanLayout, MinfoGivesWhatTheLoaderReadsFromTheWholeFile)
{
  const LayoutCase& layout = GetParam();
  const juce::String path = inside(temp, "picture.jpg");
  writeText(path, jpegBytes({40, 24, layout.components, layout.scans, layout.orientation}));

  // The loader's own header read gathers every scan: cheap for a picture this small.
  const Bitmap loaded(FreeImage_Load(FIF_JPEG, path.toRawUTF8(), FIF_LOAD_NOPIXELS));
  ASSERT_NE(loaded, nullptr);
  const Reply info = callCommand("minfo", jsonArgs("{\"fpath\":" + quoted(path) + "}"));
  ASSERT_TRUE(info.outcome.wasOk());
  const juce::var& result = info.result;
  EXPECT_EQ(static_cast<int>(result["mtype"]), 1);
  EXPECT_EQ(static_cast<int>(result["bpp"]), static_cast<int>(FreeImage_GetBPP(loaded.get())));
  // Orientations 5 to 8 turn the picture by a quarter, so with orientation 6 minfo's width must
  // equal the loader's height.
  const bool turned = layout.orientation > 4;
  EXPECT_EQ(static_cast<int>(result["width"]),
            static_cast<int>(turned ? FreeImage_GetHeight(loaded.get()) : FreeImage_GetWidth(loaded.get())));
  EXPECT_EQ(static_cast<int>(result["height"]),
            static_cast<int>(turned ? FreeImage_GetWidth(loaded.get()) : FreeImage_GetHeight(loaded.get())));
  EXPECT_EQ(static_cast<int>(result["orn"]), layout.orientation);
  // Both three and four components are expected to be reported as "RGB".
  const char* const colours = layout.components == 1 ? "Black and White" : "RGB";
  EXPECT_EQ(result["clr"].toString(), colours);
}

std::string caseName(const ::testing::TestParamInfo<LayoutCase>& info)
{
  // Indexed directly by component count, so only entries 1, 3 and 4 are used; layouts follow the
  // enum's order. Example: "GreyProgressiveOrientation6".
  static const char* const kinds[] = {"", "Grey", "", "Colour", "Cmyk"};
  static const char* const layouts[] = {"OneScan", "Progressive", "ComponentScans"};
  return std::string(kinds[info.param.components]) + layouts[static_cast<int>(info.param.scans)] + "Orientation" +
         std::to_string(info.param.orientation);
}

INSTANTIATE_TEST_SUITE_P(Layouts, JpegScanLayout, ::testing::ValuesIn(layoutCases()), caseName);

}  // namespace
