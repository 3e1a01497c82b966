// `scale`: thumbnails of pictures, PDF pages and file icons, the files it writes, and its
// argument checks.

#include "AgentCall.h"
#include "CaseName.h"
#include "MediaFixtures.h"
#include "ScaleArgs.h"
#include "TestProcess.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

using namespace mediatest;

namespace {

// Checks what every successful request promises: the reply is the size of the file written, and
// the file is a 24-bit baseline JPEG. Gives the file's width and height.
JpegFacts expectThumbnail(const Reply& reply, const juce::String& target)
{
  // A successful reply must carry an int64 equal to the size of the file written at `target`, and
  // that file must not be empty.
  EXPECT_TRUE(reply.outcome.wasOk()) << reply.outcome.getErrorMessage();
  EXPECT_TRUE(reply.result.isInt64());
  EXPECT_EQ(static_cast<juce::int64>(reply.result), juce::File(target).getSize());
  EXPECT_GT(juce::File(target).getSize(), 0);
  // Baseline with three components means a 24-bit colour JPEG, whatever the depth or alpha of the
  // source.
  const JpegFacts facts = inspectJpeg(target);
  EXPECT_TRUE(facts.baseline);
  EXPECT_EQ(facts.components, 3);
  return facts;
}

// The colours near the four corners of a thumbnail, top-left, top-right, bottom-left, bottom-right.
void expectCorners(const juce::String& target, const std::array<Quadrant, 4>& corners)
{
  // Samples two pixels in from each edge: for an 80 x 40 thumbnail the points are (2,2), (77,2),
  // (2,37) and (77,37).
  const Bitmap picture = loadJpeg(target);
  ASSERT_NE(picture, nullptr);
  const int right = static_cast<int>(FreeImage_GetWidth(picture.get())) - 3;
  const int bottom = static_cast<int>(FreeImage_GetHeight(picture.get())) - 3;
  const int points[4][2] = {{2, 2}, {right, 2}, {2, bottom}, {right, bottom}};
  for (int corner = 0; corner < 4; ++corner) {
    const int colour = pixelAt(picture.get(), points[corner][0], points[corner][1]);
    EXPECT_TRUE(closeColour(colour, quadrantColour(corners[corner])))
        << "corner " << corner << " is " << std::hex << colour << ", expected " << quadrantColour(corners[corner]);
  }
}

// Checks the colour near one point of a picture, y counted from the top.
void expectColourAt(FIBITMAP* picture, int x, int y, int expected, int tolerance = 8)
{
  // The tolerance allows for JPEG loss: 8 by default, with wider values passed where a pixel lies
  // near a colour edge.
  const int actual = pixelAt(picture, x, y);
  EXPECT_TRUE(closeColour(actual, expected, tolerance))
      << "at " << x << "," << y << ": " << std::hex << actual << " instead of " << expected;
}

// Each test gets its own empty folder with `target` inside it, so the counts of files in the
// folder see only what that test made.
class ScaleTest : public ::testing::Test {
protected:
  TempFolder temp;
  juce::String target = inside(temp, "thumb.jpg");
};

}  // namespace

// The longer requested side bounds the longer picture side, rather than fitting into 50 x 80: 200
// x 100 becomes 80 x 40.
TEST_F(ScaleTest, ImageIsScaledToTheLargerRequestedSideKeepingItsAspect)
{
  writeImage(quadrantPicture(200, 100).get(), FIF_PNG, inside(temp, "wide.png"));
  ScaleArgs args{inside(temp, "wide.png"), target};
  args.width = 50;
  args.height = 80;
  const JpegFacts facts = expectThumbnail(scale(args), target);
  EXPECT_EQ(facts.width, 80);
  EXPECT_EQ(facts.height, 40);
  expectCorners(target, displayedCorners(1));
}

// Requesting 300 on a 100 x 50 picture leaves it at 100 x 50.
TEST_F(ScaleTest, ImageIsNeverEnlarged)
{
  writeImage(quadrantPicture(100, 50).get(), FIF_PNG, inside(temp, "small.png"));
  ScaleArgs args{inside(temp, "small.png"), target};
  args.width = args.height = 300;
  const JpegFacts facts = expectThumbnail(scale(args), target);
  EXPECT_EQ(facts.width, 100);
  EXPECT_EQ(facts.height, 50);
}

