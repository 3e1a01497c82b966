// `minfo`, `formats` and `scale` through the real agent: replies, the log, and requests that
// must never stall it.

#include "MediaFixtures.h"
#include "ProcessDriver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mediatest;

namespace {

// deadlineIn is evaluated at each call, so every read or wait gets a fresh 30 seconds.
testsupport::Deadline soon()
{
  return testsupport::deadlineIn(std::chrono::seconds(30));
}

// The real agent, started and past its "ready" line.
class AgentProcess {
public:
  // The member at the end of the class starts the agent before this body runs; a missing "ready"
  // is recorded but the test goes on.
  AgentProcess() { EXPECT_EQ(agent.readLine(soon()), std::optional<std::string>("ready")); }

  // Sends one request line; the reply line, empty when none came in time.
  std::string request(const std::string& line)
  {
    agent.write(line + "\n");
    return agent.readLine(soon()).value_or("");
  }

  // Ends the agent's input and gives everything it logged.
  std::string finish()
  {
    // Closing input first is what lets the agent end; only after it has exited is its log read to
    // the end.
    agent.closeStdin();
    EXPECT_EQ(agent.wait(soon()), std::optional<int>(0));
    return agent.readAllErrors(soon());
  }

private:
  testsupport::ProcessDriver agent{BREVLAN_AGENT_EXE, {}};
};

// JSON::toString of a String gives a quoted, escaped JSON literal, so paths with quotes or
// backslashes still make a valid request.
std::string jsonText(const juce::String& text)
{
  return juce::JSON::toString(text).toStdString();
}

std::string minfoLine(const juce::String& path)
{
  return "{\"name\":\"minfo\",\"args\":{\"fpath\":" + jsonText(path) + "}}";
}

// Only the source, target, mtype and index vary; width, height, bcolor, orn and ftype are fixed
// for every request.
std::string scaleLine(const juce::String& source, const juce::String& target, int mtype, int index = 0)
{
  return "{\"name\":\"scale\",\"args\":{\"spath\":" + jsonText(source) + ",\"tpath\":" + jsonText(target) +
         ",\"index\":" + std::to_string(index) +
         ",\"width\":96,\"height\":96,\"bcolor\":16777215,\"orn\":0,\"mtype\":" + std::to_string(mtype) +
         ",\"ftype\":1}}";
}

// An unparsable or empty line gives a void var, whose getProperty yields the default, so the
// checks fail on values instead of crashing.
juce::var replyOf(const std::string& line)
{
  return juce::JSON::parse(juce::String::fromUTF8(line.c_str()));
}

}  // namespace

TEST(AgentMedia, CrazyOrientationIsLoggedAndReportedAsTurned)
{
  TempFolder temp;
  // The picture is 40 wide and 20 high; the reply must report orientation 8 with width and height
  // swapped, and the log must keep the raw value.
  writeJpeg(quadrantPicture(40, 20).get(), inside(temp, "crazy.jpg"), 65408);
  AgentProcess agent;
  const juce::var reply = replyOf(agent.request(minfoLine(inside(temp, "crazy.jpg"))));
  const juce::var result = reply.getProperty("res", juce::var());
  EXPECT_EQ(static_cast<int>(result.getProperty("orn", 0)), 8);
  EXPECT_EQ(static_cast<int>(result.getProperty("width", 0)), 20);
  EXPECT_EQ(static_cast<int>(result.getProperty("height", 0)), 40);
  // The log line ends in CR LF.
  EXPECT_EQ(agent.finish(), "Crazy orientation: -128\r\n");
}

TEST(AgentMedia, ScaleAnswersWithTheSizeOfTheWrittenFile)
{
  TempFolder temp;
  writeImage(quadrantPicture(300, 200).get(), FIF_PNG, inside(temp, "pic.png"));
  writeText(inside(temp, "doc.pdf"), threePagePdf());
  AgentProcess agent;
  // Three cases: a PNG with mtype 1, and the same PDF with mtype 8 and with mtype 0.
  for (const auto& [source, mtype] :
       {std::make_pair("pic.png", 1), std::make_pair("doc.pdf", 8), std::make_pair("doc.pdf", 0)}) {
    // The mtype is part of the target name, so the two PDF cases write different files.
    const juce::String target = inside(temp, juce::String(source) + "." + juce::String(mtype) + ".jpg");
    const std::string line = agent.request(scaleLine(inside(temp, source), target, mtype));
    // The reply's "res" must equal the size in bytes of the file on disk once the reply has
    // arrived.
    EXPECT_EQ(line, "{\"res\":" + std::to_string(juce::File(target).getSize()) + "}");
    EXPECT_TRUE(inspectJpeg(target).baseline);
  }
  EXPECT_EQ(agent.finish(), "");
}

