// Replies the media server cuts short: a player or a download must be able to tell them from whole
// ones. A reply without a length of its own reaches the client ended by the connection's end, so
// the proxy resets the connection of a cut reply, which every client reports as an error, and logs
// one line; the client still gets the head and the bytes that came. Whole replies of each framing
// end cleanly and log nothing, and never carry a length that their body does not have. The proxy's
// own stop resets a reply without a length too, and logs nothing for it.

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
  std::string body;  // what the client gets of the body
};

void PrintTo(const ReplyCase& c, std::ostream* out)
{
  *out << c.label;
}

const ReplyCase replyCases[] = {
    {"ChunkedClosedMidChunk", chunkedHead + "a\r\nhello", false, true, "hello"},
    {"ChunkedResetMidChunk", chunkedHead + "a\r\nhello", true, true, "hello"},
    {"ChunkedWithoutItsLastChunk", chunkedHead + "5\r\nhello\r\n", false, true, "hello"},
    {"ChunkedWithABrokenChunkSize", chunkedHead + "5\r\nhello\r\nzz\r\n", false, true, "hello"},
    {"LengthClosedShort", lengthHead + "hello", false, true, "hello"},
    {"LengthClosedBeforeItsBody", lengthHead, false, true, ""},
    {"UnframedReset", unframedHead + "hello", true, true, "hello"},
    {"ChunkedWhole", chunkedHead + "5\r\nhello\r\n0\r\n\r\n", false, false, "hello"},
    {"ChunkedWholeWithATrailer", chunkedHead + "5\r\nhello\r\n0\r\nX-Sum: 1\r\n\r\n", false, false, "hello"},
    {"LengthWhole", lengthHead + "helloworld", false, false, "helloworld"},
    {"UnframedClosed", unframedHead + "hello", false, false, "hello"},
    // A received length is no length of a chunked body, in either order of the two fields.
    {"ChunkedWithALengthBefore",
     "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
     false,
     false,
     "hello"},
    {"ChunkedWithALengthAfter",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
     false,
     false,
     "hello"},
    // Informational replies before the final one are not the answer.
    {"FinalReplyAfterEarlyHints",
     "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n" + lengthHead + "helloworld",
     false,
     false,
     "helloworld"},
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

  // With the head in its output, so that the test sees every byte curl got.
  testsupport::ProcessDriver curl("/usr/bin/curl",
                                  {"-s", "-S", "-i", "http://127.0.0.1:" + std::to_string(port) + "/movie"});
  curl.closeStdin();
  const std::string received = curl.readAllOutput(proxytest::soon());
  const auto exitCode = curl.wait(proxytest::soon());
  ASSERT_TRUE(exitCode);
  EXPECT_EQ(proxy->stop(), 0);
  const std::vector<std::string> errors = proxy->errorLines();
  const auto answer = testsupport::parseHttpMessage(received);
  ASSERT_TRUE(answer) << received;
  EXPECT_EQ(answer->startLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(answer->body, c.body);
  const auto length = answer->header("Content-Length");
  if (c.cut)
  {
    EXPECT_NE(*exitCode, 0) << received;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Except: Reply cut: the media server's reply ended after ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[0].substr(errors[0].size() - 9), " [/movie]") << errors[0];
    return;
  }
  EXPECT_EQ(*exitCode, 0);
  if (length)
  {
    EXPECT_EQ(*length, std::to_string(c.body.size()));
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, CutReply, testing::ValuesIn(replyCases), testsupport::CaseName());

class CutByTheStop : public proxytest::ProxyInFront
{};

// A reply without a length that is still coming when the proxy stops: its client must not take the
// connection's end for the reply's end, and the media server did nothing wrong.
TEST_F(CutByTheStop, ResetsTheClientAndLogsNothing)
{
  ScriptedReply reply;
  reply.raw = chunkedHead + "4e20\r\n" + std::string(20000, 'v') + "\r\n";
  reply.holdOpen = true;
  media.setReply("/slow", reply);

  const testsupport::UniqueFd client = testsupport::connectLoopback(port);
  ASSERT_TRUE(testsupport::sendAll(client.get(), "GET /slow HTTP/1.1\r\nHost: player\r\n\r\n"));
  const auto received = testsupport::receiveUntilFound(client.get(), std::string(10000, 'v'), proxytest::soon());
  ASSERT_TRUE(received);
  EXPECT_EQ(received->rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

  EXPECT_EQ(proxy->stop(), 0);
  const testsupport::ReceivedUntilEnd rest = testsupport::receiveUntilEnd(client.get(), proxytest::soon());
  EXPECT_EQ(rest.end, testsupport::ReceivedUntilEnd::End::reset) << rest.bytes.size() << " more bytes";
  EXPECT_EQ(proxy->errorLines(), std::vector<std::string>{});
}

}  // namespace