// A width past 65535 and a height of INT_MAX must neither fail nor enlarge: the 60 x 30 picture
// keeps its size.
TEST_F(ScaleTest, JpegSizeHintBeyond16BitsStillDecodes)
{
  writeJpeg(quadrantPicture(60, 30).get(), inside(temp, "photo.jpg"), 0);
  ScaleArgs args{inside(temp, "photo.jpg"), target};
  args.width = 70000;
  args.height = 2147483647;
  const JpegFacts facts = expectThumbnail(scale(args), target);
  EXPECT_EQ(facts.width, 60);
  EXPECT_EQ(facts.height, 30);
}

// 1600 x 1200 into 160 is a tenth on both sides, giving 160 x 120 with the quadrants where they
// were.
TEST_F(ScaleTest, LargeJpegIsDecodedDownToTheRequestedSize)
{
  writeJpeg(quadrantPicture(1600, 1200).get(), inside(temp, "large.jpg"), 0);
  ScaleArgs args{inside(temp, "large.jpg"), target};
  args.width = args.height = 160;
  const JpegFacts facts = expectThumbnail(scale(args), target);
  EXPECT_EQ(facts.width, 160);
  EXPECT_EQ(facts.height, 120);
  expectCorners(target, displayedCorners(1));
}

TEST_F(ScaleTest, PaletteAndAlphaSourcesBecome24BitJpegs)
{
  // Wu quantizing makes an 8-bit palette picture, and ConvertTo32Bits adds an alpha channel; both
  // sources must come out as 24-bit JPEGs.
  const Bitmap palette(FreeImage_ColorQuantize(quadrantPicture(32, 32).get(), FIQ_WUQUANT));
  writeImage(palette.get(), FIF_PNG, inside(temp, "palette.png"));
  const Bitmap alpha(FreeImage_ConvertTo32Bits(quadrantPicture(32, 32).get()));
  writeImage(alpha.get(), FIF_PNG, inside(temp, "alpha.png"));
  // Both sources write to the same target, so the second thumbnail replaces the first.
  for (const char* source : {"palette.png", "alpha.png"}) {
    expectThumbnail(scale({inside(temp, source), target}), target);
    expectCorners(target, displayedCorners(1));
  }
}

namespace {

class JpegOrientationTest : public ::testing::TestWithParam<int> {
protected:
  TempFolder temp;
};

}  // namespace

// Each EXIF orientation from 1 to 8 is written into the JPEG itself; values 5 to 8 swap the sides,
// so 64 x 32 becomes 32 x 64.
TEST_P(JpegOrientationTest, JpegIsTurnedByItsOwnExifDataOnly)
{
  const int orientation = GetParam();
  writeJpeg(quadrantPicture(64, 32).get(), inside(temp, "turned.jpg"), static_cast<juce::uint16>(orientation));
  ScaleArgs args{inside(temp, "turned.jpg"), inside(temp, "thumb.jpg")};
  args.orn = 3;  // the request's orientation is not applied to a JPEG
  const JpegFacts facts = expectThumbnail(scale(args), args.tpath);
  const bool turned = orientation >= 5;
  EXPECT_EQ(facts.width, turned ? 32 : 64);
  EXPECT_EQ(facts.height, turned ? 64 : 32);
  expectCorners(args.tpath, displayedCorners(orientation));
}

// Range(1, 9) gives the orientations 1 to 8; the end is excluded.
INSTANTIATE_TEST_SUITE_P(Exif, JpegOrientationTest, ::testing::Range(1, 9), testsupport::CaseName());

namespace {

// A source that is not a JPEG, and the orientation the request gives for it.
struct TurnCase {
  FREE_IMAGE_FORMAT format;
  int orn;
};

void PrintTo(const TurnCase& c, std::ostream* out)
{
  *out << FreeImage_GetFormatFromFIF(c.format) << " turn " << c.orn;
}

class RequestedOrientationTest : public ::testing::TestWithParam<TurnCase> {
protected:
  TempFolder temp;
};

}  // namespace