TEST(AgentMedia, QueryFormOfScaleFailsOnItsFirstIntegerArgument)
{
  AgentProcess agent;
  // In the query form an integer argument is refused even when its text is digits, so "index" is
  // reported before the other integers are read.
  EXPECT_EQ(agent.request("scale?spath=/a.png&tpath=/b.jpg&index=0&width=9&height=9&bcolor=0&orn=0&mtype=1&ftype=1"),
            "{\"err\":\"Invalid 'index' argument\"}");
  EXPECT_EQ(agent.request("minfo?fpath=/nonexistent&index=0"), "{\"err\":\"Invalid 'index' argument\"}");
  // Without an integer argument, the query form works: a path that does not exist gives ftype 0
  // and mtype 0.
  EXPECT_EQ(agent.request("minfo?fpath=/nonexistent"),
            "{\"res\":{\"fpath\":\"/nonexistent\",\"ftype\":0,\"mtype\":0}}");
}

TEST(AgentMedia, FifoNeverStallsTheAgent)
{
  TempFolder temp;
  // Each FIFO has no writer, so opening it for reading would block.
  for (const char* name : {"pipe.jpg", "pipe.pdf", "pipe.tif"})
    ASSERT_EQ(::mkfifo(inside(temp, name).toRawUTF8(), 0600), 0);
  AgentProcess agent;
  for (const char* name : {"pipe.jpg", "pipe.pdf", "pipe.tif"}) {
    const juce::var info = replyOf(agent.request(minfoLine(inside(temp, name)))).getProperty("res", juce::var());
    // Every FIFO must be reported with ftype 1 and mtype 0, and answered without delay.
    EXPECT_EQ(static_cast<int>(info.getProperty("ftype", -1)), 1) << name;
    EXPECT_EQ(static_cast<int>(info.getProperty("mtype", -1)), 0) << name;
  }
  EXPECT_EQ(agent.request(scaleLine(inside(temp, "pipe.jpg"), inside(temp, "a.jpg"), 1)),
            "{\"err\":\"Unable to load image\"}");
  EXPECT_EQ(agent.request(scaleLine(inside(temp, "pipe.pdf"), inside(temp, "b.jpg"), 8)),
            "{\"err\":\"Unable to mmap PDF file\"}");
  // With mtype 0 the FIFO still yields a written file, whose size is the reply.
  const std::string icon = agent.request(scaleLine(inside(temp, "pipe.tif"), inside(temp, "c.jpg"), 0));
  EXPECT_EQ(icon, "{\"res\":" + std::to_string(juce::File(inside(temp, "c.jpg")).getSize()) + "}");
  EXPECT_EQ(agent.finish(), "");
}

TEST(AgentMedia, DamagedTiffAndPdfLeaveTheLogQuiet)
{
  TempFolder temp;
  writeTiff(quadrantPicture(40, 20).get(), inside(temp, "good.tif"), 6);
  // An immediately invoked lambda reads the whole good TIFF, so the bytes can be held as const.
  const juce::MemoryBlock tiff = [&] {
    juce::MemoryBlock bytes;
    juce::File(inside(temp, "good.tif")).loadFileAsData(bytes);
    return bytes;
  }();
  // A TIFF whose directory is cut off and a PDF whose cross-reference table is missing.
  juce::File(inside(temp, "cut.tif")).replaceWithData(tiff.getData(), tiff.getSize() / 2);
  // The file keeps the first half of the good TIFF, then gets four 0xFF bytes appended.
  juce::File(inside(temp, "cut.tif")).appendData("\xff\xff\xff\xff", 4);
  const std::string pdf = threePagePdf();
  // The PDF is cut just before "xref" and closed with a hand-written trailer and end marker.
  writeText(inside(temp, "cut.pdf"), pdf.substr(0, pdf.find("xref")) + "trailer\n<< /Root 9 0 R >>\n%%EOF\n");
  AgentProcess agent;
  for (const char* name : {"good.tif", "cut.tif", "cut.pdf"})
    EXPECT_NE(agent.request(minfoLine(inside(temp, name))), "") << name;
  // The scale replies are ignored; only the quiet log is tested at finish.
  agent.request(scaleLine(inside(temp, "cut.tif"), inside(temp, "a.jpg"), 1));
  agent.request(scaleLine(inside(temp, "cut.pdf"), inside(temp, "b.jpg"), 8));
  EXPECT_EQ(agent.finish(), "");
}

TEST(AgentMedia, FormatsListsEveryReadableFormat)
{
  AgentProcess agent;
  const juce::var formats =
      replyOf(agent.request("formats")).getProperty("res", juce::var()).getProperty("image", juce::var());
  // Each entry is a pair; element 1 of entry 2 is that format's comma-separated extension list.
  ASSERT_EQ(formats.size(), 37);
  EXPECT_EQ(formats[2][1].toString(), "jpg, jif, jpeg, jpe");
}
