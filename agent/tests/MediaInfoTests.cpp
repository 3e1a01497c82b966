// `minfo` and `formats`: the members reported for every kind of entry, image orientations, PDF
// facts and the argument checks.

#include "AgentCall.h"
#include "CaseName.h"
#include "MediaFixtures.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace mediatest;

namespace {

// The members of a regular file, in the order the reply must list them.
const char* const fileMembers = "fpath,ftype,mtype,fname,fextn,fsize,fmode,ctime,mtime";
// Appended after the file members for a picture the agent can decode.
const char* const imageMembers = "bpp,clr,orn,width,height,count,index";

// Asks `minfo` about one path, with no index.
Reply minfoOf(const juce::String& path)
{
  return callCommand("minfo", jsonArgs("{\"fpath\": " + quoted(path) + "}"));
}

juce::var member(const Reply& reply, const char* name)
{
  // An absent member gives a void var, which the casts below read as 0 or an empty string.
  return reply.result.getProperty(juce::Identifier(name), juce::var());
}

class MinfoTest : public ::testing::Test {
protected:
  // Each test gets its own temporary folder.
  TempFolder temp;
};

}  // namespace

TEST_F(MinfoTest, ImageFileHasFileAndImageMembersInOrder)
{
  const juce::String path = inside(temp, "Photo.JPG");
  // Orientation 0 writes no EXIF block.
  writeJpeg(quadrantPicture(64, 32).get(), path, 0);
  const Reply reply = minfoOf(path);
  ASSERT_TRUE(reply.outcome.wasOk());
  // The expected text is the member names joined by commas, so order matters as much as presence.
  EXPECT_EQ(memberNames(reply.result), juce::String(fileMembers) + "," + imageMembers);
  EXPECT_EQ(member(reply, "fpath").toString(), path);
  EXPECT_EQ(member(reply, "fname").toString(), "Photo");
  // The extension is reported in lower case without its dot, and the name without the extension.
  EXPECT_EQ(member(reply, "fextn").toString(), "jpg");
  EXPECT_TRUE(member(reply, "fsize").isInt64());
  EXPECT_EQ(static_cast<juce::int64>(member(reply, "fsize")), juce::File(path).getSize());
  // 0x80 marks a plain writable file. The tests below expect 0x1 for read-only, 0x2 for hidden and
  // the 0x10 bit for folders.
  EXPECT_EQ(static_cast<int>(member(reply, "fmode")), 0x80);
  EXPECT_TRUE(member(reply, "mtime").isInt64());
  const juce::int64 now = juce::Time::currentTimeMillis();
  // Times are in milliseconds and are checked to within a minute of now.
  EXPECT_NEAR(static_cast<double>(static_cast<juce::int64>(member(reply, "mtime"))), static_cast<double>(now), 60000.0);
  EXPECT_NEAR(static_cast<double>(static_cast<juce::int64>(member(reply, "ctime"))), static_cast<double>(now), 60000.0);
  EXPECT_EQ(static_cast<int>(member(reply, "mtype")), 1);
  EXPECT_EQ(static_cast<int>(member(reply, "bpp")), 24);
  EXPECT_EQ(member(reply, "clr").toString(), "RGB");
  EXPECT_EQ(static_cast<int>(member(reply, "width")), 64);
  EXPECT_EQ(static_cast<int>(member(reply, "height")), 32);
  EXPECT_EQ(static_cast<int>(member(reply, "count")), 1);
  EXPECT_EQ(static_cast<int>(member(reply, "index")), 0);
}