TEST_P(RequestedOrientationTest, PictureIsTurnedByTheRequestedOrientation)
{
  const TurnCase& row = GetParam();
  const juce::String source = inside(temp, row.format == FIF_TIFF ? "turned.tif" : "turned.png");
  if (row.format == FIF_TIFF)
    writeTiff(quadrantPicture(64, 32).get(), source, 1);
  else
    writeImage(quadrantPicture(64, 32).get(), row.format, source);
  ScaleArgs args{source, inside(temp, "thumb.jpg")};
  args.orn = row.orn;
  const JpegFacts facts = expectThumbnail(scale(args), args.tpath);
  // Only 5 to 8 swap the sides; -1, 0 and 9 are among the rows and leave the 64 x 32 picture 64 x
  // 32.
  const bool turned = row.orn >= 5 && row.orn <= 8;
  EXPECT_EQ(facts.width, turned ? 32 : 64);
  EXPECT_EQ(facts.height, turned ? 64 : 32);
  expectCorners(args.tpath, displayedCorners(row.orn));
}

INSTANTIATE_TEST_SUITE_P(Turns, RequestedOrientationTest,
                         ::testing::Values(TurnCase{FIF_PNG, -1}, TurnCase{FIF_PNG, 0}, TurnCase{FIF_PNG, 1},
                                           TurnCase{FIF_PNG, 2}, TurnCase{FIF_PNG, 3}, TurnCase{FIF_PNG, 4},
                                           TurnCase{FIF_PNG, 5}, TurnCase{FIF_PNG, 6}, TurnCase{FIF_PNG, 7},
                                           TurnCase{FIF_PNG, 8}, TurnCase{FIF_PNG, 9}, TurnCase{FIF_TIFF, 6},
                                           TurnCase{FIF_TIFF, 8}, TurnCase{FIF_BMP, 3}),
                         testsupport::CaseName());

// With mtype 8 the output is the full requested canvas whatever the page shape, and the page's
// pixels come from the PDF alone.
TEST_F(ScaleTest, PdfPageIsFittedOnTheExactCanvasOnWhite)
{
  writeText(inside(temp, "doc.pdf"), threePagePdf());
  ScaleArgs args{inside(temp, "doc.pdf"), target};
  args.mtype = 8;
  args.width = 200;
  args.height = 200;
  args.bcolor = 0x0000FF;  // not used for PDF pages
  for (const int page : {0, 1, 2}) {
    args.index = page;
    const JpegFacts facts = expectThumbnail(scale(args), target);
    EXPECT_EQ(facts.width, 200);
    EXPECT_EQ(facts.height, 200);
    const Bitmap picture = loadJpeg(target);
    ASSERT_NE(picture, nullptr);
    SCOPED_TRACE(page);
    // Letter pages, 612 x 792 points; the second one lies on its side. The page is fitted to
    // the canvas and centred: 154 x 200 pixels, or 200 x 154 for the landscape page.
    const bool landscape = page == 1;
    // Worked: the 792-point side is fitted to 200 pixels, a factor of about 0.2525, so 612 points
    // take 154 pixels and (200 - 154) / 2 = 23 of white on each side, from 23 to 176.
    const int left = landscape ? 0 : 23, top = landscape ? 23 : 0;
    const int right = landscape ? 199 : 176, bottom = landscape ? 176 : 199;
    // These three points lie in the margins for either shape: x 1 and 198 beside a portrait page,
    // y 1 and 198 above and below a landscape one.
    for (const auto& corner : {std::make_pair(1, 1), std::make_pair(198, 1), std::make_pair(198, 198)})
      expectColourAt(picture.get(), corner.first, corner.second, 0xFFFFFF, 16);
    // The red 100-point square sits in the page's bottom-left corner, on white paper.
    expectColourAt(picture.get(), left + 4, bottom - 4, 0xFF0000, 48);
    // The 100-point square is about 25 pixels, so 4 and 20 pixels in from the page's bottom-left
    // corner are red and 30 is past it.
    expectColourAt(picture.get(), left + 20, bottom - 20, 0xFF0000, 48);
    expectColourAt(picture.get(), left + 30, bottom - 30, 0xFFFFFF, 16);
    expectColourAt(picture.get(), (left + right) / 2, (top + bottom) / 2, 0xFFFFFF, 16);
    // Beyond the page the canvas is white too.
    const int outsideX = landscape ? 4 : left - 8, outsideY = landscape ? bottom + 8 : bottom - 4;
    // Portrait: x 15 is in the left margin; landscape: y 184 is below the page.
    expectColourAt(picture.get(), outsideX, outsideY, 0xFFFFFF, 16);
  }
}

