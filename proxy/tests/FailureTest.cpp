// When the media server cannot answer: the client gets 500 with an empty body and the proxy logs
// one "Except: " line naming the request URI.

#include "CaseName.h"
#include "FakeMediaServer.h"
#include "ProxyProcess.h"
#include "RawHttpClient.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <Poco/Net/ServerSocket.h>

namespace {

using testsupport::ScriptedReply;

// How the fake media server fails for a case; down means no server listens at all.
enum class Upstream { down, closesWithoutReply, sendsGarbage, sendsEmptyStatusLine };

struct FailureCase
{
  Upstream upstream;
  const char* exceptText;  // how the display text in the log line starts
};

// gtest prints a case through this stream operator when it reports a failure.
std::ostream& operator<<(std::ostream& out, const FailureCase& c)
{
  return out << c.exceptText;
}

// A loopback port that nothing listens on: the system picks it, then it is released.
std::uint16_t unusedPort()
{
  // Port 0 lets the system pick a free port; closing the socket afterwards leaves nothing
  // listening there, so a connection to it is refused.
  Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0));
  const std::uint16_t port = socket.address().port();
  socket.close();
  return port;
}

class UpstreamFailure : public testing::TestWithParam<FailureCase>
{};

TEST_P(UpstreamFailure, ClientGets500AndOneExceptLine)
{
  const FailureCase& c = GetParam();
  testsupport::FakeMediaServer media;
  ScriptedReply reply;
  reply.closeWithoutReply = c.upstream == Upstream::closesWithoutReply;
  // Garbage yields an invalid status code, and a blank line yields no response header.
  reply.raw = c.upstream == Upstream::sendsGarbage           ? "SPAM SPAM SPAM\r\n\r\n"
              : c.upstream == Upstream::sendsEmptyStatusLine ? "\r\n\r\n"
                                                             : "";
  media.setDefaultReply(reply);
  // Only the down case points the proxy at the released port; the others use the fake server.
  const auto proxy = proxytest::startProxy(c.upstream == Upstream::down ? unusedPort() : media.port());
  const auto port = proxy->readPort();
  ASSERT_TRUE(port);

  const std::string answer =
      testsupport::rawExchange(*port, "GET /movie?id=7 HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon());
  const auto message = testsupport::parseHttpMessage(answer);
  ASSERT_TRUE(message) << answer;
  EXPECT_EQ(message->startLine, "HTTP/1.1 500 Internal Server Error");
  const std::vector<std::string> names = {"Date", "Connection"};
  // Exactly these two header fields, in this order, with no Content-Length.
  EXPECT_EQ(message->names(), names);
  EXPECT_EQ(message->body, "");

  EXPECT_EQ(proxy->stop(), 0);
  const auto errors = proxy->errorLines();
  ASSERT_EQ(proxytest::countLinesStartingWith(errors, "Except: "), 1);
  // The Except line is the only error line of any kind.
  EXPECT_EQ(errors.size(), 1u);
  const std::string suffix = " [/movie?id=7]";
  EXPECT_EQ(errors[0].rfind(std::string("Except: ") + c.exceptText, 0), 0u) << errors[0];
  // std::min keeps substr in range when the line is shorter than the suffix; otherwise substr
  // would throw.
  EXPECT_EQ(errors[0].substr(errors[0].size() - std::min(errors[0].size(), suffix.size())), suffix);
}

const FailureCase failureCases[] = {
    {Upstream::down, "Connection refused"},
    {Upstream::closesWithoutReply, "No message received"},
    {Upstream::sendsGarbage, "Malformed message: Invalid HTTP status code"},
    {Upstream::sendsEmptyStatusLine, "Malformed message: No HTTP response header"},
};

INSTANTIATE_TEST_SUITE_P(MediaServer, UpstreamFailure, testing::ValuesIn(failureCases), testsupport::CaseName());

// Asks the proxy, at target, for a file reply naming `path` that must fail before any byte reaches
// the client: the answer is a bare 500. Returns the proxy's error lines once it has stopped.
std::vector<std::string> errorsOfARefusedFileReply(const std::string& path, const std::string& target = "/file")
{
  testsupport::FakeMediaServer media;
  media.setReply("/file", ScriptedReply::fileMarker(path));
  const auto proxy = proxytest::startProxy(media.port());
  const auto port = proxy->readPort();
  // Without a port the failure is recorded and an empty list returned, so the caller's size check
  // fails as well.
  if (!port)
  {
    ADD_FAILURE() << "the proxy gave no port";
    return {};
  }
  const auto answer =
      testsupport::rawHttpRequest(*port, "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon());
  EXPECT_TRUE(answer);
  if (answer)
  {
    EXPECT_EQ(answer->startLine, "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(answer->body, "");
  }
  EXPECT_EQ(proxy->stop(), 0);
  return proxy->errorLines();
}

TEST(MarkerReplies, FileReplyFailureBeforeTheHeadGives500)
{
  // The path does not exist, so opening the file fails before any byte of the reply is sent.
  const auto errors = errorsOfARefusedFileReply("/nonexistent/brevlan/file.mp4");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Except: ", 0), 0u);
  EXPECT_NE(errors[0].find(" [/file]"), std::string::npos);
}

// A long target and a long file path in the one line: each shows its first KiB and its whole length.
TEST(MarkerReplies, ExceptLineQuotesAtMostOneKiBOfALongTargetAndPath)
{
  // "/file?" plus 60000 characters makes 60006 bytes, the length quoted in the line.
  const std::string target = "/file?" + std::string(60000, 'q');
  const auto errors = errorsOfARefusedFileReply("/nonexistent/" + std::string(100000, 'p'), target);
  ASSERT_EQ(errors.size(), 1u);
  const std::string& line = errors[0];
  EXPECT_EQ(line.rfind("Except: ", 0), 0u);
  // Two quoted texts of at most 1024 bytes each plus fixed text; 100 bytes leave room for the text
  // around them.
  EXPECT_LE(line.size(), 2 * 1024 + 100u);
  EXPECT_NE(line.find("/nonexistent/ppp"), std::string::npos);
  const std::string quotedTarget = " [" + target.substr(0, 1024) + "... (60006 bytes)]";
  ASSERT_GE(line.size(), quotedTarget.size());
  EXPECT_EQ(line.substr(line.size() - quotedTarget.size()), quotedTarget);
}

struct ControlCharacterCase
{
  const char* name;
  char character;
};

void PrintTo(const ControlCharacterCase& c, std::ostream* out)
{
  *out << c.name;
}

class FilePathWithAControlCharacter : public testing::TestWithParam<ControlCharacterCase>
{};

// The text before the character names a file that exists: a path read only up to a NUL would serve it.
TEST_P(FilePathWithAControlCharacter, IsRefusedWith500AndOneExceptLine)
{
  const testsupport::TempFolder folder;
  const std::string real = folder / "movie.mp4";
  testsupport::writeFile(real, "the movie");
  // The character sits between an existing file's path and ".txt"; for Nul the std::string keeps
  // the embedded zero byte.
  const auto errors = errorsOfARefusedFileReply(real + GetParam().character + ".txt");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Except: Bad path syntax: the file path holds a control character [/file]");
}

INSTANTIATE_TEST_SUITE_P(Characters,
                         FilePathWithAControlCharacter,
                         testing::Values(ControlCharacterCase{"Nul", '\0'},
                                         ControlCharacterCase{"LineFeed", '\n'},
                                         ControlCharacterCase{"CarriageReturn", '\r'},
                                         ControlCharacterCase{"Tab", '\t'},
                                         ControlCharacterCase{"Escape", '\x1b'},
                                         ControlCharacterCase{"Delete", '\x7f'}),
                         [](const testing::TestParamInfo<ControlCharacterCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(DebugTrace, EveryRequestIsTracedOnlyWithTheDebugOption)
{
  testsupport::FakeMediaServer media;
  media.setReply("/t", ScriptedReply::text(202, "Accepted", "ok"));
  // Runs once without --debug and once with it, each time against a new proxy.
  for (const bool debug : {false, true})
  {
    const auto proxy =
        proxytest::startProxy(media.port(), debug ? std::vector<std::string>{"--debug"} : std::vector<std::string>{});
    const auto port = proxy->readPort();
    ASSERT_TRUE(port);
    testsupport::rawExchange(*port, "GET /t HTTP/1.1\r\nX-Trace: yes\r\n\r\n", proxytest::soon());
    EXPECT_EQ(proxy->stop(), 0);
    const auto lines = proxy->errorLines();
    if (!debug)
    {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // Forty-seven dashes close each traced head.
    const std::string rule(47, '-');
    const std::string host = "127.0.0.1:" + std::to_string(media.port());
    const std::string proxyHost = "127.0.0.1:" + std::to_string(*port);
    ASSERT_GE(lines.size(), 12u);
    // The request line names the client address, followed by the forwarded fields and the three
    // added X- fields, then the reply line with its status.
    const std::vector<std::string> expected = {">> [127.0.0.1] GET /t",
                                               "Host: " + host,
                                               "X-Trace: yes",
                                               "X-Forwarded-For: 127.0.0.1",
                                               "X-Local-Host: 127.0.0.1",
                                               "X-Local-Port: " + std::to_string(*port),
                                               rule,
                                               "<< [127.0.0.1] 202 /t"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), expected);
    // The Date value changes from run to run, so only its prefix is checked.
    EXPECT_EQ(lines[8].rfind("Date: ", 0), 0u);
    // The traced reply fields include a Host naming the proxy's own address.
    const std::vector<std::string> tail = {
        "Connection: close", "Host: " + proxyHost, "Content-Type: text/plain", "Content-Length: 2", rule};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()), tail);
  }
}

// A refused request is traced with its status and reason, and only with the debug option.
TEST(DebugTrace, RefusalsAreTracedWithTheirReasonOnlyWithTheDebugOption)
{
  testsupport::FakeMediaServer media;
  for (const bool debug : {false, true})
  {
    const auto proxy =
        proxytest::startProxy(media.port(), debug ? std::vector<std::string>{"--debug"} : std::vector<std::string>{});
    const auto port = proxy->readPort();
    ASSERT_TRUE(port);
    // The second line of this request holds a folded field, and the next request holds a
    // Content-Length listing two numbers; the proxy refuses both with 400.
    testsupport::rawExchange(*port, "GET /t HTTP/1.1\r\nX-Note: a\r\n b\r\n\r\n", proxytest::soon());
    testsupport::rawExchange(*port, "POST /t HTTP/1.1\r\nContent-Length: 5, 6\r\n\r\n", proxytest::soon());
    EXPECT_EQ(proxy->stop(), 0);
    const std::vector<std::string> expected = {"<< [127.0.0.1] 400 a folded field line",
                                               "<< [127.0.0.1] 400 a Content-Length that is not one number"};
    EXPECT_EQ(proxy->errorLines(), debug ? expected : std::vector<std::string>{});
  }
  // Refusals are answered by the proxy alone, so the media server never gets a connection.
  EXPECT_EQ(media.connectionsAccepted(), 0u);
}

// Texts of the client in the debug trace: a 60,000-byte method and a 60,000-byte field name each
// show their first KiB and their whole length, and no line grows with them.
TEST(DebugTrace, LongMethodsAndFieldNamesAreQuotedAtMostOneKiB)
{
  testsupport::FakeMediaServer media;
  const auto proxy = proxytest::startProxy(media.port(), {"--debug"});
  const auto port = proxy->readPort();
  ASSERT_TRUE(port);
  const std::string method(60000, 'M');
  const std::string name(60000, 'N');
  // The first request carries the long method and the second the long field name; both are still
  // answered 200.
  for (const std::string& request :
       {method + " /t HTTP/1.1\r\nHost: x\r\n\r\n", "GET /t HTTP/1.1\r\n" + name + ": value\r\n\r\n"})
  {
    const auto answer = testsupport::rawHttpRequest(*port, request, proxytest::soon());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->startLine, "HTTP/1.1 200 OK");
  }
  EXPECT_EQ(proxy->stop(), 0);
  const auto lines = proxy->errorLines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines)
    EXPECT_LE(line.size(), 1024 + 100u) << line.substr(0, 100);
  const std::string quotedMethod = ">> [127.0.0.1] " + method.substr(0, 1024) + "... (60000 bytes) /t";
  const std::string quotedName = name.substr(0, 1024) + "... (60000 bytes): value";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), quotedMethod), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), quotedName), 1);
}

}  // namespace