namespace {

// One row per kind of entry: what it is, and the members reported for it, in order.
struct EntryCase {
  const char* label;
  const char* name;
  // Creates the entry at `path`. The folder is passed so a link can have its target made beside
  // it.
  void (*make)(const TempFolder&, const juce::String& path);
  const char* members;
  // In the rows below: 0 for nothing there, 1 for a file, 2 for a folder.
  int ftype;
  // In the rows below: 0 when the content is not recognised, 1 for a picture, 8 for a PDF.
  int mtype;
};

void PrintTo(const EntryCase& c, std::ostream* out)
{
  *out << c.label;
}

// Content decides the media members, not the extension. A broken picture, an empty PDF and a FIFO
// named .png get only the file members and mtype 0. A folder has no fextn or fsize. A dotfile adds
// fhidn after fmode. A link adds flink after mtype; a broken link, like a missing path, stops
// after that.
const EntryCase entryCases[] = {
    {"missing path", "nothing.png", [](const TempFolder&, const juce::String&) {}, "fpath,ftype,mtype", 0, 0},
    {"folder named like a picture", "album.d.jpg",
     [](const TempFolder&, const juce::String& path) { ASSERT_TRUE(juce::File(path).createDirectory()); },
     "fpath,ftype,mtype,fname,fmode,ctime,mtime", 2, 0},
    {"text file", "notes.txt", [](const TempFolder&, const juce::String& path) { writeText(path, "hello\n"); },
     fileMembers, 1, 0},
    {"dotfile", ".notes.txt", [](const TempFolder&, const juce::String& path) { writeText(path, "hidden\n"); },
     "fpath,ftype,mtype,fname,fextn,fsize,fmode,fhidn,ctime,mtime", 1, 0},
    {"broken image", "broken.jpg",
     [](const TempFolder&, const juce::String& path) { writeText(path, "not a picture"); }, fileMembers, 1, 0},
    {"empty PDF", "empty.pdf", [](const TempFolder&, const juce::String& path) { writeText(path, ""); }, fileMembers, 1,
     0},
    {"FIFO named like a picture", "pipe.png",
     [](const TempFolder&, const juce::String& path) { ASSERT_EQ(::mkfifo(path.toRawUTF8(), 0600), 0); }, fileMembers,
     1, 0},
    {"PNG picture", "pic.png",
     [](const TempFolder&, const juce::String& path) { writeImage(quadrantPicture(20, 10).get(), FIF_PNG, path); },
     "fpath,ftype,mtype,fname,fextn,fsize,fmode,ctime,mtime,bpp,clr,orn,width,height,count,index", 1, 1},
    {"three-page PDF", "doc.pdf", [](const TempFolder&, const juce::String& path) { writeText(path, threePagePdf()); },
     "fpath,ftype,mtype,fname,fextn,fsize,fmode,ctime,mtime,orn,width,height,count,index", 1, 8},
    {"symbolic link to a PDF", "Clip",
     [](const TempFolder& temp, const juce::String& path) {
       writeText(inside(temp, "clip.pdf"), threePagePdf());
       // The link target is relative, so it resolves against the link's own folder.
       ASSERT_EQ(::symlink("clip.pdf", path.toRawUTF8()), 0);
     },
     "fpath,ftype,mtype,flink,fname,fextn,fsize,fmode,ctime,mtime,orn,width,height,count,index", 1, 8},
    {"broken symbolic link", "gone.png",
     [](const TempFolder&, const juce::String& path) { ASSERT_EQ(::symlink("missing.png", path.toRawUTF8()), 0); },
     "fpath,ftype,mtype,flink", 0, 0},
};

class MinfoEntryTest : public ::testing::TestWithParam<EntryCase> {
protected:
  TempFolder temp;
};

}  // namespace

TEST_P(MinfoEntryTest, ReportsTheMembersOfTheEntry)
{
  const EntryCase& entry = GetParam();
  const juce::String path = inside(temp, entry.name);
  entry.make(temp, path);
  const Reply reply = minfoOf(path);
  ASSERT_TRUE(reply.outcome.wasOk()) << reply.outcome.getErrorMessage();
  EXPECT_EQ(memberNames(reply.result), entry.members);
  EXPECT_EQ(member(reply, "fpath").toString(), path);
  EXPECT_EQ(static_cast<int>(member(reply, "ftype")), entry.ftype);
  EXPECT_EQ(static_cast<int>(member(reply, "mtype")), entry.mtype);
}