namespace {

// The displayed page is landscape, 200 x 154 from y 23 to 176, with the red square now in its top
// left: red at (4,27), white just above the page at (4,19) and white in both bottom corners.
TEST_F(ScaleTest, TurnedPdfPageIsDrawnAsShown)
{
  // A portrait page turned a quarter clockwise: its bottom-left corner comes to the top left.
  writeText(inside(temp, "turned.pdf"), pdfDocument({{612, 792, 90}}));
  ScaleArgs args{inside(temp, "turned.pdf"), target};
  args.mtype = 8;
  args.width = args.height = 200;
  expectThumbnail(scale(args), target);
  const Bitmap picture = loadJpeg(target);
  ASSERT_NE(picture, nullptr);
  expectColourAt(picture.get(), 4, 27, 0xFF0000, 48);
  expectColourAt(picture.get(), 4, 19, 0xFFFFFF, 16);
  expectColourAt(picture.get(), 4, 172, 0xFFFFFF, 16);
  expectColourAt(picture.get(), 195, 172, 0xFFFFFF, 16);
}

// A request that fails, and the error it gets.
struct FailureCase {
  const char* label;
  // Changes a working request, a three-page PDF with mtype 8, into the failing one; it may write
  // files into the folder first.
  void (*adjust)(const TempFolder&, ScaleArgs&);
  const char* error;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
  *out << c.label;
}

// Cases that set mtype 1 test the picture path, mtype 0 or 2 the icon path; the rest stay on the
// PDF path.
const FailureCase failureCases[] = {
    {"PageBeyondTheLast", [](const TempFolder&, ScaleArgs& a) { a.index = 3; }, "RenderPDFPageToDC() error"},
    {"NegativePage", [](const TempFolder&, ScaleArgs& a) { a.index = -1; }, "RenderPDFPageToDC() error"},
    {"ZeroWidthCanvas", [](const TempFolder&, ScaleArgs& a) { a.width = 0; }, "CreateCompatibleBitmap() error"},
    {"NegativeHeightCanvas", [](const TempFolder&, ScaleArgs& a) { a.height = -5; }, "CreateCompatibleBitmap() error"},
    {"HugeCanvas",
     [](const TempFolder&, ScaleArgs& a) {
       a.width = 100000;
       a.height = 100000;
     },
     "CreateCompatibleBitmap() error"},
    {"MissingPdf", [](const TempFolder& t, ScaleArgs& a) { a.spath = inside(t, "none.pdf"); },
     "Unable to mmap PDF file"},
    {"EmptyPdf",
     [](const TempFolder& t, ScaleArgs& a) {
       writeText(inside(t, "empty.pdf"), "");
       a.spath = inside(t, "empty.pdf");
     },
     "Unable to mmap PDF file"},
    {"FifoAsPdf",
     [](const TempFolder& t, ScaleArgs& a) {
       // A named pipe exists under the path but is not a regular file that can be mapped.
       ASSERT_EQ(::mkfifo(inside(t, "pipe.pdf").toRawUTF8(), 0600), 0);
       a.spath = inside(t, "pipe.pdf");
     },
     "Unable to mmap PDF file"},
    {"NotAPdf",
     [](const TempFolder& t, ScaleArgs& a) {
       writeText(inside(t, "fake.pdf"), "plain text");
       a.spath = inside(t, "fake.pdf");
     },
     "RenderPDFPageToDC() error"},
    {"PdfBeyondTheRendererLimit",
     [](const TempFolder&, ScaleArgs& a) {
       // spath is still doc.pdf here; truncate extends it past 4 GiB, so mapping succeeds and the
       // renderer is what fails.
       ASSERT_EQ(
           ::truncate(a.spath.toRawUTF8(), (juce::int64(1) << 32) + static_cast<juce::int64>(threePagePdf().size())),
           0);
     },
     "RenderPDFPageToDC() error"},
    {"ImageNotRecognised",
     [](const TempFolder& t, ScaleArgs& a) {
       writeText(inside(t, "notes.zzz"), "plain text");
       a.spath = inside(t, "notes.zzz");
       a.mtype = 1;
     },
     "Unrecognized image format"},
    {"BrokenImage",
     [](const TempFolder& t, ScaleArgs& a) {
       writeText(inside(t, "broken.jpg"), "plain text");
       a.spath = inside(t, "broken.jpg");
       a.mtype = 1;
     },
     "Unable to load image"},
    {"FifoAsImage",
     [](const TempFolder& t, ScaleArgs& a) {
       ASSERT_EQ(::mkfifo(inside(t, "pipe.jpg").toRawUTF8(), 0600), 0);
       a.spath = inside(t, "pipe.jpg");
       a.mtype = 1;
     },
     "Unable to load image"},
    {"ImageOfZeroSize",
     [](const TempFolder& t, ScaleArgs& a) {
       writeImage(quadrantPicture(8, 8).get(), FIF_PNG, inside(t, "tiny.png"));
       a.spath = inside(t, "tiny.png");
       a.mtype = 1;
       // The same zero size that the PDF path reports as a canvas error fails in thumbnail making
       // on the picture path.
       a.width = a.height = 0;
     },
     "FreeImage_MakeThumbnail() error"},
    {"ImageIntoMissingFolder",
     [](const TempFolder& t, ScaleArgs& a) {
       writeImage(quadrantPicture(8, 8).get(), FIF_PNG, inside(t, "tiny.png"));
       a.spath = inside(t, "tiny.png");
       a.mtype = 1;
       a.tpath = inside(t, "no/such/folder.jpg");
     },
     "FreeImage_SaveU() error"},
    {"PageIntoAFolder",
     [](const TempFolder& t, ScaleArgs& a) {
       // The target path is a folder, so rendering succeeds and only the save fails.
       ASSERT_TRUE(juce::File(inside(t, "occupied")).createDirectory());
       a.tpath = inside(t, "occupied");
     },
     "saveBitmapJPEG() error"},
    {"IconOfMissingFile",
     [](const TempFolder& t, ScaleArgs& a) {
       a.spath = inside(t, "none.txt");
       a.mtype = 0;
     },
     "Error SHGetFileInfo(SHGFI_SYSICONINDEX)"},
    {"IconOnZeroCanvas",
     [](const TempFolder&, ScaleArgs& a) {
       a.mtype = 2;
       a.width = 0;
     },
     "CreateCompatibleBitmap() error"},
    {"IconIntoMissingFolder",
     [](const TempFolder& t, ScaleArgs& a) {
       a.mtype = 0;
       a.tpath = inside(t, "no/such/folder.jpg");
     },
     "Error saveImageJPEG()"},
};

class ScaleFailureTest : public ::testing::TestWithParam<FailureCase> {
protected:
  TempFolder temp;
};

}  // namespace

