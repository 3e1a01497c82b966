// Requests the proxy must read exactly one way: a head that a more lenient reader could take
// another way, or a body whose end could be read two ways, is refused before anything reaches the
// media server, so the proxy and the media server can never disagree on where a request ends. Each
// row goes over a real socket to the real proxy; the fake media server records every byte it gets.

#include "CaseName.h"
#include "ProxyInFront.h"
#include "RawHttpClient.h"
#include "UniqueFd.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using testsupport::HttpMessage;

// A request smuggled in the body of another: a media server that frames the outer request by a
// different header than the proxy did would read it as a second request of its own.
const std::string smuggled = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
const std::string smuggledInChunks = "0\r\n\r\n" + smuggled;

std::string post(const std::string& fields, const std::string& body)
{
  return "POST /bad HTTP/1.1\r\nHost: player\r\n" + fields + "\r\n" + body;
}

std::string chunkedPost(const std::string& body)
{
  return post("Transfer-Encoding: chunked\r\n", body);
}

std::string get(const std::string& fields)
{
  return "GET /bad HTTP/1.1\r\nHost: player\r\n" + fields + "\r\n";
}

struct RefusedCase
{
  std::string label;
  std::string request;
  int status;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
  *out << c.label;
}

const std::string lengthOfSmuggled = std::to_string(smuggledInChunks.size());

// count field lines "X-Field-N: x".
std::string manyFields(int count)
{
  std::string fields;
  for (int i = 0; i < count; ++i)
    fields += "X-Field-" + std::to_string(i) + ": x\r\n";
  return fields;
}

