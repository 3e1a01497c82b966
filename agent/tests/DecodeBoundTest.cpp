// Small files that cost a decoder minutes and gigabytes, through the real agent: each request is
// answered within the decode bound, the agent itself never holds the decode, and it answers the
// next request.

#include "AgentSession.h"
#include "JpegFixtures.h"
#include "MediaFixtures.h"
#include "ScaleArgs.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <unistd.h>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <vector>

using namespace mediatest;
using systest::AgentSession;

namespace {

// More than the agent holds for any request of its own, far less than any of these decodes takes.
constexpr juce::int64 agentPeakBound = juce::int64(512) << 20;

// The agent's peak resident memory so far, from its status file.
juce::int64 peakMemory(pid_t pid)
{
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stoll(line.substr(6)) * 1024;
  }
  ADD_FAILURE() << "no VmHWM for " << pid;
  return -1;
}

std::string hugeJpeg(JpegScans scans)
{
  std::string bytes = jpegBytes({16, 16, 3, scans, 0});
  declareJpegSize(bytes, 30000, 30000);
  return bytes;
}

// Deflates `count` zero bytes (zlib format) without holding them.
std::string deflatedZeros(juce::int64 count)
{
  z_stream stream{};
  deflateInit2(&stream, 1, Z_DEFLATED, 15, 9, Z_RLE);
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::vector<unsigned char> out(1 << 16);
  std::string deflated;
  for (juce::int64 left = count;;) {
    const auto chunk = static_cast<uInt>(std::min<juce::int64>(left, static_cast<juce::int64>(zeros.size())));
    left -= chunk;
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = chunk;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int outcome = Z_OK;
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      outcome = deflate(&stream, flush);
      deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    if (outcome == Z_STREAM_END)
      break;
  }
  deflateEnd(&stream);
  return deflated;
}

// A float RGBA TIFF of 16384 x 16384 (exactly the pixel budget, 4 GiB of pixels), deflated: every
// strip holds the same few kilobytes of zeros.
std::string floatTiffAtBudget(const TempFolder& folder)
{
  constexpr juce::uint32 side = 16384;
  constexpr juce::uint32 rowsPerStrip = 64;
  const juce::String path = inside(folder, "float-made.tif");
  TIFF* const tiff = TIFFOpen(path.toRawUTF8(), "w");
  EXPECT_NE(tiff, nullptr);
  if (tiff == nullptr)
    return {};
  const uint16_t alpha[] = {EXTRASAMPLE_UNASSALPHA};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, alpha);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  std::string strip = deflatedZeros(juce::int64(side) * rowsPerStrip * 16);
  for (juce::uint32 index = 0; index < side / rowsPerStrip; ++index)
    TIFFWriteRawStrip(tiff, index, strip.data(), static_cast<tmsize_t>(strip.size()));
  TIFFClose(tiff);
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A letter page that shows one image XObject over the whole page.
std::string pdfWithImage(const std::string& imageDictionary, const std::string& imageData)
{
  const std::string content = "q 612 0 0 792 0 0 cm /Im Do Q\n";
  return pdfFile({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im 5 0 R >> >> "
      "/Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
      "<< /Type /XObject /Subtype /Image " + imageDictionary + " /Length " + std::to_string(imageData.size()) +
          " >>\nstream\n" + imageData + "\nendstream",
  });
}

// A JBIG2 image of 65535 x 65535 pixels in 78 bytes: a page, one arithmetic-coded region over all
// of it whose coded data is missing (the decoder reads on as if it were there), the page's end.
std::string hugeJbig2Pdf()
{
  const std::string segments(
      "\0\0\0\0"
      "\x30"
      "\0"
      "\x01"
      "\0\0\0\x13"  // segment 0: page information
      "\0\0\xff\xff"
      "\0\0\xff\xff"
      "\0\0\0\0"
      "\0\0\0\0"
      "\0"
      "\0\0"  // 65535 x 65535, white
      "\0\0\0\x01"
      "\x26"
      "\0"
      "\x01"
      "\0\0\0\x1a"  // segment 1: generic region
      "\0\0\xff\xff"
      "\0\0\xff\xff"
      "\0\0\0\0"
      "\0\0\0\0"
      "\0"  // 65535 x 65535 at 0, 0
      "\0"
      "\x03\xff\xfd\xff\x02\xfe\xfe\xfe"  // template 0, its pixels
      "\0\0\0\x02"
      "\x31"
      "\0"
      "\x01"
      "\0\0\0\0",  // segment 2: end of page
      78);
  return pdfWithImage("/Width 65535 /Height 65535 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode",
                      segments);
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
    // Within the pixel budget, but 4 GiB of pixels: beyond the memory bound, at the real bound.
    {"FloatRgbaTiffAtBudget", "float.tif", floatTiffAtBudget, 1, "Unable to load image", 16384, ""},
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

}  // namespace
