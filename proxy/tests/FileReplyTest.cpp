/*
 * Runs the file-reply code behind a loopback Poco HTTP server and checks what a client gets back.
 * The fixture writes a file into a temporary folder and sets the marker body to a JSON array
 * naming it. It also captures std::cerr into `errors`. For each request the factory builds a
 * handler from the fixture's current `reply`. The handler copies the media server's headers and
 * passes the body to serveFile. The tests then compare the status, headers, body bytes and stderr
 * lines for ranges, empty and large files, content types, a folder, malformed marker bodies and an
 * unreadable file.
 */
#include "CaseName.h"
#include "replies/FileReply.h"

#include "FakeTranscoder.h"
#include "RawHttpClient.h"

#include <Poco/File.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/StreamCopier.h>
#include <Poco/TemporaryFile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the stand-in media server puts in its marker reply.
struct MarkerReply
{
  // The JSON text that serveFile parses for the path; tests write it as a one-element array of
  // strings.
  std::string body;
  // An empty value means the header is left unset, so serveFile has to pick a type itself and logs
  // that it did.
  std::string contentType;
  std::string contentLength;
};

// Answers every request the way the proxy's handler does for a file marker reply.
class FileReplyHandler : public Poco::Net::HTTPRequestHandler
{
public:
  explicit FileReplyHandler(const MarkerReply& reply) : _reply(reply) {}

  // Sets the media server's headers first, as the proxy would have copied them, and leaves
  // serveFile to override or keep them.
  void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
  {
    response.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_OK);
    if (!_reply.contentType.empty()) response.set("Content-Type", _reply.contentType);
    if (!_reply.contentLength.empty()) response.set("Content-Length", _reply.contentLength);
    std::istringstream body(_reply.body);
    try
    {
      serveFile(request, response, body);
    }
    catch (const std::exception&)
    {
      // Once the head has gone out the status can no longer change, so the handler gives up
      // without writing anything more.
      if (response.sent()) return;
      // Drops whatever headers serveFile had set, so the 500 goes out with only an empty body's
      // length.
      response.clear();
      response.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_INTERNAL_SERVER_ERROR);
      response.setContentLength(0);
      response.send();
    }
  }

private:
  // A copy taken when the handler is made, so one request sees a single consistent set of values.
  const MarkerReply _reply;
};

class FileReplyFactory : public Poco::Net::HTTPRequestHandlerFactory
{
public:
  explicit FileReplyFactory(const MarkerReply& reply) : _reply(reply) {}

  Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
  {
    return new FileReplyHandler(_reply);
  }

private:
  // Kept by reference to the fixture's member, so changes a test body makes to `reply` after SetUp
  // has started the server still reach each new handler.
  const MarkerReply& _reply;
};

struct Answer
{
  int status = 0;
  Poco::Net::HTTPResponse head;
  std::string body;
};

class FileReplyTest : public testing::Test
{
protected:
  void SetUp() override
  {
    _folder = Poco::TemporaryFile::tempName();
    Poco::File(_folder).createDirectories();
    filePath = _folder + "/clip.bin";
    // 1000 bytes, the size that every RangeCase offset and every "/1000" total refers to.
    content = testsupport::fakeTranscoderPattern(1000, 7);
    std::ofstream(filePath, std::ios::binary) << content;
    reply.body = "[\"" + filePath + "\"]";

    // Diagnostics from serveFile go to cerr; sending them into `errors` lets tests assert the
    // exact lines, and TearDown restores the old buffer.
    _oldErr = std::cerr.rdbuf(errors.rdbuf());
    // Port 0 lets the system choose a free port, which is read back for the clients.
    Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0));
    _port = socket.address().port();
    // The server takes ownership of the factory and the parameters, so neither is deleted here.
    _server.reset(new Poco::Net::HTTPServer(new FileReplyFactory(reply), socket, new Poco::Net::HTTPServerParams));
    _server->start();
  }

  void TearDown() override
  {
    // Stops the server and aborts its connections before cerr is restored and the folder with the
    // served file is removed.
    _server->stopAll(true);
    std::cerr.rdbuf(_oldErr);
    Poco::File(_folder).remove(true);
  }

  // Reads the whole body through Poco's client, which frames it by Content-Length, so the headers
  // and body are checked as a client library sees them.
  Answer get(const std::string& range = "", const std::string& method = Poco::Net::HTTPRequest::HTTP_GET)
  {
    Poco::Net::HTTPClientSession session("127.0.0.1", _port);
    Poco::Net::HTTPRequest request(method, "/media", Poco::Net::HTTPMessage::HTTP_1_1);
    if (!range.empty()) request.set("Range", range);
    session.sendRequest(request);
    Answer answer;
    std::istream& body = session.receiveResponse(answer.head);
    answer.status = answer.head.getStatus();
    std::ostringstream bytes;
    Poco::StreamCopier::copyStream(body, bytes);
    answer.body = bytes.str();
    return answer;
  }

  // The answer exactly as it came until the server closed the connection, body bytes included.
  std::optional<testsupport::HttpMessage> getOnTheWire(const std::string& range)
  {
    // `Connection: close` makes the server end the connection after one answer, and that close is
    // what marks the end of the raw capture.
    const std::string rangeLine = range.empty() ? "" : "Range: " + range + "\r\n";
    return testsupport::rawHttpRequest(_port,
                                       "GET /media HTTP/1.1\r\nConnection: close\r\n" + rangeLine + "\r\n",
                                       testsupport::deadlineIn(std::chrono::seconds(60)));
  }

  std::string path(const std::string& name) const { return _folder + "/" + name; }

  MarkerReply reply;
  std::string filePath;
  std::string content;
  std::ostringstream errors;

