// A stream child's error output as the proxy's parent reads it: echoed on the proxy's standard
// output line by line, without noise, and in pieces of bounded size however long a line grows.

#include "ProxyInFront.h"

#include "FakeTranscoder.h"
#include "NoiseTexts.h"
#include "RawHttpClient.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using proxytest::soon;

// Every child ends its error output with this line, so the test knows when it has seen all.
const std::string lastLine = "the last line";

class EchoedErrors : public proxytest::ProxyInFront
{
protected:
  // Streams the fake transcoder with the given actions; returns the lines echoed for it.
  std::vector<std::string> echoedFor(const std::vector<std::string>& actions)
  {
    std::vector<std::string> programAndArgs = {testsupport::programPath("fake_transcoder")};
    programAndArgs.insert(programAndArgs.end(), actions.begin(), actions.end());
    programAndArgs.push_back("\"err=" + lastLine + "\"");
    programAndArgs.push_back("out=5");
    media.setReply("/live", testsupport::ScriptedReply::streamMarker(programAndArgs));
    // The proxy's parent reads the echoed lines while the client reads the stream.
    auto answer = std::async(std::launch::async, [this] {
      return testsupport::rawHttpRequest(port, "GET /live HTTP/1.1\r\nHost: player\r\n\r\n", soon());
    });
    const std::vector<std::string> lines = echoedLines();
    const auto streamed = answer.get();
    EXPECT_TRUE(streamed && streamed->body.size() == 5);
    return lines;
  }

  std::vector<std::string> echoedLines()
  {
    std::vector<std::string> lines;
    while (const auto line = proxy->driver.readLine(soon()))
    {
      if (*line == lastLine) return lines;
      lines.push_back(*line);
    }
    ADD_FAILURE() << "the child's last line was not echoed";
    return lines;
  }
};

TEST_F(EchoedErrors, LinesHoldingANoiseTextAreDroppedAndOthersEchoed)
{
  std::vector<std::string> actions;
  for (const char* text : noisetest::expectedNoiseTexts)
    actions.push_back(std::string("\"err=[mpegts @ 0x55] ") + text + " (repeated)\"");
  // The same words in another case are not noise.
  actions.push_back("\"err=broken pipe\"");
  actions.push_back("\"err=frame=  250 fps= 25 q=2.0\"");
  EXPECT_EQ(echoedFor(actions), (std::vector<std::string>{"broken pipe", "frame=  250 fps= 25 q=2.0"}));
}

struct LongLineCase
{
  const char* name;
  std::size_t length;
};

void PrintTo(const LongLineCase& c, std::ostream* out)
{
  *out << c.name;
}

class LongErrorLine : public EchoedErrors, public testing::WithParamInterface<LongLineCase>
{};

// A line without a line feed (progress updates joined by carriage returns) is echoed in pieces.
TEST_P(LongErrorLine, IsEchoedWholeInPiecesOfAtMost8192Bytes)
{
  const std::size_t pieceSize = 8192;
  const std::size_t length = GetParam().length;
  const std::vector<std::string> lines = echoedFor({"errlong=" + std::to_string(length), "err="});

  ASSERT_EQ(lines.size(), (length + pieceSize - 1) / pieceSize);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    const std::size_t expected = i + 1 < lines.size() ? pieceSize : length - i * pieceSize;
    ASSERT_EQ(lines[i].size(), expected) << "piece " << i;
    joined += lines[i];
  }
  EXPECT_TRUE(joined == testsupport::fakeTranscoderLetters(length));
}

INSTANTIATE_TEST_SUITE_P(Lengths,
                         LongErrorLine,
                         testing::Values(LongLineCase{"ShorterThanAPiece", 8191},
                                         LongLineCase{"ExactlyOnePiece", 8192},
                                         LongLineCase{"OneByteOver", 8193},
                                         LongLineCase{"SeveralPieces", 20000},
                                         LongLineCase{"FiveMegabytes", 5000000}),
                         [](const testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });

}  // namespace
