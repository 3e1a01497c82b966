// Real media tools reading file and stream replies through the real proxy program.

#include "ProxyProcess.h"
#include "WaitUntil.h"

#include "FakeMediaServer.h"

#include <Poco/DirectoryIterator.h>
#include <Poco/File.h>
#include <Poco/NumberParser.h>
#include <Poco/TemporaryFile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using proxytest::soon;

// Fixed install paths; these tests need both tools to be present there.
const std::string ffmpeg = "/usr/bin/ffmpeg";
const std::string ffprobe = "/usr/bin/ffprobe";

// exitCode stays empty when the tool did not exit before its deadline.
struct ToolResult
{
  std::optional<int> exitCode;
  std::string output;
  std::string errors;
};

// Standard input is closed first, so a tool that reads it is not left waiting. Output is read to
// its end, then errors, then the exit code.
ToolResult runTool(const std::string& program, const std::vector<std::string>& args)
{
  testsupport::ProcessDriver tool(program, args);
  tool.closeStdin();
  ToolResult result;
  result.output = tool.readAllOutput(soon());
  result.errors = tool.readAllErrors(soon());
  result.exitCode = tool.wait(soon());
  return result;
}

// Processes whose parent is pid, from /proc.
std::vector<pid_t> childrenOf(pid_t pid)
{
  // Scans every numeric entry under /proc and keeps those whose parent id equals pid.
  std::vector<pid_t> children;
  for (Poco::DirectoryIterator it(std::string("/proc")), end; it != end; ++it)
  {
    int candidate = 0;
    if (!Poco::NumberParser::tryParse(it.name(), candidate)) continue;
    std::ifstream stat("/proc/" + it.name() + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold anything.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == pid) children.push_back(candidate);
  }
  return children;
}

bool waitForNoChildren(pid_t pid, testsupport::Deadline deadline)
{
  // Polls the /proc scan until pid has no children left or the deadline passes.
  return testsupport::waitUntil([pid] { return childrenOf(pid).empty(); }, deadline);
}

class MediaToolsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    _folder = Poco::TemporaryFile::tempName();
    Poco::File(_folder).createDirectories();
    // The index goes at the end (no fast start), so players must ask for ranges to read it.
    sample = _folder + "/sample.mp4";
    // Makes a 4-second, 160x120, 10 frames per second mpeg4 MP4 from a generated test source. This
    // has to succeed before any proxy is started.
    const ToolResult made = runTool(
        ffmpeg,
        {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=4:size=160x120:rate=10", "-c:v", "mpeg4", "-y", sample});
    ASSERT_EQ(made.exitCode, 0) << made.errors;

    // The file marker makes the proxy serve the sample itself. The proxy is started only after the
    // reply is set.
    media.setReply("/sample.mp4", testsupport::ScriptedReply::fileMarker(sample));
    proxy = proxytest::startProxy(media.port());
    const auto port = proxy->readPort();
    ASSERT_TRUE(port);
    url = "http://127.0.0.1:" + std::to_string(*port);
  }

  void TearDown() override { Poco::File(_folder).remove(true); }

  // The raw grey pixels of one frame at the given time, decoded from input.
  static ToolResult frameAt(const std::string& input, const std::string& seconds)
  {
    return runTool(
        ffmpeg,
        {"-v", "error", "-ss", seconds, "-i", input, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
  }

  bool sawRangeRequest() const
  {
    // A range that does not start at byte 0 shows the reader really seeked, since a range starting
    // at byte 0 is just the plain opening read.
    for (const testsupport::HttpMessage& request : media.requests())
    {
      const auto range = request.header("Range");
      if (range && range->rfind("bytes=0-", 0) != 0) return true;
    }
    return false;
  }

  testsupport::FakeMediaServer media;
  std::unique_ptr<proxytest::ProxyProcess> proxy;
  std::string sample;
  std::string url;

private:
  std::string _folder;
};

TEST_F(MediaToolsTest, ProbeReadsAFileReplyOverHttp)
{
  const ToolResult probe = runTool(ffprobe,
                                   {"-v",
                                    "error",
                                    "-show_entries",
                                    "format=format_name,duration:stream=codec_name,width,height",
                                    "-of",
                                    "default=nw=1",
                                    url + "/sample.mp4"});
  ASSERT_EQ(probe.exitCode, 0) << probe.errors;
  EXPECT_NE(probe.output.find("codec_name=mpeg4\n"), std::string::npos) << probe.output;
  EXPECT_NE(probe.output.find("width=160\nheight=120\n"), std::string::npos) << probe.output;
  EXPECT_NE(probe.output.find("duration=4.0"), std::string::npos) << probe.output;
  EXPECT_TRUE(sawRangeRequest());
}

TEST_F(MediaToolsTest, SeekDecodesTheSameFrameAsTheFileItself)
{
  const ToolResult direct = frameAt(sample, "2.5");
  const ToolResult proxied = frameAt(url + "/sample.mp4", "2.5");
  ASSERT_EQ(direct.exitCode, 0) << direct.errors;
  ASSERT_EQ(proxied.exitCode, 0) << proxied.errors;
  EXPECT_EQ(proxied.output.size(), 160u * 120u);
  // Comparing with EXPECT_TRUE keeps a mismatch from printing both frames' raw bytes.
  EXPECT_TRUE(proxied.output == direct.output);
  EXPECT_TRUE(sawRangeRequest());
}

TEST_F(MediaToolsTest, TestPatternStreamPlaysIntoProbeAndEndsWithIt)
{
  // An endless test pattern: only the client's leaving ends the transcoder.
  media.setReply("/live.ts",
                 testsupport::ScriptedReply::streamMarker({ffmpeg,
                                                           "-v",
                                                           "error",
                                                           "-re",
                                                           "-f",
                                                           "lavfi",
                                                           "-i",
                                                           "testsrc=size=160x120:rate=10",
                                                           "-c:v",
                                                           "mpeg2video",
                                                           "-f",
                                                           "mpegts",
                                                           "-"}));
  const ToolResult probe = runTool(ffprobe,
                                   {"-v",
                                    "error",
                                    "-show_entries",
                                    "format=format_name:stream=codec_name,width,height",
                                    "-of",
                                    "default=nw=1",
                                    url + "/live.ts"});
  ASSERT_EQ(probe.exitCode, 0) << probe.errors;
  EXPECT_NE(probe.output.find("codec_name=mpeg2video\nwidth=160\nheight=120\n"), std::string::npos) << probe.output;
  EXPECT_NE(probe.output.find("format_name=mpegts\n"), std::string::npos) << probe.output;
  // After ffprobe has read enough and left, the proxy must end up with no child processes at all.
  EXPECT_TRUE(waitForNoChildren(proxy->driver.pid(), soon()));
}

}  // namespace