const RefusedCase refusedCases[] = {
    // A blank or tab between a framing header's name and its colon.
    {"BlankBeforeColonTransferEncoding",
     post("Transfer-Encoding : chunked\r\nContent-Length: " + lengthOfSmuggled + "\r\n", smuggledInChunks),
     400},
    {"TabBeforeColonTransferEncoding",
     post("Transfer-Encoding\t: chunked\r\nContent-Length: " + lengthOfSmuggled + "\r\n", smuggledInChunks),
     400},
    {"BlankBeforeColonContentLength",
     post("Transfer-Encoding: chunked\r\nContent-Length : " + lengthOfSmuggled + "\r\n", smuggledInChunks),
     400},
    {"TabBeforeColonContentLength", post("Content-Length\t: 5\r\n", "hello"), 400},
    {"BlankBeforeColonOtherHeader", get("X-Note : one\r\n"), 400},
    // Folded lines, of a framing header and of any other.
    {"FoldedTransferEncoding", post("Transfer-Encoding:\r\n chunked\r\n", smuggledInChunks), 400},
    {"FoldedTransferEncodingWithTab", post("Transfer-Encoding:\r\n\tchunked\r\n", smuggledInChunks), 400},
    {"FoldedOtherHeader", get("X-Note: one\r\n two\r\n"), 400},
    {"FoldedOtherHeaderWithTab", get("X-Note: one\r\n\ttwo\r\n"), 400},
    {"FoldedFirstHeader", "GET /bad HTTP/1.1\r\n Host: player\r\n\r\n", 400},
    // Control bytes in field values.
    {"NulInValue", get("X-Note: a\0b\r\n"s), 400},
    {"ControlByteInValue",
     get("X-Note: a\x01"
         "b\r\n"),
     400},
    {"DeleteInValue",
     get("X-Note: a\x7f"
         "b\r\n"),
     400},
    {"BareCarriageReturnInValue", get("X-Note: a\rb\r\n"), 400},
    {"BareLineFeedEndsALine", get("X-Note: a\nX-Other: b\r\n"), 400},
    {"EscapeInValue", get("X-Note: \x1b[31mred\r\n"), 400},
    {"HeadOfBareLineFeeds", "GET /bad HTTP/1.1\nHost: player\n\n", 400},
    {"HeadEndedByBareLineFeedAndCrlf", "GET /bad HTTP/1.1\r\nHost: player\n\r\n", 400},
    // The request target.
    {"NulInTarget", "GET /a\0b HTTP/1.1\r\nHost: player\r\n\r\n"s, 400},
    {"ControlByteInTarget", "GET /a\x01 HTTP/1.1\r\nHost: player\r\n\r\n", 400},
    {"DeleteInTarget", "GET /a\x7f HTTP/1.1\r\nHost: player\r\n\r\n", 400},
    {"BlankInTarget", "GET /a b HTTP/1.1\r\nHost: player\r\n\r\n", 400},
    {"TabInTarget", "GET /a\tb HTTP/1.1\r\nHost: player\r\n\r\n", 400},
    {"TwoBlanksBeforeTarget", "GET  /a HTTP/1.1\r\nHost: player\r\n\r\n", 400},
    // Field names.
    {"EmptyName", get(": x\r\n"), 400},
    {"NameOutsideTheTokenSet", get("Bad[Name: x\r\n"), 400},
    {"BlankInName", get("Bad Name: x\r\n"), 400},
    {"LineWithoutColon", get("NoColonHere\r\n"), 400},
    {"MethodOutsideTheTokenSet", "GE(T /a HTTP/1.1\r\nHost: player\r\n\r\n", 400},
    // Versions.
    {"VersionNinePointNine", "GET /a HTTP/9.9\r\nHost: player\r\n\r\n", 400},
    {"VersionOnePointTwo", "GET /a HTTP/1.2\r\nHost: player\r\n\r\n", 400},
    {"VersionInLowerCase", "GET /a http/1.1\r\nHost: player\r\n\r\n", 400},
    {"NoVersion", "GET /a\r\nHost: player\r\n\r\n", 400},
    {"Http2Preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 400},
    // Content-Length values (before, the HTTP library answered the one beyond 64 bits itself).
    {"NegativeLength", post("Content-Length: -5\r\n", "hello"), 400},
    {"NegativeLengthOnGet", get("Content-Length: -1\r\n"), 400},
    {"LengthNotANumber", post("Content-Length: abc\r\n", "hello"), 400},
    {"LengthWithAPlusSign", post("Content-Length: +5\r\n", "hello"), 400},
    {"LengthInHex", post("Content-Length: 0x5\r\n", "hello"), 400},
    {"EmptyLength", post("Content-Length: \r\n", "hello"), 400},
    {"LengthTooLargeFor64Bits", post("Content-Length: 99999999999999999999999\r\n", "hello"), 400},
    {"LengthOneAboveTheLargestSigned64BitNumber", post("Content-Length: 9223372036854775808\r\n", "hello"), 400},
    {"LengthTooLargeForUnsigned64Bits", post("Content-Length: 18446744073709551616\r\n", "hello"), 400},
    {"LengthsThatDiffer", post("Content-Length: 5\r\nContent-Length: 6\r\n", "hello!"), 400},
    {"LengthListThatDiffers", post("Content-Length: 5, 6\r\n", "hello!"), 400},
    // Transfer-Encoding values.
    {"LengthAndChunked", post("Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n"), 400},
    {"ChunkedAndLength", post("Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", "5\r\nhello\r\n0\r\n\r\n"), 400},
    {"UnknownTransferCoding", post("Transfer-Encoding: gzip\r\n", "hello"), 400},
    {"ChunkedNotLast", post("Transfer-Encoding: chunked, gzip\r\n", "5\r\nhello\r\n0\r\n\r\n"), 400},
    {"ChunkedTwice",
     post("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n"),
     400},
    {"ChunkedInHttp10", "POST /bad HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 400},
    // Chunk sizes and the lines around a chunk.
    {"ChunkSizeWithHexPrefix", chunkedPost("0x5\r\nhello\r\n0\r\n\r\n"), 400},
    {"ChunkSizeWithPlusSign", chunkedPost("+5\r\nhello\r\n0\r\n\r\n"), 400},
    {"ChunkSizeNegative", chunkedPost("-1\r\nhello\r\n0\r\n\r\n"), 400},
    {"ChunkSizeWithUnderscore", chunkedPost("1_0\r\n0123456789abcdef\r\n0\r\n\r\n"), 400},
    {"ChunkSizeOfSeventeenDigits", chunkedPost("10000000000000005\r\nhello\r\n0\r\n\r\n"), 400},
    {"ChunkSizeThatOverflows", chunkedPost("fffffffffffffffff\r\nhello\r\n0\r\n\r\n"), 400},
    {"ChunkSizeEmpty", chunkedPost("\r\nhello\r\n0\r\n\r\n"), 400},
    {"ChunkSizeWithBlank", chunkedPost("5 \r\nhello\r\n0\r\n\r\n"), 400},
    {"BareCarriageReturnAfterChunkSize", chunkedPost("5\rhello\r\n0\r\n\r\n"), 400},
    {"BareLineFeedAfterChunkSize", chunkedPost("5\nhello\r\n0\r\n\r\n"), 400},
    {"ChunkDataLongerThanItsSize", chunkedPost("5\r\nhello!\r\n0\r\n\r\n"), 400},
    {"ChunkDataEndedByTwoLineFeeds", chunkedPost("5\r\nhello\n\n0\r\n\r\n"), 400},
    {"ChunkDataEndedByTwoCarriageReturns", chunkedPost("5\r\nhello\r\r0\r\n\r\n"), 400},
    {"ChunkDataEndedByLineFeedAndCarriageReturn", chunkedPost("5\r\nhello\n\r0\r\n\r\n"), 400},
    {"ControlByteInChunkExtension", chunkedPost("5;a\x01\r\nhello\r\n0\r\n\r\n"), 400},
    {"TrailerNameOutsideTheTokenSet", chunkedPost("5\r\nhello\r\n0\r\nBad Name: x\r\n\r\n"), 400},
    // Trailers ended by a bare line feed: the client never sends the carriage return a reader
    // taking the line feed into the line would wait for.
    {"TrailerSectionEndedByABareLineFeed", chunkedPost("5\r\nhello\r\n0\r\n\n"), 400},
    {"TrailerFieldEndedByABareLineFeed", chunkedPost("5\r\nhello\r\n0\r\nX: y\n"), 400},
    {"TrailerFieldsEndedByBareLineFeeds", chunkedPost("5\r\nhello\r\n0\r\nX: y\n\n"), 400},
    {"MoreThan100TrailerFields", chunkedPost("5\r\nhello\r\n0\r\n" + manyFields(101) + "\r\n"), 400},
    // Bytes no request line begins with, sent without an empty line: refused without waiting for
    // the rest of a head that cannot come.
    {"BinaryGarbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"s, 400},
    {"NulAfterTheMethod", "GET\0/ HTTP/1.1"s, 400},
    {"VersionTwoStarted", "GET / HTTP/2", 400},
    {"RequestLineEndedByABareLineFeed", "GET / HTTP/1.1\nHost: player", 400},
    {"RequestLineEndedByABareCarriageReturn", "GET / HTTP/1.1\rHost: player", 400},
    // Heads beyond their bounds.
    {"HeadLargerThan64KiB", get("X-Large: " + std::string(70000, 'a') + "\r\n"), 400},
    {"MoreThan100Fields", get(manyFields(101)), 400},
    {"HundredAndOneFields", get(manyFields(100)), 400},
};

class RequestFraming : public proxytest::ProxyInFront
{
protected:
  // Sends a request that is framed well after the bad one; once it has reached the media server,
  // any connection the bad one caused would have been accepted before it.
  void expectOnlyTheGoodRequestArrived() { expectOnlyTheGoodRequestArrivedAfter(0); }

  // The same when the media server has already seen earlier requests.
  void expectOnlyTheGoodRequestArrivedAfter(std::size_t earlier)
  {
    const auto answer = testsupport::rawHttpRequest(
        port, "POST /good HTTP/1.1\r\nHost: player\r\nContent-Length: 2\r\n\r\nok", proxytest::soon());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->startLine, "HTTP/1.1 200 OK");
    const auto seen = media.waitForRequest(earlier, proxytest::soon());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->startLine, "POST /good HTTP/1.1");
    EXPECT_EQ(media.connectionsAccepted(), earlier + 1);
  }
};