INSTANTIATE_TEST_SUITE_P(Entries, MinfoEntryTest, ::testing::ValuesIn(entryCases), testsupport::CaseName());

TEST_F(MinfoTest, FolderKeepsDotsInItsNameAndIsMarkedAsFolder)
{
  const juce::String path = inside(temp, "album.d.jpg");
  ASSERT_TRUE(juce::File(path).createDirectory());
  const Reply reply = minfoOf(path);
  EXPECT_EQ(member(reply, "fname").toString(), "album.d.jpg");
  // Only the folder bit is checked, so other fmode bits may also be set.
  EXPECT_EQ(static_cast<int>(member(reply, "fmode")) & 0x10, 0x10);
}

TEST_F(MinfoTest, DotfileIsHiddenAndNamedAsItsExtensionRuleGives)
{
  const juce::String path = inside(temp, ".notes.txt");
  writeText(path, "hidden\n");
  const Reply reply = minfoOf(path);
  EXPECT_TRUE(static_cast<bool>(member(reply, "fhidn")));
  // Hidden alone gives 0x2, without the 0x80 of the plain file above.
  EXPECT_EQ(static_cast<int>(member(reply, "fmode")), 0x2);
  // The name splits at the last dot, so a leading dot stays part of the name.
  EXPECT_EQ(member(reply, "fname").toString(), ".notes");
  EXPECT_EQ(member(reply, "fextn").toString(), "txt");
}

TEST_F(MinfoTest, ReadOnlyFileAndNameEndingInADot)
{
  const juce::String path = inside(temp, "frozen.");
  writeText(path, "x");
  // 0444 removes write permission for everyone, so fmode becomes 0x1 instead of 0x80.
  ASSERT_EQ(::chmod(path.toRawUTF8(), 0444), 0);
  const Reply reply = minfoOf(path);
  EXPECT_EQ(static_cast<int>(member(reply, "fmode")), 0x1);
  EXPECT_EQ(member(reply, "fname").toString(), "frozen");
  // A trailing dot leaves an empty extension, still reported as a string member.
  EXPECT_TRUE(member(reply, "fextn").isString());
  EXPECT_EQ(member(reply, "fextn").toString(), "");
}

TEST_F(MinfoTest, SymbolicLinkDescribesItsTargetUnderItsOwnName)
{
  const std::string pdf = threePagePdf();
  writeText(inside(temp, "clip.pdf"), pdf);
  // Here the link target is absolute, unlike the relative one in the entry table, and flink
  // reports it as given.
  ASSERT_EQ(::symlink(inside(temp, "clip.pdf").toRawUTF8(), inside(temp, "Clip").toRawUTF8()), 0);
  const Reply reply = minfoOf(inside(temp, "Clip"));
  EXPECT_EQ(member(reply, "fpath").toString(), inside(temp, "Clip"));
  EXPECT_EQ(member(reply, "flink").toString(), inside(temp, "clip.pdf"));
  EXPECT_EQ(member(reply, "fname").toString(), "Clip");
  // The name comes from the link, while the extension, size and page count come from the target.
  EXPECT_EQ(member(reply, "fextn").toString(), "pdf");
  EXPECT_EQ(static_cast<juce::int64>(member(reply, "fsize")), static_cast<juce::int64>(pdf.size()));
  EXPECT_EQ(static_cast<int>(member(reply, "count")), 3);
}

TEST_F(MinfoTest, PdfReportsPagesAndFirstPageWidth)
{
  const juce::String path = inside(temp, "doc.pdf");
  writeText(path, threePagePdf());
  // Index 2 is echoed back. The width still comes from the first page, and the height is -1.
  const Reply reply = callCommand("minfo", jsonArgs("{\"fpath\": " + quoted(path) + ", \"index\": 2}"));
  ASSERT_TRUE(reply.outcome.wasOk());
  EXPECT_EQ(static_cast<int>(member(reply, "mtype")), 8);
  EXPECT_EQ(static_cast<int>(member(reply, "orn")), 1);
  EXPECT_EQ(static_cast<int>(member(reply, "width")), 612);
  EXPECT_EQ(static_cast<int>(member(reply, "height")), -1);
  EXPECT_EQ(static_cast<int>(member(reply, "count")), 3);
  EXPECT_EQ(static_cast<int>(member(reply, "index")), 2);
}

