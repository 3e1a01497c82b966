// Requests whose body length the proxy cannot read one way only: refused with 400 before anything
// reaches the media server, so the proxy and the media server can never disagree on where a body
// ends.

#include "ProxyInFront.h"
#include "RawHttpClient.h"

#include <gtest/gtest.h>

namespace {

struct FramingCase
{
  const char* name;
  const char* method;
  const char* headers;  // framing headers, each ending in CRLF
  const char* body;
};

void PrintTo(const FramingCase& c, std::ostream* out)
{
  *out << c.name;
}

std::string caseName(const testing::TestParamInfo<FramingCase>& info)
{
  return info.param.name;
}

std::string request(const FramingCase& c, const std::string& target)
{
  return std::string(c.method) + " " + target + " HTTP/1.1\r\nHost: player\r\n" + c.headers + "\r\n" + c.body;
}

class RequestFraming: public proxytest::ProxyInFront, public testing::WithParamInterface<FramingCase>
{
protected:
  // Sends a request that is framed well after the bad one; once it has reached the media server,
  // any connection the bad one caused would have been accepted before it.
  void expectOnlyTheGoodRequestArrived()
  {
    const auto answer = testsupport::rawHttpRequest(
      port, "POST /good HTTP/1.1\r\nHost: player\r\nContent-Length: 2\r\n\r\nok", proxytest::soon());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->startLine, "HTTP/1.1 200 OK");
    const auto seen = media.waitForRequest(0, proxytest::soon());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->startLine, "POST /good HTTP/1.1");
    EXPECT_EQ(media.connectionsAccepted(), 1u);
  }
};

class BadFraming: public RequestFraming
{
};

TEST_P(BadFraming, IsRefusedWith400AndNeverForwarded)
{
  const auto answer = testsupport::rawHttpRequest(port, request(GetParam(), "/bad"), proxytest::soon());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->startLine, "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(answer->body, "");
  expectOnlyTheGoodRequestArrived();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFraming, testing::Values(
  FramingCase{"NegativeLength", "POST", "Content-Length: -5\r\n", "hello"},
  FramingCase{"NegativeLengthOnGet", "GET", "Content-Length: -1\r\n", ""},
  FramingCase{"LengthNotANumber", "POST", "Content-Length: abc\r\n", "hello"},
  FramingCase{"LengthWithAPlusSign", "POST", "Content-Length: +5\r\n", "hello"},
  FramingCase{"LengthInHex", "POST", "Content-Length: 0x5\r\n", "hello"},
  FramingCase{"EmptyLength", "POST", "Content-Length: \r\n", "hello"},
  FramingCase{"LengthTooLargeFor64Bits", "POST", "Content-Length: 99999999999999999999999\r\n", "hello"},
  FramingCase{"LengthsThatDiffer", "POST", "Content-Length: 5\r\nContent-Length: 6\r\n", "hello!"},
  FramingCase{"LengthListThatDiffers", "POST", "Content-Length: 5, 6\r\n", "hello!"},
  FramingCase{"LengthAndChunked", "POST", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n"},
  FramingCase{"ChunkedAndLength", "POST", "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", "5\r\nhello\r\n0\r\n\r\n"},
  FramingCase{"UnknownTransferCoding", "POST", "Transfer-Encoding: gzip\r\n", "hello"},
  FramingCase{"ChunkedNotLast", "POST", "Transfer-Encoding: chunked, gzip\r\n", "5\r\nhello\r\n0\r\n\r\n"},
  FramingCase{"ChunkedTwice", "POST", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n"}),
  caseName);

class GoodFraming: public RequestFraming
{
};

// The neighbours of the refused requests that are framed well are forwarded with their body.
TEST_P(GoodFraming, IsForwardedWithItsBody)
{
  const auto answer = testsupport::rawHttpRequest(port, request(GetParam(), "/fine"), proxytest::soon());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->startLine, "HTTP/1.1 200 OK");
  const auto seen = media.waitForRequest(0, proxytest::soon());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->startLine, std::string(GetParam().method) + " /fine HTTP/1.1");
  EXPECT_NE(seen->body.find("hello"), std::string::npos) << seen->body;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodFraming, testing::Values(
  FramingCase{"Length", "POST", "Content-Length: 5\r\n", "hello"},
  FramingCase{"SameLengthTwice", "POST", "Content-Length: 5\r\nContent-Length: 5\r\n", "hello"},
  FramingCase{"LengthWithLeadingZeros", "POST", "Content-Length: 005\r\n", "hello"},
  FramingCase{"ChunkedInCapitals", "POST", "Transfer-Encoding: CHUNKED\r\n", "5\r\nhello\r\n0\r\n\r\n"},
  FramingCase{"LengthOnAPut", "PUT", "Content-Length: 5\r\n", "hello"}),
  caseName);

}  // namespace