private:
  std::string _folder;
  std::streambuf* _oldErr = nullptr;
  Poco::UInt16 _port = 0;
  std::unique_ptr<Poco::Net::HTTPServer> _server;
};

// One row of the range table: the Range header sent, the expected status and Content-Range, and
// the slice of `content` that the body must equal.
struct RangeCase
{
  const char* range;
  int status;
  const char* contentRange;  // empty: no header
  std::size_t first;
  std::size_t length;
  // True when serveFile is expected to log "Range: <value> -> not found", which happens for the
  // suffix and non-byte units below but not for a reversed range.
  bool notFoundLine;
};

// Shows gtest the range in quotes, so the empty-range case still reads clearly in failure output.
void PrintTo(const RangeCase& c, std::ostream* out)
{
  *out << '"' << c.range << '"';
}

class FileReplyRange : public FileReplyTest, public testing::WithParamInterface<RangeCase>
{};

TEST_P(FileReplyRange, AnswersWithExactBytes)
{
  const RangeCase& c = GetParam();
  const Answer answer = get(c.range);

  EXPECT_EQ(answer.status, c.status);
  EXPECT_EQ(answer.head.get("Content-Range", ""), c.contentRange);
  EXPECT_EQ(answer.head.get("Content-Length", ""), std::to_string(c.length));
  EXPECT_EQ(answer.head.get("Accept-Ranges", ""), "bytes");
  EXPECT_EQ(answer.head.get("Content-Type", ""), "application/octet-stream");
  EXPECT_EQ(answer.body, content.substr(c.first, c.length));

  // Every row expects this line, since `reply.contentType` stays empty and the ".bin" file ends up
  // as application/octet-stream.
  std::string expectedErrors = "!! No content-type set for: " + filePath + "\n";
  if (c.notFoundLine) expectedErrors += std::string("Range: ") + c.range + " -> not found\n";
  EXPECT_EQ(errors.str(), expectedErrors);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         FileReplyRange,
                         testing::Values(RangeCase{"", 200, "", 0, 1000, false},
                                         RangeCase{"bytes=100-", 206, "bytes 100-999/1000", 100, 900, false},
                                         RangeCase{"bytes=0-1", 206, "bytes 0-1/1000", 0, 2, false},
                                         RangeCase{"bytes=0-0", 206, "bytes 0-999/1000", 0, 1000, false},
                                         RangeCase{"bytes=500-5000", 206, "bytes 500-999/1000", 500, 500, false},
                                         RangeCase{"BYTES = 100 - 200", 206, "bytes 100-200/1000", 100, 101, false},
                                         RangeCase{"bytes=100-200,300-400", 206, "bytes 100-200/1000", 100, 101, false},
                                         RangeCase{"bytes=999-", 206, "bytes 999-999/1000", 999, 1, false},
                                         RangeCase{"bytes=-500", 200, "", 0, 1000, true},
                                         RangeCase{"items=0-10", 200, "", 0, 1000, true},
                                         RangeCase{"bytes=200-100", 200, "", 0, 1000, false},
                                         RangeCase{"bytes=1000-", 416, "bytes */1000", 0, 0, false},
                                         RangeCase{"bytes=4000-5000", 416, "bytes */1000", 0, 0, false},
                                         RangeCase{"bytes=99999999999999999999-", 416, "bytes */1000", 0, 0, false}),
                         testsupport::CaseName());

TEST_F(FileReplyTest, AnyRangeOfAnEmptyFileIsUnsatisfiable)
{
  // Truncates the file to zero bytes, so the ranged request below sees a size of 0.
  std::ofstream(filePath, std::ios::trunc);
  const Answer answer = get("bytes=0-");
  EXPECT_EQ(answer.status, 416);
  EXPECT_EQ(answer.head.get("Content-Range", ""), "bytes */0");
  EXPECT_EQ(answer.head.get("Content-Length", ""), "0");
  EXPECT_EQ(answer.body, "");

  const Answer whole = get();
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.head.get("Content-Length", ""), "0");
}