TEST_F(MinfoTest, PdfWidthIsTheFirstPageAsShown)
{
  const juce::String path = inside(temp, "turned.pdf");
  // The first page is turned by 90 degrees, so its width as shown is its media box height, 792.
  // The second page's size plays no part.
  writeText(path, pdfDocument({{612, 792, 90}, {612, 792, 0}}));
  const Reply reply = minfoOf(path);
  EXPECT_EQ(static_cast<int>(member(reply, "width")), 792);
  EXPECT_EQ(static_cast<int>(member(reply, "count")), 2);
}

TEST_F(MinfoTest, PdfBeyondTheReaderLimitIsNotReadAsItsLow32Bits)
{
  // A readable document followed by 4 GiB of nothing: cut to 32 bits, its length would be the
  // document's own.
  const juce::String path = inside(temp, "huge.pdf");
  const std::string pdf = threePagePdf();
  writeText(path, pdf);
  ASSERT_EQ(::truncate(path.toRawUTF8(), (juce::int64(1) << 32) + static_cast<juce::int64>(pdf.size())), 0);
  const Reply reply = minfoOf(path);
  ASSERT_TRUE(reply.outcome.wasOk());
  // Only the file members and mtype 0 are expected, so the file is not read as a PDF at all.
  EXPECT_EQ(memberNames(reply.result), fileMembers);
  EXPECT_EQ(static_cast<int>(member(reply, "mtype")), 0);
}

// A GIF's header is read by the decode worker (the library decodes the whole picture for it), a
// PNG's in the agent: both give the same members.
TEST_F(MinfoTest, PaletteImageHasIndexedColours)
{
  // One 16 x 16 picture, quantized to a palette and saved once as PNG and once as GIF.
  const Bitmap picture(FreeImage_ColorQuantize(quadrantPicture(16, 16).get(), FIQ_WUQUANT));
  for (const auto& [name, format] : {std::pair{"palette.png", FIF_PNG}, {"palette.gif", FIF_GIF}}) {
    SCOPED_TRACE(name);
    const juce::String path = inside(temp, name);
    writeImage(picture.get(), format, path);
    const Reply reply = minfoOf(path);
    // idxclr appears here between clr and orn; none of the non-palette pictures above report it.
    EXPECT_EQ(memberNames(reply.result), juce::String(fileMembers) + ",bpp,clr,idxclr,orn,width,height,count,index");
    EXPECT_EQ(static_cast<int>(member(reply, "mtype")), 1);
    EXPECT_EQ(static_cast<int>(member(reply, "bpp")), 8);
    EXPECT_EQ(member(reply, "clr").toString(), "Palette");
    EXPECT_TRUE(member(reply, "idxclr").isBool() && static_cast<bool>(member(reply, "idxclr")));
    EXPECT_EQ(static_cast<int>(member(reply, "width")), 16);
  }
}

namespace {

// Orientation as stored in the picture, and as reported.
struct OrientationCase {
  // The raw 16-bit value written into the EXIF tag.
  juce::uint16 stored;
  // What minfo must report as orn.
  int reported;
  // Whether width and height must come back swapped.
  bool swapped;
  // Whether a "Crazy orientation" line is expected on standard error.
  bool logged;
};

void PrintTo(const OrientationCase& c, std::ostream* out)
{
  *out << "stored " << c.stored;
}

// Values above 8 pass through, and 9 even swaps the sides. Large values are read as signed 16-bit.
// 65535 becomes -1 and 65533 becomes -3; both are reported as they are, without a swap. 65408
// (-128) and 65488 (-48) are reported as 8 and swapped. These four are logged; none from 0 to 9
// are.
const OrientationCase jpegOrientations[] = {
    {0, 0, false, false},   {1, 1, false, false},   {3, 3, false, false},     {4, 4, false, false},
    {5, 5, true, false},    {6, 6, true, false},    {8, 8, true, false},      {9, 9, true, false},
    {65408, 8, true, true}, {65488, 8, true, true}, {65535, -1, false, true}, {65533, -3, false, true},
};

class MinfoJpegOrientationTest : public ::testing::TestWithParam<OrientationCase> {
protected:
  TempFolder temp;
};

}  // namespace

