// Requests through the real proxy to the fake media server: what the media server receives and
// what the client receives, byte for byte.

#include "CaseName.h"
#include "ProxyInFront.h"
#include "RawHttpClient.h"

#include <gtest/gtest.h>

namespace {

using testsupport::HttpMessage;
using testsupport::ScriptedReply;

// Helpers over the proxy and fake media server that ProxyInFront starts. Both return an empty
// HttpMessage when nothing arrives in time, so a missing message fails the field checks instead of
// ending the test with an exception.
class Forwarding : public proxytest::ProxyInFront
{
protected:
  // Sends raw bytes through the proxy; the parsed answer (an empty message when none came).
  HttpMessage exchange(const std::string& request)
  {
    return testsupport::rawHttpRequest(port, request, proxytest::soon()).value_or(HttpMessage{});
  }

  // `index` picks which request, in arrival order, the media server recorded.
  HttpMessage mediaRequest(std::size_t index = 0)
  {
    return media.waitForRequest(index, proxytest::soon()).value_or(HttpMessage{});
  }

  std::string localServerHost() const { return "127.0.0.1:" + std::to_string(media.port()); }
  std::string proxyHost() const { return "127.0.0.1:" + std::to_string(port); }
};

TEST_F(Forwarding, RequestHeadersKeepOrderReplaceHostAndVouchedHeaders)
{
  exchange(
      "GET /media/a%20b?x=1&y=2 HTTP/1.1\r\n"
      "Host: player.example\r\n"
      "X-Custom: one\r\n"
      "x-forwarded-for: 10.9.9.9\r\n"
      "Accept: */*\r\n"
      "HOST: second.example\r\n"
      "X-Forwarded-For: 10.8.8.8\r\n"
      "X-Local-Host: 10.7.7.7\r\n"
      "X-Local-Port: 1\r\n"
      "x-local-port: 2\r\n"
      "Connection: keep-alive\r\n"
      "\r\n");
  const HttpMessage seen = mediaRequest();
  EXPECT_EQ(seen.startLine, "GET /media/a%20b?x=1&y=2 HTTP/1.1");
  // Each header keeps the position and spelling of its first occurrence. The second HOST, the
  // second X-Forwarded-For and the lower-case x-local-port are gone, and Host and the vouched
  // headers carry the proxy's values instead of the client's.
  const std::vector<std::string> names = {
      "Host", "X-Custom", "x-forwarded-for", "Accept", "X-Local-Host", "X-Local-Port", "Connection"};
  EXPECT_EQ(seen.names(), names);
  EXPECT_EQ(seen.header("Host"), localServerHost());
  EXPECT_EQ(seen.header("X-Custom"), "one");
  EXPECT_EQ(seen.header("X-Forwarded-For"), "127.0.0.1");
  EXPECT_EQ(seen.header("X-Local-Host"), "127.0.0.1");
  // X-Local-Port carries the port the proxy listens on, not the client's.
  EXPECT_EQ(seen.header("X-Local-Port"), std::to_string(port));
  // The library writes the value as "Close"; the header is a case-insensitive token.
  EXPECT_TRUE(testsupport::equalsIgnoreCase(seen.header("Connection").value_or(""), "close"));
  EXPECT_EQ(seen.body, "");
}

// Servers of the CGI kind read "_" as "-": a client's field spelling a vouched header that way,
// in any case, would reach them as that header beside the proxy's own, so it is dropped.
TEST_F(Forwarding, VouchedHeadersSpeltWithUnderscoresAreDropped)
{
  exchange(
      "GET /u HTTP/1.1\r\n"
      "Host: x\r\n"
      "X_Forwarded_For: 7.7.7.7\r\n"
      "x-forwarded_for: 7.7.7.8\r\n"
      "X_LOCAL_HOST: 6.6.6.6\r\n"
      "X-Local_Port: 1\r\n"
      "X_Custom: kept\r\n"
      "\r\n");
  const HttpMessage seen = mediaRequest();
  // X_Custom is not a vouched name and passes unchanged. The underscore spellings of the vouched
  // headers vanish, and the proxy's own three are added after the client's headers, before
  // Connection.
  const std::vector<std::string> names = {
      "Host", "X_Custom", "X-Forwarded-For", "X-Local-Host", "X-Local-Port", "Connection"};
  EXPECT_EQ(seen.names(), names);
  EXPECT_EQ(seen.header("X-Forwarded-For"), "127.0.0.1");
  EXPECT_EQ(seen.header("X_Custom"), "kept");
}

TEST_F(Forwarding, VersionAndMethodAsReceived)
{
  // No Host header and an asterisk target on HTTP/1.0 still pass with the start line unchanged.
  exchange("OPTIONS * HTTP/1.0\r\n\r\n");
  EXPECT_EQ(mediaRequest().startLine, "OPTIONS * HTTP/1.0");
}

struct BodyCase
{
  const char* method;
  const char* framing;  // headers declaring the body
  const char* wireBody;
  const char* mediaSeesBody;
};

void PrintTo(const BodyCase& c, std::ostream* out)
{
  // Names the case by its method and first framing line, so two POSTs with different framing get
  // distinct test names.
  const std::string framing = c.framing;
  *out << c.method << ' ' << testsupport::caseLabel(framing.substr(0, framing.find("\r\n")));
}

class BodyForwarding : public Forwarding, public testing::WithParamInterface<BodyCase>
{};

TEST_P(BodyForwarding, BodyReachesTheMediaServer)
{
  const BodyCase& c = GetParam();
  const HttpMessage answer =
      exchange(std::string(c.method) + " /upload HTTP/1.1\r\nHost: x\r\n" + c.framing + "\r\n" + c.wireBody);
  EXPECT_EQ(answer.startLine, "HTTP/1.1 200 OK");
  const HttpMessage seen = mediaRequest();
  const auto encoding = seen.header("Transfer-Encoding");
  // The proxy may send the body chunked or with a length, so a chunked body is decoded first.
  // "<broken>" marks a body that fails to decode, which then cannot equal any expected value.
  const std::string body = encoding ? testsupport::decodeChunked(seen.body).value_or("<broken>") : seen.body;
  EXPECT_EQ(body, c.mediaSeesBody);
}

// Covers bodies on methods that rarely carry one (GET, DELETE) and a GET with no body at all.
const BodyCase bodyCases[] = {
    {"POST", "Content-Length: 11\r\n", "hello world", "hello world"},
    {"PUT", "Content-Length: 5\r\n", "12345", "12345"},
    {"GET", "Content-Length: 4\r\n", "body", "body"},
    {"DELETE", "Content-Length: 3\r\n", "abc", "abc"},
    {"POST", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world"},
    {"PATCH", "Transfer-Encoding: chunked\r\n", "3\r\nabc\r\n0\r\n\r\n", "abc"},
    {"GET", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Methods, BodyForwarding, testing::ValuesIn(bodyCases), testsupport::CaseName());

TEST_F(Forwarding, ReplyHeadersFollowTheFramesOwnAndKeepTheirOrder)
{
  ScriptedReply reply;
  reply.reason = "Fine Thanks";
  reply.headers = {{"Date", "Tue, 01 Jan 2019 00:00:00 GMT"},
                   {"X-First", "1"},
                   {"Connection", "keep-alive"},
                   {"Server", "fake"},
                   {"X-Last", "2"},
                   {"Content-Length", "5"}};
  reply.body = "hello";
  media.setReply("/page", reply);

  const HttpMessage answer = exchange("GET /page HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(answer.startLine, "HTTP/1.1 200 OK");
  // Date, Connection and Host come first, followed by the media server's other headers in their
  // own order. The scripted Date is replaced by a fresh one with only one copy kept, Connection
  // becomes close, and Host names the proxy.
  const std::vector<std::string> names = {
      "Date", "Connection", "Host", "X-First", "Server", "X-Last", "Content-Length"};
  EXPECT_EQ(answer.names(), names);
  EXPECT_NE(answer.header("Date"), "Tue, 01 Jan 2019 00:00:00 GMT");
  EXPECT_EQ(answer.count("Date"), 1);
  EXPECT_EQ(answer.header("Connection"), "close");
  EXPECT_EQ(answer.header("Host"), proxyHost());
  EXPECT_EQ(answer.body, "hello");
}

TEST_F(Forwarding, ChunkedReplyArrivesDechunkedWithoutLength)
{
  ScriptedReply reply;
  reply.headers = {{"Content-Type", "text/plain"}, {"Transfer-Encoding", "chunked"}};
  reply.chunks = {"first,", std::string(20000, 'x'), ",last"};
  media.setReply("/chunked", reply);

  const HttpMessage answer = exchange("GET /chunked HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(answer.startLine, "HTTP/1.1 200 OK");
  // Neither framing header is sent, so the client can only find the end of the body when the
  // connection closes.
  EXPECT_EQ(answer.count("Transfer-Encoding"), 0);
  EXPECT_EQ(answer.count("Content-Length"), 0);
  EXPECT_EQ(answer.body, "first," + std::string(20000, 'x') + ",last");
}

TEST_F(Forwarding, HttpOneZeroClientGetsItsVersionBack)
{
  const HttpMessage answer = exchange("GET /v HTTP/1.0\r\n\r\n");
  EXPECT_EQ(answer.startLine, "HTTP/1.0 200 OK");
  // With no scripted reply for /v, the media server answers with the raw request it received, so
  // this also checks that a version 1.0 request is forwarded.
  EXPECT_EQ(answer.body, mediaRequest().raw);
}

struct StatusCase
{
  int status;
  const char* reason;
  const char* clientStatusLine;
};

void PrintTo(const StatusCase& c, std::ostream* out)
{
  *out << c.status << ' ' << c.reason;
}

class StatusRelay : public Forwarding, public testing::WithParamInterface<StatusCase>
{};

// The media server's own reason phrase is dropped and the status code's standard reason is sent
// instead.
TEST_P(StatusRelay, StatusWithTheStandardReasonAndTheBody)
{
  const StatusCase& c = GetParam();
  media.setReply("/s", ScriptedReply::text(c.status, c.reason, "reply body"));
  const HttpMessage answer = exchange("GET /s HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(answer.startLine, c.clientStatusLine);
  EXPECT_EQ(answer.body, "reply body");
}

const StatusCase statusCases[] = {
    {200, "Okey-dokey", "HTTP/1.1 200 OK"},
    {201, "Made it", "HTTP/1.1 201 Created"},
    {404, "Gone Fishing", "HTTP/1.1 404 Not Found"},
    {500, "Oops", "HTTP/1.1 500 Internal Server Error"},
    {503, "Later", "HTTP/1.1 503 Service Unavailable"},
};

INSTANTIATE_TEST_SUITE_P(Statuses, StatusRelay, testing::ValuesIn(statusCases), testsupport::CaseName());

TEST_F(Forwarding, HeadRelaysTheHeadOnly)
{
  media.setReply("/h", ScriptedReply::text(200, "OK", "not sent"));
  const std::string answer = testsupport::rawExchange(port, "HEAD /h HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon());
  const auto head = testsupport::parseHttpMessage(answer);
  ASSERT_TRUE(head);
  // Content-Length is 8, the size of "not sent", while no body bytes follow.
  EXPECT_EQ(head->header("Content-Length"), "8");
  EXPECT_EQ(head->body, "");
  EXPECT_EQ(mediaRequest().startLine, "HEAD /h HTTP/1.1");
}

// With both markers present the reply is treated as a stream. The file marker header is relayed
// with its spelling while the stream marker header is removed, and a HEAD runs nothing, so the
// body is empty.
TEST_F(Forwarding, BothMarkersInAnyCaseMeanAStreamReplyAndTheFileMarkerReachesTheClient)
{
  ScriptedReply reply;
  reply.headers = {{"bREVLANfILE", "1"}, {"Content-Type", "video/mpeg"}, {"brevlanstream", "yes"}};
  reply.body = "[\"/bin/true\"]";
  media.setReply("/both", reply);
  const HttpMessage answer = exchange("HEAD /both HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(answer.startLine, "HTTP/1.1 200 OK");
  const std::vector<std::string> names = {"Date", "Connection", "Host", "bREVLANfILE", "Content-Type"};
  EXPECT_EQ(answer.names(), names);
  EXPECT_EQ(answer.body, "");
}

// The marker path does not exist, yet a HEAD answers 200 without the marker. The proxy then exits
// with 0 and has logged no line starting with "Except: ".
TEST_F(Forwarding, HeadOnAFileMarkerRelaysTheHeadWithoutTheMarker)
{
  media.setReply("/file", ScriptedReply::fileMarker("/nonexistent/file.mp4"));
  const HttpMessage answer = exchange("HEAD /file HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(answer.startLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(answer.count("BrevlanFile"), 0);
  EXPECT_EQ(answer.body, "");
  EXPECT_EQ(proxy->stop(), 0);
  EXPECT_EQ(proxytest::countLinesStartingWith(proxy->errorLines(), "Except: "), 0);
}

TEST_F(Forwarding, CurlSeesTheMediaServersReply)
{
  media.setReply("/hello", ScriptedReply::text(200, "OK", "hello from media"));
  testsupport::ProcessDriver curl(
      "/usr/bin/curl", {"-s", "-S", "-i", "-d", "posted", "http://127.0.0.1:" + std::to_string(port) + "/hello"});
  curl.closeStdin();
  const std::string output = curl.readAllOutput(proxytest::soon());
  EXPECT_EQ(curl.wait(proxytest::soon()), 0);
  const auto answer = testsupport::parseHttpMessage(output);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->startLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(answer->header("Host"), proxyHost());
  EXPECT_EQ(answer->body, "hello from media");
  const HttpMessage seen = mediaRequest();
  EXPECT_EQ(seen.startLine, "POST /hello HTTP/1.1");
  EXPECT_EQ(seen.body, "posted");
  // rfind at position 0 is a prefix test: the client's User-Agent reaches the media server
  // unchanged.
  EXPECT_EQ(seen.header("User-Agent").value_or("").rfind("curl/", 0), 0u);
}

}  // namespace