// doc.pdf is written before `adjust` runs, so a case can keep or change that path. Besides no
// target, no file matching ".*.tmp" may remain beside it.
TEST_P(ScaleFailureTest, FailsWithItsTextAndLeavesNoFile)
{
  writeText(inside(temp, "doc.pdf"), threePagePdf());
  ScaleArgs args{inside(temp, "doc.pdf"), inside(temp, "thumb.jpg")};
  args.mtype = 8;
  GetParam().adjust(temp, args);
  const Reply reply = scale(args);
  EXPECT_EQ(reply.outcome.getErrorMessage(), GetParam().error);
  EXPECT_FALSE(juce::File(inside(temp, "thumb.jpg")).exists());
  // Nothing half-written is left beside the target either.
  EXPECT_EQ(folderOf(temp).getNumberOfChildFiles(juce::File::findFiles, ".*.tmp"), 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, ScaleFailureTest, ::testing::ValuesIn(failureCases), testsupport::CaseName());

// A failed request must not touch a target that already exists.
TEST_F(ScaleTest, FailureLeavesAnExistingTargetAsItWas)
{
  writeText(target, "earlier thumbnail");
  writeText(inside(temp, "broken.jpg"), "not a picture");
  const Reply reply = scale({inside(temp, "broken.jpg"), target});
  EXPECT_EQ(reply.outcome.getErrorMessage(), "Unable to load image");
  EXPECT_EQ(juce::File(target).loadFileAsString(), "earlier thumbnail");
}

TEST_F(ScaleTest, SuccessReplacesAnExistingTarget)
{
  writeText(target, "earlier thumbnail");
  writeImage(quadrantPicture(16, 16).get(), FIF_PNG, inside(temp, "pic.png"));
  expectThumbnail(scale({inside(temp, "pic.png"), target}), target);
  // Only pic.png and thumb.jpg remain: the old target was replaced and no intermediate file is
  // left.
  EXPECT_EQ(folderOf(temp).getNumberOfChildFiles(juce::File::findFiles, "*"), 2);
}

TEST_F(ScaleTest, FullDiskIsAFailureAndLeavesNoPartialFile)
{
  // A file size limit stands in for a full disk: writes beyond it fail as they would on one.
  writeJpeg(quadrantPicture(400, 400).get(), inside(temp, "photo.jpg"), 0);
  ScaleArgs args{inside(temp, "photo.jpg"), target};
  args.width = args.height = 400;
  // The file size limit and the ignored SIGXFSZ hold for the whole process, so they are set in a
  // child; with SIGXFSZ ignored a write past the limit fails instead of killing the process.
  testsupport::TestProcess child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit both 1024 bytes, well under a 400 x 400 JPEG; photo.jpg is written
    // before the limit is set.
    const struct rlimit limit {
      1024, 1024
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Reply reply = scale(args);
    // The child exits 0 only when the agent reported the save failure.
    return reply.outcome.getErrorMessage() == "FreeImage_SaveU() error" ? 0 : 1;
  });
  // Gives 0 only if the child exited in 60 seconds with status 0; afterwards the folder must hold
  // photo.jpg alone.
  EXPECT_EQ(child.wait(testsupport::deadlineIn(std::chrono::seconds(60))), std::optional<int>(0));
  EXPECT_FALSE(juce::File(target).exists());
  EXPECT_EQ(folderOf(temp).getNumberOfChildFiles(juce::File::findFiles, "*"), 1);
}

