// Small files that cost a decoder minutes and gigabytes, through the real agent: each request is
// answered within the decode bound, the agent itself never holds the decode, and it answers the
// next request.

#include "AgentProcesses.h"
#include "AgentSession.h"
#include "Deadline.h"
#include "HostileFiles.h"
#include "JpegFixtures.h"
#include "MediaFixtures.h"
#include "ScaleArgs.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <unistd.h>
#include <functional>
#include <ostream>
#include <sstream>
#include <vector>

using namespace mediatest;
using systest::AgentSession;

namespace {

// More than the agent holds for any request of its own, far less than any of these decodes takes.
constexpr juce::int64 agentPeakBound = juce::int64(512) << 20;

std::string hugeJpeg(JpegScans scans)
{
  std::string bytes = jpegBytes({16, 16, 3, scans, 0});
  declareJpegSize(bytes, 30000, 30000);
  return bytes;
}

// A float RGBA TIFF of 16384 x 16384 (exactly the pixel budget, 4 GiB of pixels).
std::string floatTiffAtBudget(const TempFolder& folder)
{
  return zeroTiff(inside(folder, "float-made.tif"), {16384, 4, 32, SAMPLEFORMAT_IEEEFP});
}

// A Flate image of 40000 x 40000 grey pixels (1.6 GB) in about a megabyte.
std::string hugeFlatePdf()
{
  return pdfWithImage("/Width 40000 /Height 40000 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                      deflatedZeros(juce::int64(40000) * 40000));
}

// A DXT1 texture declaring 4278190144 x 64 pixels in 2 KiB: a format whose header the library
// reads only by decoding the whole picture, which takes gigabytes and ends in an exception.
std::string hugeDds()
{
  std::string header(128, '\0');
  const auto put32 = [&header](size_t at, juce::uint32 value) {
    for (int i = 0; i < 4; ++i)
      header[at + i] = static_cast<char>(value >> (8 * i));
  };
  header.replace(0, 4, "DDS ");
  put32(4, 124);          // header size
  put32(8, 0x000A1007);   // caps, height, width, pixel format, mipmap count, linear size
  put32(12, 64);          // height
  put32(16, 0xFF000040);  // width
  put32(20, 0x007FFFFF);  // linear size
  put32(76, 32);          // pixel format size
  put32(80, 4);           // a four-character code follows
  header.replace(84, 4, "DXT1");
  put32(108, 0x1000);  // a texture
  return header + std::string(2048, '\0');
}

struct HostileCase {
  const char* label;
  const char* fileName;
  std::function<std::string(const TempFolder&)> make;
  int mtype;
  const char* error;
  // The width `minfo` reports, 0 when not asked, -1 when it reports no picture members.
  int declaredWidth;
  // The decode time bound set for the run, empty for the agent's own (60 s).
  const char* decodeSeconds;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
  *out << c.label;
}

const HostileCase hostileCases[] = {
    // The decoder would gather every scan's coefficients at the full size: refused by the budget,
    // and described from the header alone.
    {"ProgressiveJpeg30000Square", "huge.jpg", [](const TempFolder&) { return hugeJpeg(JpegScans::progressive); }, 1,
     "Image is too large", 30000, ""},
    {"ComponentScansJpeg30000Square", "scans.jpg",
     [](const TempFolder&) { return hugeJpeg(JpegScans::componentScans); }, 1, "Image is too large", 30000, ""},
    // Within the pixel budget, but 4 GiB of pixels: refused by its depth before a pixel is decoded.
    {"FloatRgbaTiffAtBudget", "float.tif", floatTiffAtBudget, 1, "Image is too large", 16384, ""},
    // Minutes of drawing: ended at the time bound, here shortened for the test.
    {"PdfJbig2Image65535Square", "jbig2.pdf", [](const TempFolder&) { return hugeJbig2Pdf(); }, 8,
     "RenderPDFPageToDC() error", 0, "2"},
    {"PdfFlateImage40000Square", "flate.pdf", [](const TempFolder&) { return hugeFlatePdf(); }, 8,
     "RenderPDFPageToDC() error", 0, "2"},
    // Its header is read by decoding it whole, so `minfo` too meets the memory bound.
    {"DdsTexture4278190144Wide", "huge.dds", [](const TempFolder&) { return hugeDds(); }, 1, "Unable to load image", -1,
     ""},
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {
protected:
  TempFolder temp;
};

TEST_P(HostileFile, IsAnsweredWithinTheBoundAndTheAgentGoesOn)
{
  const HostileCase& hostile = GetParam();
  const juce::String source = inside(temp, hostile.fileName);
  writeText(source, hostile.make(temp));
  const juce::String target = inside(temp, "thumb.jpg");
  AgentSession agent(testsupport::EnvironmentChanges{{"BREVLAN_TEST_DECODE_SECONDS", hostile.decodeSeconds}});

  if (hostile.declaredWidth != 0) {
    const systest::Reply info = agent.request("minfo", systest::textArgs("fpath", source.toStdString()));
    ASSERT_TRUE(info.ok) << info.error;
    if (hostile.declaredWidth > 0)
      EXPECT_EQ(static_cast<int>(info.result["width"]), hostile.declaredWidth);
    else
      EXPECT_FALSE(info.result.hasProperty("width"));
  }
  ScaleArgs args{source, target};
  args.mtype = hostile.mtype;
  const systest::Reply made = agent.request("scale", args.toVar());
  EXPECT_FALSE(made.ok);
  EXPECT_EQ(made.error, hostile.error);
  EXPECT_FALSE(juce::File(target).exists());

  EXPECT_LT(peakMemory(agent.pid()), agentPeakBound);
  EXPECT_TRUE(agent.request("help").ok);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, ::testing::ValuesIn(hostileCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The same layouts at an ordinary size still make thumbnails, through the bounded child.
TEST(BoundedDecode, OrdinaryPicturesOfEveryScanLayoutAreScaled)
{
  const TempFolder temp;
  AgentSession agent;
  for (const JpegScans scans : {JpegScans::oneScan, JpegScans::progressive, JpegScans::componentScans}) {
    const juce::String source = inside(temp, "picture.jpg");
    writeText(source, jpegBytes({640, 480, 3, scans, 0}));
    const juce::String target = inside(temp, "thumb.jpg");
    ScaleArgs args{source, target};
    args.width = args.height = 100;
    const systest::Reply made = agent.request("scale", args.toVar());
    ASSERT_TRUE(made.ok) << static_cast<int>(scans) << ": " << made.error;
    EXPECT_EQ(static_cast<juce::int64>(made.result), juce::File(target).getSize());
    EXPECT_EQ(inspectJpeg(target).width, 100);
    EXPECT_EQ(inspectJpeg(target).height, 75);
  }
}

// The worker lives on between requests: each request's memory bound counts from where that request
// begins, and a document's mapping is not part of it.
TEST(BoundedDecode, EachRequestIsBoundedFromItsOwnStart)
{
  const TempFolder temp;
  AgentSession agent;
  const juce::String picture = inside(temp, "picture.jpg");
  writeText(picture, jpegBytes({64, 48, 3, JpegScans::oneScan, 0}));
  const juce::String document = inside(temp, "sparse.pdf");
  writeText(document, threePagePdf());
  // Beyond what the PDF reader takes (2 GiB), and beyond the decode's memory bound once mapped.
  ASSERT_EQ(::truncate(document.toRawUTF8(), juce::int64(5) << 30), 0);
  ScaleArgs pdf{document, inside(temp, "page.jpg")};
  pdf.mtype = 8;
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(agent.request("scale", ScaleArgs{picture, inside(temp, "thumb.jpg")}.toVar()).ok);
    EXPECT_EQ(agent.request("scale", pdf.toVar()).error, "RenderPDFPageToDC() error");
  }
}

// A JPEG whose EXIF block claims 65281 entries in its first directory: the picture library's
// EXIF reader follows that count far past the block and ends the process that reads it.
TEST(HeaderRead, DamagedExifBlockNeverEndsTheAgent)
{
  const TempFolder temp;
  std::vector<unsigned char> exif = exifSegment(6);
  exif[18] = 0x01;
  exif[19] = 0xFF;
  std::string bytes = jpegBytes({24, 16, 3, JpegScans::oneScan, 0});
  bytes.insert(2, std::string(exif.begin(), exif.end()));
  const juce::String source = inside(temp, "damaged.jpg");
  writeText(source, bytes);
  AgentSession agent;

  const systest::Reply info = agent.request("minfo", systest::textArgs("fpath", source.toStdString()));
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(static_cast<int>(info.result["width"]), 24);
  EXPECT_EQ(static_cast<int>(info.result["orn"]), 0);
  const systest::Reply made = agent.request("scale", ScaleArgs{source, inside(temp, "thumb.jpg")}.toVar());
  EXPECT_TRUE(made.ok || made.error == "Unable to load image") << made.error;
  EXPECT_TRUE(agent.request("help").ok);
}

// Small files whose header declares a block of gigabytes past the file's end.
struct DeclaredCase {
  const char* label;
  const char* fileName;
  std::string bytes;
};

void PrintTo(const DeclaredCase& c, std::ostream* out)
{
  *out << c.label;
}

const DeclaredCase declaredCases[] = {
    {"PsdColourModeData2GiB", "colours.psd", psdDeclaring(PsdBlock::colourModeData, 0x7FFFFFF0)},
    {"PsdColourModeData1_5GiB", "colours.psd", psdDeclaring(PsdBlock::colourModeData, 0x60000000)},
    {"PsdIccProfile", "profile.psd", psdDeclaring(PsdBlock::iccProfileResource, 0x7FFFFFF0)},
    {"PngTextChunk", "text.png", pngDeclaringText(0x7FFFFFF0)},
};

class DeclaredBlock : public ::testing::TestWithParam<DeclaredCase> {};

// Each is answered at once as a picture that cannot be read, both as the worker's first job and
// after a job that left the worker holding memory, and costs neither the agent nor its worker
// more than a small bound beyond what each held before.
TEST_P(DeclaredBlock, IsAnsweredAtOnceWithinABoundWhateverTheWorkerDidBefore)
{
  constexpr juce::int64 headerReadBound = juce::int64(64) << 20;
  constexpr auto answerMilliseconds = 1000;
  const auto millisecondsSince = [](testsupport::Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::Clock::now() - start).count();
  };
  const TempFolder temp;
  const juce::String source = inside(temp, GetParam().fileName);
  writeText(source, GetParam().bytes);
  const juce::String picture = inside(temp, "picture.jpg");
  writeText(picture, jpegBytes({640, 480, 3, JpegScans::progressive, 0}));
  AgentSession agent;
  const pid_t worker = workerOf(agent.pid());
  ASSERT_GT(worker, 0);

  for (const bool afterAJob : {false, true}) {
    SCOPED_TRACE(afterAJob ? "after an earlier job" : "as the worker's first job");
    if (afterAJob) {
      ASSERT_TRUE(agent.request("scale", ScaleArgs{picture, inside(temp, "picture-thumb.jpg")}.toVar()).ok);
    }
    const juce::int64 agentBefore = peakMemory(agent.pid());
    const juce::int64 workerBefore = peakMemory(worker);

    auto start = testsupport::Clock::now();
    const systest::Reply info = agent.request("minfo", systest::textArgs("fpath", source.toStdString()));
    EXPECT_LT(millisecondsSince(start), answerMilliseconds);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(static_cast<juce::int64>(info.result["fsize"]), static_cast<juce::int64>(GetParam().bytes.size()));
    EXPECT_EQ(static_cast<int>(info.result["mtype"]), 0);
    EXPECT_FALSE(info.result.hasProperty("width"));

    start = testsupport::Clock::now();
    const systest::Reply made = agent.request("scale", ScaleArgs{source, inside(temp, "thumb.jpg")}.toVar());
    EXPECT_LT(millisecondsSince(start), answerMilliseconds);
    EXPECT_EQ(made.error, "Unable to load image");

    EXPECT_LT(peakMemory(agent.pid()), agentBefore + headerReadBound);
    EXPECT_LT(peakMemory(worker), workerBefore + headerReadBound);
  }
  EXPECT_EQ(workerOf(agent.pid()), worker);
}

INSTANTIATE_TEST_SUITE_P(Headers, DeclaredBlock, ::testing::ValuesIn(declaredCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A PNG whose chunks before its image data take more than 64 KiB: compressed texts, each of which
// the picture library inflates a thousandfold as it reads the header (up to its own limit of a few
// megabytes per chunk), seconds of processor time in all. `minfo` describes the picture, and that
// time is the worker's, never the agent's.
TEST(PngHeader, ChunksOfMoreThan64KiBAreReadOutsideTheAgent)
{
  constexpr long long agentTicksBound = 50;  // half a second
  const TempFolder temp;
  const juce::String source = inside(temp, "texts.png");
  const std::string bytes = pngWithInflatingTexts(24, juce::int64(7) << 20);
  ASSERT_GT(bytes.size(), 64u * 1024);
  writeText(source, bytes);
  AgentSession agent;
  const auto ticksBefore = stateOf(agent.pid());
  ASSERT_TRUE(ticksBefore);

  const systest::Reply info = agent.request("minfo", systest::textArgs("fpath", source.toStdString()));
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(static_cast<int>(info.result["mtype"]), 1);
  EXPECT_EQ(static_cast<int>(info.result["width"]), 64);
  const auto ticksAfter = stateOf(agent.pid());
  ASSERT_TRUE(ticksAfter);
  EXPECT_LT(ticksAfter->processorTicks - ticksBefore->processorTicks, agentTicksBound);
}

// 16-bit RGBA of 16384 x 16384 takes 2 GiB of pixels, more than the decode's bound holds beside
// its decoder: refused before a pixel is decoded, in either layout that holds the whole picture.
TEST(PictureDepth, Rgba16AtThePixelBudgetIsRefusedUpFront)
{
  const TempFolder temp;
  const juce::String tiff = inside(temp, "rgba16.tif");
  zeroTiff(tiff, {16384, 4, 16, SAMPLEFORMAT_UINT});
  const juce::String png = inside(temp, "rgba16.png");
  writeText(png, interlacedRgba16Png(16384));
  AgentSession agent;
  for (const juce::String& source : {tiff, png}) {
    SCOPED_TRACE(source);
    const systest::Reply info = agent.request("minfo", systest::textArgs("fpath", source.toStdString()));
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(static_cast<int>(info.result["width"]), 16384);
    EXPECT_EQ(static_cast<int>(info.result["bpp"]), 64);
    EXPECT_EQ(agent.request("scale", ScaleArgs{source, inside(temp, "thumb.jpg")}.toVar()).error, "Image is too large");
  }
}

}  // namespace