class RefusedRequest : public RequestFraming, public testing::WithParamInterface<RefusedCase>
{};

// The client is answered at once, while it keeps its connection open, with the proxy's one refusal
// answer: status line, "Date", "Connection: close", "Content-Length: 0", no body.
TEST_P(RefusedRequest, IsAnsweredWithTheRefusalAndNeverForwarded)
{
  const auto answer = testsupport::rawHttpRequest(port, GetParam().request, proxytest::soon());
  ASSERT_TRUE(answer);
  const std::vector<std::string> statusLine = testsupport::splitStartLine(answer->startLine);
  ASSERT_EQ(statusLine.size(), 3u) << answer->startLine;
  EXPECT_EQ(statusLine[1], std::to_string(GetParam().status));
  const std::vector<std::string> names = {"Date", "Connection", "Content-Length"};
  EXPECT_EQ(answer->names(), names);
  EXPECT_EQ(answer->header("Connection"), "close");
  EXPECT_EQ(answer->header("Content-Length"), "0");
  EXPECT_EQ(answer->body, "");
  expectOnlyTheGoodRequestArrived();
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRequest, testing::ValuesIn(refusedCases), testsupport::CaseName());

struct ForwardedCase
{
  std::string label;
  std::string request;
  std::string mediaSeesStartLine;
  std::string mediaSeesBody;  // the body the media server reads, chunked framing removed
};