TEST_F(ScaleTest, IconIsStretchedOverTheBackgroundColour)
{
  writeText(inside(temp, "notes.txt"), "some text\n");
  ScaleArgs args{inside(temp, "notes.txt"), target};
  args.mtype = 0;
  args.width = 96;
  args.height = 64;
  // The icon is stretched over the whole 96 x 64 canvas, so its transparent margin shows this fill
  // in the corners while the middle does not.
  args.bcolor = 0x20C040;
  const JpegFacts facts = expectThumbnail(scale(args), target);
  EXPECT_EQ(facts.width, 96);
  EXPECT_EQ(facts.height, 64);
  const Bitmap filled = loadJpeg(target);
  // The icon's transparent margin shows the fill; its middle is the icon itself.
  expectColourAt(filled.get(), 1, 1, 0x20C040, 16);
  expectColourAt(filled.get(), 94, 62, 0x20C040, 16);
  EXPECT_FALSE(closeColour(pixelAt(filled.get(), 48, 32), 0x20C040, 16));

  // With bcolor -1 there is no fill, and the margin comes out black.
  args.bcolor = -1;
  expectThumbnail(scale(args), target);
  const Bitmap unfilled = loadJpeg(target);
  expectColourAt(unfilled.get(), 1, 1, 0x000000, 16);
}

// mtype 2 gives an icon even for a PNG, a folder or a pipe.
TEST_F(ScaleTest, IconIsChosenForAnyMediaTypeOtherThanImageAndPdf)
{
  writeImage(quadrantPicture(64, 64).get(), FIF_PNG, inside(temp, "pic.png"));
  ASSERT_TRUE(juce::File(inside(temp, "folder")).createDirectory());
  ASSERT_EQ(::mkfifo(inside(temp, "pipe").toRawUTF8(), 0600), 0);
  for (const char* source : {"pic.png", "folder", "pipe"}) {
    ScaleArgs args{inside(temp, source), target};
    args.mtype = 2;
    args.bcolor = 0xFFFFFF;
    expectThumbnail(scale(args), target);
    const Bitmap icon = loadJpeg(target);
    // A picture's icon is not the picture: its corner is the fill, not red.
    SCOPED_TRACE(source);
    expectColourAt(icon.get(), 1, 1, 0xFFFFFF, 16);
  }
}