// A file far larger than one send of the kernel's: every range still gets exactly its bytes,
// from the right place, and nothing past its end.
TEST_F(FileReplyTest, LargeFileRangesAreExactAcrossManySends)
{
  // Just over 10 MiB. The second slice starts one byte below 4 MiB and ends one byte past 8 MiB,
  // giving 8388609 - 4194303 + 1 = 4194307 bytes, so it crosses power-of-two boundaries at both
  // ends.
  const std::size_t size = 10 * 1024 * 1024 + 123;
  content = testsupport::fakeTranscoderPattern(size, 3);
  std::ofstream(filePath, std::ios::binary | std::ios::trunc) << content;
  struct Slice
  {
    std::string range;
    std::size_t first;
    std::size_t length;
  };
  for (const Slice& slice : {Slice{"", 0, size},
                             Slice{"bytes=4194303-8388609", 4194303, 4194307},
                             Slice{"bytes=5000001-", 5000001, size - 5000001},
                             Slice{"bytes=9-9", 9, 1}})
  {
    SCOPED_TRACE(slice.range);
    // Reads raw bytes until the server closes, so any bytes sent past the range would make the
    // body longer and fail the size check.
    const auto answer = getOnTheWire(slice.range);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header("Content-Length"), std::to_string(slice.length));
    ASSERT_EQ(answer->body.size(), slice.length);
    // EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print two multi-megabyte strings.
    EXPECT_TRUE(answer->body == content.substr(slice.first, slice.length));
  }
}

// A type given by the media server is kept and nothing is logged. Its Content-Length of 17 is
// replaced by the range size: bytes 10 through 19 inclusive make 10.
TEST_F(FileReplyTest, KeepsTheServersContentTypeAndReplacesItsLength)
{
  reply.contentType = "video/x-test";
  reply.contentLength = "17";
  const Answer answer = get("bytes=10-19");
  EXPECT_EQ(answer.status, 206);
  EXPECT_EQ(answer.head.get("Content-Type", ""), "video/x-test");
  EXPECT_EQ(answer.head.get("Content-Length", ""), "10");
  EXPECT_EQ(answer.body, content.substr(10, 10));
  EXPECT_EQ(errors.str(), "");
}

// The upper-case ".MKV" still maps to a type, so the extension is matched without regard to case.
TEST_F(FileReplyTest, TypeFromTheExtensionWhenTheServerGivesNone)
{
  const std::string movie = path("Movie.MKV");
  std::ofstream(movie) << "x";
  reply.body = "[\"" + movie + "\"]";
  EXPECT_EQ(get().head.get("Content-Type", ""), "video/x-matroska");
}

// `path("")` gives the folder itself with a trailing slash; a directory is answered 404 with no
// body, not 500.
TEST_F(FileReplyTest, FolderIsNotFoundWithAnEmptyBody)
{
  reply.body = "[\"" + path("") + "\"]";
  const Answer answer = get();
  EXPECT_EQ(answer.status, 404);
  EXPECT_EQ(answer.head.get("Content-Length", ""), "0");
  EXPECT_EQ(answer.body, "");
}

struct BadReplyCase
{
  const char* name;
  std::string body;
};

void PrintTo(const BadReplyCase& c, std::ostream* out)
{
  *out << c.name;
}

class FileReplyBadReply : public FileReplyTest, public testing::WithParamInterface<BadReplyCase>
{};

// Each malformed marker body makes serveFile throw before anything is sent, so the handler's catch
// answers 500 with an empty body.
TEST_P(FileReplyBadReply, IsAnInternalError)
{
  reply.body = GetParam().body;
  const Answer answer = get();
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.body, "");
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         FileReplyBadReply,
                         testing::Values(BadReplyCase{"MissingFile", "[\"/no/such/file.mp4\"]"},
                                         BadReplyCase{"NotJson", "[\"/tmp\""},
                                         BadReplyCase{"NotAnArray", "{\"path\": \"/tmp\"}"},
                                         BadReplyCase{"TwoElements", "[\"/tmp/a\", \"/tmp/b\"]"},
                                         BadReplyCase{"EmptyArray", "[]"},
                                         BadReplyCase{"EmptyPath", "[\"\"]"},
                                         BadReplyCase{"ObjectElement", "[{}]"}),
                         [](const testing::TestParamInfo<BadReplyCase>& info) { return std::string(info.param.name); });

// Opening must fail outright: the expected answer is a 500, not a 200 whose body just comes out
// empty.
TEST_F(FileReplyTest, FileThatCannotBeOpenedIsAnInternalErrorNotAnEmptySuccess)
{
  std::string unreadable = path("unreadable.mp4");
  std::ofstream(unreadable) << "secret";
  ::chmod(unreadable.c_str(), 0);
  if (::geteuid() == 0) unreadable = "/sys/bus/pci/rescan";  // write-only even for root
  if (!Poco::File(unreadable).exists()) GTEST_SKIP() << "no unreadable file available";
  reply.body = "[\"" + unreadable + "\"]";
  reply.contentType = "video/mp4";

  const Answer answer = get();
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.body, "");
}

}  // namespace