TEST_P(MinfoJpegOrientationTest, ReportsOrientationAndDisplaySize)
{
  const OrientationCase& row = GetParam();
  const juce::String path = inside(temp, "turned.jpg");
  writeJpeg(quadrantPicture(40, 20).get(), path, row.stored);
  // Capture begins after the file is written, so only what minfo logs is collected.
  StderrCapture log;
  const Reply reply = minfoOf(path);
  const juce::String logged = log.text();
  ASSERT_TRUE(reply.outcome.wasOk());
  EXPECT_EQ(static_cast<int>(member(reply, "orn")), row.reported);
  EXPECT_EQ(static_cast<int>(member(reply, "width")), row.swapped ? 20 : 40);
  EXPECT_EQ(static_cast<int>(member(reply, "height")), row.swapped ? 40 : 20);
  // The log gives the value as signed: 65533 becomes -3, so the line is "Crazy orientation: -3"
  // followed by CR LF.
  const juce::String expectedLog =
      row.logged ? "Crazy orientation: " + juce::String(static_cast<juce::int16>(row.stored)) + "\r\n" : juce::String();
  EXPECT_EQ(logged, expectedLog);
}

INSTANTIATE_TEST_SUITE_P(Stored, MinfoJpegOrientationTest, ::testing::ValuesIn(jpegOrientations),
                         testsupport::CaseName());

TEST_F(MinfoTest, TiffOrientationIsReadAndPngOrientationIgnored)
{
  // A TIFF's orientation tag is read, with 6 swapping the sides and 3 not. The PNG reports orn 0
  // and its stored size.
  writeTiff(quadrantPicture(40, 20).get(), inside(temp, "six.tif"), 6);
  writeTiff(quadrantPicture(40, 20).get(), inside(temp, "three.tiff"), 3);
  writeImage(quadrantPicture(40, 20).get(), FIF_PNG, inside(temp, "plain.png"));
  const Reply six = minfoOf(inside(temp, "six.tif"));
  EXPECT_EQ(static_cast<int>(member(six, "orn")), 6);
  EXPECT_EQ(static_cast<int>(member(six, "width")), 20);
  EXPECT_EQ(static_cast<int>(member(six, "height")), 40);
  const Reply three = minfoOf(inside(temp, "three.tiff"));
  EXPECT_EQ(static_cast<int>(member(three, "orn")), 3);
  EXPECT_EQ(static_cast<int>(member(three, "width")), 40);
  const Reply png = minfoOf(inside(temp, "plain.png"));
  EXPECT_EQ(static_cast<int>(member(png, "orn")), 0);
  EXPECT_EQ(static_cast<int>(member(png, "width")), 40);
}