namespace {

// Argument checks: which argument is broken, how, and the error.
struct ArgumentCase {
  const char* key;
  juce::var value;  // void: the argument is left out
  const char* error;
};

// Names a case by its key and either "missing" or a label made from the value's compact JSON.
void PrintTo(const ArgumentCase& c, std::ostream* out)
{
  *out << c.key << ' '
       << (c.value.isVoid() ? std::string("missing")
                            : testsupport::caseLabel(juce::JSON::toString(c.value, true).toStdString()));
}

class ScaleArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

}  // namespace

TEST_P(ScaleArgumentTest, ChecksEveryArgumentWhateverTheMaker)
{
  const ArgumentCase& row = GetParam();
  // The paths do not exist, so a request that passes every check still fails later, as the last
  // row with ftype 1 shows.
  juce::var args = ScaleArgs{"/nonexistent.png", "/nonexistent/thumb.jpg"}.toVar();
  if (row.value.isVoid())
    args.getDynamicObject()->removeProperty(row.key);
  else
    args.getDynamicObject()->setProperty(row.key, row.value);
  EXPECT_EQ(callCommand("scale", args).outcome.getErrorMessage(), row.error);
}

// Types are strict: a double 64.0, an integer past the int range, or the text "0" are each
// rejected like a missing value.
INSTANTIATE_TEST_SUITE_P(Arguments, ScaleArgumentTest,
                         ::testing::Values(ArgumentCase{"spath", juce::var(), "Invalid 'spath' argument"},
                                           ArgumentCase{"spath", juce::var(3), "Invalid 'spath' argument"},
                                           ArgumentCase{"tpath", juce::var(), "Invalid 'tpath' argument"},
                                           ArgumentCase{"tpath", juce::var(true), "Invalid 'tpath' argument"},
                                           ArgumentCase{"index", juce::var(), "Invalid 'index' argument"},
                                           ArgumentCase{"index", juce::var("0"), "Invalid 'index' argument"},
                                           ArgumentCase{"width", juce::var(64.0), "Invalid 'width' argument"},
                                           ArgumentCase{"width", juce::var(juce::int64(1) << 40),
                                                        "Invalid 'width' argument"},
                                           ArgumentCase{"height", juce::var(), "Invalid 'height' argument"},
                                           ArgumentCase{"bcolor", juce::var(), "Invalid 'bcolor' argument"},
                                           ArgumentCase{"orn", juce::var("1"), "Invalid 'orn' argument"},
                                           ArgumentCase{"mtype", juce::var(), "Invalid 'mtype' argument"},
                                           ArgumentCase{"ftype", juce::var(), "Invalid 'ftype' argument"},
                                           ArgumentCase{"ftype", juce::var(1), "Unable to load image"}),
                         testsupport::CaseName());

TEST(ScaleArguments, AreCheckedInTheirOrder)
{
  // With no argument object at all, spath is the first check to fail.
  EXPECT_EQ(callCommand("scale", juce::var()).outcome.getErrorMessage(), "Invalid 'spath' argument");
  // tpath is missing and width is wrong, yet the tpath error comes first, so tpath is checked
  // before width.
  EXPECT_EQ(
      callCommand("scale", jsonArgs("{\"spath\": \"a\", \"width\": \"x\", \"ftype\": 1}")).outcome.getErrorMessage(),
      "Invalid 'tpath' argument");
  EXPECT_EQ(callCommand("scale", jsonArgs("{\"spath\": \"a\", \"tpath\": \"b\", \"width\": \"x\"}"))
                .outcome.getErrorMessage(),
            "Invalid 'index' argument");
  // A query-form request carries only texts, so it never gets past the first integer.
  EXPECT_EQ(callCommand("scale", jsonArgs("{\"spath\": \"a\", \"tpath\": \"b\", \"index\": \"0\", \"width\": \"9\", "
                                          "\"height\": \"9\", \"bcolor\": \"0\", \"orn\": \"0\", \"mtype\": \"1\", "
                                          "\"ftype\": \"1\"}"))
                .outcome.getErrorMessage(),
            "Invalid 'index' argument");
}