void PrintTo(const ForwardedCase& c, std::ostream* out)
{
  *out << c.label;
}

const ForwardedCase forwardedCases[] = {
    {"PlainGet", "GET /fine HTTP/1.1\r\nHost: player\r\n\r\n", "GET /fine HTTP/1.1", ""},
    {"Http10Get", "GET /fine HTTP/1.0\r\n\r\n", "GET /fine HTTP/1.0", ""},
    {"GetWithTargetOfUtf8Bytes", "GET /caf\xc3\xa9 HTTP/1.1\r\nHost: player\r\n\r\n", "GET /caf\xc3\xa9 HTTP/1.1", ""},
    {"PostWithLength",
     "POST /fine HTTP/1.1\r\nHost: player\r\nContent-Length: 5\r\n\r\nhello",
     "POST /fine HTTP/1.1",
     "hello"},
    {"PostWithZeroLength", "POST /fine HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "POST /fine HTTP/1.1", ""},
    {"SameLengthTwice",
     "POST /fine HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello",
     "POST /fine HTTP/1.1",
     "hello"},
    {"LengthWithLeadingZeros",
     "POST /fine HTTP/1.1\r\nContent-Length: 005\r\n\r\nhello",
     "POST /fine HTTP/1.1",
     "hello"},
    {"LengthOnAPut", "PUT /fine HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "PUT /fine HTTP/1.1", "hello"},
    {"ChunkedPost",
     "POST /fine HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
     "POST /fine HTTP/1.1",
     "hello world"},
    {"ChunkedInCapitals",
     "POST /fine HTTP/1.1\r\nTransfer-Encoding: CHUNKED\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
     "POST /fine HTTP/1.1",
     "hello"},
    {"ChunkWithExtensionAndTrailer",
     "POST /fine HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5;name=\"v a\"\r\nhello\r\n0\r\nX-Sum: 1\r\n\r\n",
     "POST /fine HTTP/1.1",
     "hello"},
    // 100 fields with "Host", the most a head may have.
    {"HundredFields", "GET /fine HTTP/1.1\r\nHost: player\r\n" + manyFields(99) + "\r\n", "GET /fine HTTP/1.1", ""},
    {"HundredTrailerFields",
     "POST /fine HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n" + manyFields(100) + "\r\n",
     "POST /fine HTTP/1.1",
     "hello"},
    {"ChunkSizesInHexOfSixteenDigits",
     "POST /fine HTTP/1.1\r\nTransfer-Encoding: "
     "chunked\r\n\r\n000000000000000A\r\n0123456789\r\nb\r\nabcdefghijk\r\n0\r\n\r\n",
     "POST /fine HTTP/1.1",
     "0123456789abcdefghijk"},
};

class ForwardedRequest : public RequestFraming, public testing::WithParamInterface<ForwardedCase>
{};

// The neighbours of the refused requests that are sound are forwarded with their body.
TEST_P(ForwardedRequest, ReachesTheMediaServerWithItsBody)
{
  const ForwardedCase& c = GetParam();
  const auto answer = testsupport::rawHttpRequest(port, c.request, proxytest::soon());
  ASSERT_TRUE(answer);
  EXPECT_EQ(testsupport::splitStartLine(answer->startLine).at(1), "200");
  const auto seen = media.waitForRequest(0, proxytest::soon());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->startLine, c.mediaSeesStartLine);
  const bool chunked = seen->header("Transfer-Encoding").has_value();
  EXPECT_EQ(chunked ? testsupport::decodeChunked(seen->body).value_or("<broken>") : seen->body, c.mediaSeesBody);
  EXPECT_EQ(media.connectionsAccepted(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForwardedRequest, testing::ValuesIn(forwardedCases), testsupport::CaseName());

TEST_F(RequestFraming, FieldValuesReachTheMediaServerAsSentWithoutSurroundingBlanks)
{
  testsupport::rawHttpRequest(
      port, "GET /fine HTTP/1.1\r\nX-Note:\ta\tb \r\nX-Name: Jos\xc3\xa9\r\nX-Empty:\r\n\r\n", proxytest::soon());
  const auto seen = media.waitForRequest(0, proxytest::soon());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->header("X-Note"), "a\tb");
  EXPECT_EQ(seen->header("X-Name"), "Jos\xc3\xa9");
  EXPECT_EQ(seen->header("X-Empty"), "");
}

// A request with neither "Content-Length" nor "Transfer-Encoding" has no body, whatever its method:
// the bytes after its head belong to a next request, which is never forwarded (keep-alive is off).
TEST_F(RequestFraming, PostWithoutALengthIsForwardedWithAnEmptyBodyAndWhatFollowsNever)
{
  const std::string answer = testsupport::rawExchangeHalfClosed(
      port, "POST /first HTTP/1.1\r\nHost: player\r\n\r\n" + smuggled, proxytest::soon());
  const auto message = testsupport::parseHttpMessage(answer);
  ASSERT_TRUE(message) << answer;
  EXPECT_EQ(message->startLine, "HTTP/1.1 200 OK");
  const auto seen = media.waitForRequest(0, proxytest::soon());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->startLine, "POST /first HTTP/1.1");
  EXPECT_EQ(seen->header("Content-Length"), "0");
  EXPECT_FALSE(seen->header("Transfer-Encoding"));
  EXPECT_EQ(seen->body, "");
  expectOnlyTheGoodRequestArrivedAfter(1);
}

// Lengths up to the largest signed 64-bit number are read as lengths: the request is forwarded as
// its body arrives (beyond the 64 KiB read first), and the media server reads its head with the
// client's length and the body bytes the client sent.
TEST_F(RequestFraming, LengthsOfNineteenDigitsWithinSigned64BitsAreForwarded)
{
  const std::string body(0x10000 + 100, 'x');
  testsupport::ScriptedReply reply = testsupport::ScriptedReply::text(200, "OK", "taken");
  reply.answerAfterBodyBytes = body.size();
  media.setReply("/long", reply);
  const std::vector<std::string> lengths = {"1000000000000000000", "9223372036854775807"};
  for (std::size_t i = 0; i < lengths.size(); ++i)
  {
    const testsupport::UniqueFd client = testsupport::connectLoopback(port);
    const std::string request =
        "POST /long HTTP/1.1\r\nHost: player\r\nContent-Length: " + lengths[i] + "\r\n\r\n" + body;
    ASSERT_TRUE(testsupport::sendAll(client.get(), request));
    const auto seen = media.waitForRequest(i, proxytest::soon());
    ASSERT_TRUE(seen) << lengths[i];
    EXPECT_EQ(seen->startLine, "POST /long HTTP/1.1");
    EXPECT_EQ(seen->header("Content-Length"), lengths[i]);
    EXPECT_TRUE(seen->body == body) << lengths[i] << ": " << seen->body.size() << " body bytes arrived";
  }
}

struct ContinueCase
{
  std::string label;
  std::string version;
  std::string answerStart;
};

void PrintTo(const ContinueCase& c, std::ostream* out)
{
  *out << c.label;
}

class ExpectContinue : public RequestFraming, public testing::WithParamInterface<ContinueCase>
{};

// Only an HTTP/1.1 client is told to go on: an HTTP/1.0 one would take "100 Continue" for the answer.
TEST_P(ExpectContinue, IsAnsweredOnlyToHttp11)
{
  const std::string head =
      "POST /up " + GetParam().version + "\r\nHost: player\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n";
  const std::string answer = testsupport::rawExchangeHalfClosed(port, head + "abc", proxytest::soon());
  EXPECT_EQ(answer.substr(0, GetParam().answerStart.size()), GetParam().answerStart) << answer;
  const auto seen = media.waitForRequest(0, proxytest::soon());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->body, "abc");
}

