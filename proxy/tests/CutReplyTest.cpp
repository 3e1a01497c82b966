// Replies the media server cuts short: a player or a download must be able to tell them from whole
// ones. A reply without a length of its own reaches the client ended by the connection's end, so
// the proxy resets the connection of a cut reply, which every client reports as an error, and logs
// one line. Whole replies of each framing end cleanly and log nothing.

#include "CaseName.h"
#include "ProxyInFront.h"
#include "ProcessDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ScriptedReply;

const std::string chunkedHead = "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nTransfer-Encoding: chunked\r\n\r\n";
const std::string lengthHead = "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: 10\r\n\r\n";
const std::string unframedHead = "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\n\r\n";

struct ReplyCase
{
  std::string label;
  std::string reply;  // what the media server writes before it ends its connection
  bool reset;         // it ends the connection with a reset instead of a close
  bool cut;
};

void PrintTo(const ReplyCase& c, std::ostream* out)
{
  *out << c.label;
}

const ReplyCase replyCases[] = {
    {"ChunkedClosedMidChunk", chunkedHead + "a\r\nhello", false, true},
    {"ChunkedResetMidChunk", chunkedHead + "a\r\nhello", true, true},
    {"ChunkedWithoutItsLastChunk", chunkedHead + "5\r\nhello\r\n", false, true},
    {"ChunkedWithABrokenChunkSize", chunkedHead + "5\r\nhello\r\nzz\r\n", false, true},
    {"LengthClosedShort", lengthHead + "hello", false, true},
    {"UnframedReset", unframedHead + "hello", true, true},
    {"ChunkedWhole", chunkedHead + "5\r\nhello\r\n0\r\n\r\n", false, false},
    {"ChunkedWholeWithATrailer", chunkedHead + "5\r\nhello\r\n0\r\nX-Sum: 1\r\n\r\n", false, false},
    {"LengthWhole", lengthHead + "helloworld", false, false},
    {"UnframedClosed", unframedHead + "hello", false, false},
};

class CutReply : public proxytest::ProxyInFront, public testing::WithParamInterface<ReplyCase>
{};

TEST_P(CutReply, FailsAtTheClientAndIsLoggedOnce)
{
  const ReplyCase& c = GetParam();
  ScriptedReply reply;
  reply.raw = c.reply;
  reply.resetAfterWriting = c.reset;
  media.setReply("/movie", reply);

  testsupport::ProcessDriver curl("/usr/bin/curl", {"-s", "-S", "http://127.0.0.1:" + std::to_string(port) + "/movie"});
  curl.closeStdin();
  const std::string body = curl.readAllOutput(proxytest::soon());
  const auto exitCode = curl.wait(proxytest::soon());
  ASSERT_TRUE(exitCode);
  EXPECT_EQ(proxy->stop(), 0);
  const std::vector<std::string> errors = proxy->errorLines();
  if (c.cut)
  {
    EXPECT_NE(*exitCode, 0) << body;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Except: Reply cut: the media server's reply ended after ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[0].substr(errors[0].size() - 9), " [/movie]") << errors[0];
    return;
  }
  EXPECT_EQ(*exitCode, 0);
  EXPECT_EQ(body.substr(0, 5), "hello");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, CutReply, testing::ValuesIn(replyCases), testsupport::CaseName());

}  // namespace