namespace {

// Argument checks: the request, and the error it gets (empty: success).
struct ArgumentCase {
  // The arguments as JSON text. An empty text sends no arguments at all.
  const char* args;
  // The expected error message, empty when the call must succeed.
  const char* error;
};

void PrintTo(const ArgumentCase& c, std::ostream* out)
{
  *out << testsupport::caseLabel(c.args);
}

// fpath is checked first, so a bad fpath wins over a bad index. A double, a string, a boolean and
// 5000000000 are all refused as index. With valid arguments a missing path still succeeds, since
// minfo then reports the missing entry.
const ArgumentCase minfoArguments[] = {
    {"", "Invalid 'fpath' argument"},
    {"{}", "Invalid 'fpath' argument"},
    {"{\"fpath\": 5}", "Invalid 'fpath' argument"},
    {"[\"/tmp\"]", "Invalid 'fpath' argument"},
    {"{\"fpath\": 5, \"index\": \"x\"}", "Invalid 'fpath' argument"},
    {"{\"fpath\": \"/nonexistent\", \"index\": 2.0}", "Invalid 'index' argument"},
    {"{\"fpath\": \"/nonexistent\", \"index\": \"2\"}", "Invalid 'index' argument"},
    {"{\"fpath\": \"/nonexistent\", \"index\": true}", "Invalid 'index' argument"},
    {"{\"fpath\": \"/nonexistent\", \"index\": 5000000000}", "Invalid 'index' argument"},
    {"{\"fpath\": \"/nonexistent\", \"index\": 3}", ""},
    {"{\"fpath\": \"/nonexistent\"}", ""},
};

class MinfoArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

}  // namespace

TEST_P(MinfoArgumentTest, ChecksArgumentsInOrder)
{
  const ArgumentCase& row = GetParam();
  // An empty row sends a void var instead of parsing empty text.
  const juce::var args = *row.args != 0 ? jsonArgs(row.args) : juce::var();
  const Reply reply = callCommand("minfo", args);
  // A successful outcome has an empty message, which matches the rows with no error.
  EXPECT_EQ(reply.outcome.getErrorMessage(), row.error) << row.args;
}

INSTANTIATE_TEST_SUITE_P(Requests, MinfoArgumentTest, ::testing::ValuesIn(minfoArguments), testsupport::CaseName());

TEST_F(MinfoTest, QueryFormWithIndexFailsAndWithoutIndexAnswers)
{
  const juce::String path = inside(temp, "q.png");
  writeImage(quadrantPicture(8, 8).get(), FIF_PNG, path);
  // The arguments are built directly as an object rather than parsed from JSON. A string index is
  // refused here too, and leaving the index out gives 0.
  juce::DynamicObject::Ptr withIndex = new juce::DynamicObject();
  withIndex->setProperty("fpath", path);
  withIndex->setProperty("index", "0");
  EXPECT_EQ(callCommand("minfo", juce::var(withIndex.get())).outcome.getErrorMessage(), "Invalid 'index' argument");
  juce::DynamicObject::Ptr withoutIndex = new juce::DynamicObject();
  withoutIndex->setProperty("fpath", path);
  const Reply reply = callCommand("minfo", juce::var(withoutIndex.get()));
  ASSERT_TRUE(reply.outcome.wasOk());
  EXPECT_EQ(static_cast<int>(member(reply, "index")), 0);
  EXPECT_EQ(static_cast<int>(member(reply, "mtype")), 1);
}

TEST(Formats, ListsThe37FreeImageFormatsWithSpacedExtensions)
{
  // formats answers with a single member, `image`: a list of [description, extensions] pairs.
  const Reply reply = callCommand("formats", juce::var());
  ASSERT_TRUE(reply.outcome.wasOk());
  EXPECT_EQ(memberNames(reply.result), "image");
  const juce::Array<juce::var>* list = reply.result.getProperty("image", juce::var()).getArray();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 37);
  for (const juce::var& entry : *list) {
    ASSERT_EQ(entry.size(), 2);
    EXPECT_TRUE(entry[0].isString());
    EXPECT_TRUE(entry[1].isString());
    // After every ", " is removed, no comma may remain, so extensions are separated only by a
    // comma and a space.
    EXPECT_FALSE(entry[1].toString().replace(", ", "").contains(",")) << entry[1].toString();
  }
  // Entries sit at their FREE_IMAGE_FORMAT number, so entry FIF_JPEG is the JPEG pair.
  EXPECT_EQ((*list)[FIF_JPEG][1].toString(), "jpg, jif, jpeg, jpe");
  EXPECT_EQ((*list)[FIF_JPEG][0].toString(), juce::String(FreeImage_GetFIFDescription(FIF_JPEG)));
  EXPECT_EQ((*list)[FIF_PNG][1].toString(), "png");
}