INSTANTIATE_TEST_SUITE_P(Versions,
                         ExpectContinue,
                         testing::Values(ContinueCase{"Http10", "HTTP/1.0", "HTTP/1.0 200 OK\r\n"},
                                         ContinueCase{
                                             "Http11", "HTTP/1.1", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"}),
                         testsupport::CaseName());

// Bodies whose fault shows only after the first 64 KiB, which are forwarded as they arrive, and
// bodies the client ends early: the client gets the refusal, and the media server never reads the
// request whole. A long body's request reaches it cut off mid-body; a short one's not at all.
struct BrokenLateCase
{
  std::string label;
  std::string request;
};

void PrintTo(const BrokenLateCase& c, std::ostream* out)
{
  *out << c.label;
}

// Whether a request the media server recorded holds all of the body its head declares.
bool carriesItsWholeBody(const HttpMessage& seen)
{
  if (seen.header("Transfer-Encoding")) return testsupport::chunkedLength(seen.body).has_value();
  return seen.body.size() >= std::stoull(seen.header("Content-Length").value_or("0"));
}

const std::string longChunk = "20000\r\n" + std::string(0x20000, 'x') + "\r\n";

const BrokenLateCase brokenLateCases[] = {
    {"LongChunkedBodyWithABadSizeAfterIt", chunkedPost(longChunk + "0x5\r\nhello\r\n0\r\n\r\n")},
    {"LongChunkedBodyEndedEarly", chunkedPost(longChunk)},
    {"LongChunkEndedEarly", chunkedPost("20000\r\n" + std::string(0x10000 + 5, 'x'))},
    {"LongBodyShorterThanItsLength", post("Content-Length: 200000\r\n", std::string(100000, 'x'))},
    {"ShortBodyShorterThanItsLength", post("Content-Length: 10\r\n", "hello")},
    {"ShortChunkedBodyEndedEarly", chunkedPost("5\r\nhello\r\n")},
};

class BrokenLateBody : public RequestFraming, public testing::WithParamInterface<BrokenLateCase>
{};

TEST_P(BrokenLateBody, IsRefusedAndNeverReachesTheMediaServerWhole)
{
  const auto answer =
      testsupport::parseHttpMessage(testsupport::rawExchangeHalfClosed(port, GetParam().request, proxytest::soon()));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->startLine, "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(answer->header("Content-Length"), "0");
  const auto good = testsupport::rawHttpRequest(port, "GET /good HTTP/1.1\r\nHost: player\r\n\r\n", proxytest::soon());
  ASSERT_TRUE(good);
  // Every connection the media server accepted, the cut-off one included, is recorded once it ends.
  const std::size_t connections = media.connectionsAccepted();
  ASSERT_GE(connections, 1u);
  ASSERT_TRUE(media.waitForRequest(connections - 1, proxytest::soon()));
  int goodSeen = 0;
  for (const HttpMessage& seen : media.requests())
  {
    goodSeen += seen.startLine == "GET /good HTTP/1.1" ? 1 : 0;
    if (seen.startLine == "POST /bad HTTP/1.1")
    {
      EXPECT_FALSE(carriesItsWholeBody(seen)) << seen.body.size();
    }
  }
  EXPECT_EQ(goodSeen, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenLateBody, testing::ValuesIn(brokenLateCases), testsupport::CaseName());

}  // namespace
