// File and stream replies through the real proxy program, in front of a scripted media server.

#include "ProxyProcess.h"

#include "FakeMediaServer.h"
#include "FakeTranscoder.h"
#include "RawHttpClient.h"
#include "TestPaths.h"
#include "UniqueFd.h"

#include <Poco/File.h>
#include <Poco/TemporaryFile.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

using proxytest::soon;
using testsupport::Deadline;

// A client that reads a streamed answer bit by bit and may leave at any moment.
class StreamClient
{
public:
  // Connects to the proxy on the loopback address and sends a bare GET with only a Host header. A
  // failed connect or a send that does not take the whole request throws, so the test fails at
  // once instead of waiting on a half-sent request. MSG_NOSIGNAL keeps a peer that has already
  // closed from raising SIGPIPE in the test process.
  StreamClient(std::uint16_t port, const std::string& path)
  {
    _socket = testsupport::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(_socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot connect");
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(_socket.get(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
      throw std::runtime_error("cannot send");
  }

  // Reads until the body holds at least size bytes; false at the end of the answer or the deadline.
  bool readBody(std::size_t size, Deadline deadline)
  {
    // body() is rebuilt from everything received on each pass, so until the head's blank line has
    // arrived the body counts as empty and the loop keeps reading.
    while (body().size() < size)
    {
      if (!readMore(deadline)) return false;
    }
    return true;
  }

  // Reads until the proxy closes the connection.
  bool readToEnd(Deadline deadline)
  {
    // readMore returns false both when the deadline passes and when the peer ends the connection;
    // _closed is what tells the two apart.
    while (readMore(deadline))
    {}
    // True only if the proxy ended the connection, by close or reset, before the deadline; false
    // on a timeout.
    return _closed;
  }

  // Whether the connection ended with a reset rather than a close.
  bool wasReset() const { return _reset; }

  std::string body() const
  {
    // Everything after the first blank line is the body. For example, "HTTP/1.1 200 OK\r\n\r\nabc"
    // gives "abc", and a head not yet complete gives "".
    const auto end = _received.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : _received.substr(end + 4);
  }

  // With no blank line received, find gives npos and the whole of what arrived is returned, so an
  // empty head means not a single byte came back.
  std::string head() const { return _received.substr(0, _received.find("\r\n\r\n")); }

  // Resetting the descriptor closes the socket, which is how a test makes the proxy see its client
  // leave mid-stream.
  void close() { _socket.reset(); }

private:
  // Does one poll and at most one recv, appending up to 64 KiB per call; callers loop on it.
  bool readMore(Deadline deadline)
  {
    pollfd fd{_socket.get(), POLLIN, 0};
    // A poll that times out or fails returns false without setting _closed, so readToEnd reports
    // it as a timeout rather than an end.
    if (::poll(&fd, 1, testsupport::millisecondsLeft(deadline)) <= 0) return false;
    char chunk[65536];
    const ssize_t count = ::recv(_socket.get(), chunk, sizeof chunk, 0);
    // recv gives 0 on an orderly close and a negative count on an error; both count as the end of
    // the connection.
    if (count <= 0)
    {
      _closed = true;
      // errno is read straight after the failing recv, before any other call can change it.
      _reset = count < 0 && errno == ECONNRESET;
      return false;
    }
    _received.append(chunk, static_cast<std::size_t>(count));
    return true;
  }

  testsupport::UniqueFd _socket;
  // Head and body bytes together, exactly as received.
  std::string _received;
  bool _closed = false;
  bool _reset = false;
};

// Compares without printing megabytes of bytes on a failure.
testing::AssertionResult isPattern(const std::string& body, std::size_t size)
{
  // The size is checked first so that a wrong length gives a short message, not a byte comparison.
  if (body.size() != size) return testing::AssertionFailure() << "body has " << body.size() << " bytes, not " << size;
  // The fake transcoder writes a fixed pattern, so any prefix of its output equals the pattern
  // built for that prefix's length.
  if (body != testsupport::fakeTranscoderPattern(size))
    return testing::AssertionFailure() << "body differs from the pattern";
  return testing::AssertionSuccess();
}

// Each test gets a fresh temporary folder for report and pid files, a scripted media server, and a
// proxy that is started only once the test's replies are set.
class MarkerReplyTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // A fresh folder per test keeps report files from one test from satisfying another test's
    // waits. TearDown removes it recursively.
    _folder = Poco::TemporaryFile::tempName();
    Poco::File(_folder).createDirectories();
  }

  void TearDown() override { Poco::File(_folder).remove(true); }

  void startProxy(const std::vector<std::string>& extraArgs = {})
  {
    // The proxy is pointed at the media server's port and writes its own listen port, which
    // readPort returns.
    proxy = proxytest::startProxy(media.port(), extraArgs);
    const auto port = proxy->readPort();
    ASSERT_TRUE(port);
    proxyPort = *port;
  }

  std::string path(const std::string& name) const { return _folder + "/" + name; }

  static std::string fake() { return testsupport::programPath("fake_transcoder"); }

  // The media server answers urlPath with a stream marker naming the program and arguments the
  // proxy is to launch.
  void streamReply(const std::string& urlPath, const std::vector<std::string>& programAndArgs)
  {
    media.setReply(urlPath, testsupport::ScriptedReply::streamMarker(programAndArgs));
  }

  testsupport::HttpMessage get(const std::string& urlPath,
                               const std::string& method = "GET",
                               const std::string& extra = "")
  {
    // extra must end each header line in "\r\n", because the closing blank line is appended after
    // it.
    const auto answer = testsupport::rawHttpRequest(
        proxyPort, method + " " + urlPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n", soon());
    EXPECT_TRUE(answer);
    // On no answer, the failure is recorded and an empty message is returned, so the caller's
    // checks fail instead of dereferencing nothing.
    return answer.value_or(testsupport::HttpMessage{});
  }

  testsupport::FakeTranscoderReport waitForReport(const std::string& name)
  {
    testsupport::FakeTranscoderReport report;
    // On a failed wait a default report is returned, so a pid read from it is not a real process.
    EXPECT_TRUE(testsupport::waitForFakeTranscoderReport(path(name), report, 20000)) << name;
    return report;
  }

  // Reads the proxy's standard error up to a line holding marker; every line read on the way.
  std::vector<std::string> errorLinesUntil(const std::string& marker)
  {
    std::vector<std::string> lines;
    // Each line gets a fresh soon() deadline. The loop stops at the marker, at the end of the
    // stream, or at the first line that is slow to come.
    while (const auto line = proxy->driver.readErrorLine(soon()))
    {
      lines.push_back(*line);
      if (line->find(marker) != std::string::npos) return lines;
    }
    ADD_FAILURE() << "no line with " << marker;
    return lines;
  }

  testsupport::FakeMediaServer media;
  std::unique_ptr<proxytest::ProxyProcess> proxy;
  std::uint16_t proxyPort = 0;

private:
  std::string _folder;
};

TEST_F(MarkerReplyTest, StreamBodyIsTheChildsOutputExactlyWithoutALength)
{
  // The body must be the child's bytes alone. With no length and no chunking, only the closing of
  // the connection marks its end.
  streamReply("/live", {fake(), "report=" + path("r"), "out=1000000"});
  startProxy();

  const testsupport::HttpMessage answer = get("/live");
  EXPECT_EQ(answer.startLine, "HTTP/1.1 200 OK");
  EXPECT_FALSE(answer.header("Content-Length"));
  EXPECT_FALSE(answer.header("Transfer-Encoding"));
  EXPECT_FALSE(answer.header("BrevlanStream"));
  EXPECT_TRUE(isPattern(answer.body, 1000000));
  // Once the body has ended, the child named in the report must be gone as well.
  EXPECT_TRUE(testsupport::waitForProcessGone(waitForReport("r").pid, 10000));
}

TEST_F(MarkerReplyTest, StreamReplyWithALengthEndsTheBodyAndTheChildThere)
{
  // With "flood" the child keeps writing. Because the reply carries the marker body's own length
  // as Content-Length, the client body must stop at that many bytes and the child must be ended
  // there.
  testsupport::ScriptedReply reply = testsupport::ScriptedReply::streamMarker({fake(), "report=" + path("r"), "flood"});
  const std::size_t length = reply.body.size();
  reply.headers.emplace_back("Content-Length", std::to_string(length));
  media.setReply("/live", reply);
  startProxy();

  const testsupport::HttpMessage answer = get("/live");
  EXPECT_EQ(answer.header("Content-Length"), std::to_string(length));
  EXPECT_TRUE(isPattern(answer.body, length));
  EXPECT_TRUE(testsupport::waitForProcessGone(waitForReport("r").pid, 10000));
}

TEST_F(MarkerReplyTest, ChildsErrorLinesAreEchoedOnStandardOutput)
{
  // The middle line holds a noise text, so only the two frame lines reach standard output, in
  // their order.
  streamReply("/live", {fake(), "\"err=frame= 1\"", "\"err=Broken pipe\"", "\"err=frame= 2\"", "out=5"});
  startProxy();

  EXPECT_TRUE(isPattern(get("/live").body, 5));
  EXPECT_EQ(proxy->driver.readLine(soon()), "frame= 1");
  EXPECT_EQ(proxy->driver.readLine(soon()), "frame= 2");
}

// A HEAD request must launch nothing and open nothing, even where the program or the file does not
// exist.
TEST_F(MarkerReplyTest, HeadWithEitherMarkerStartsNothing)
{
  streamReply("/live", {fake(), "report=" + path("head"), "out=5"});
  streamReply("/missing-program", {"/no/such/program"});
  media.setReply("/missing-file", testsupport::ScriptedReply::fileMarker(path("no-such-file.mp4")));
  const std::string real = path("real.bin");
  std::ofstream(real) << "x";
  media.setReply("/real", testsupport::ScriptedReply::fileMarker(real));
  startProxy();

  for (const char* urlPath : {"/live", "/missing-program", "/missing-file"})
  {
    const testsupport::HttpMessage answer = get(urlPath, "HEAD");
    EXPECT_EQ(answer.startLine, "HTTP/1.1 200 OK") << urlPath;
    EXPECT_EQ(answer.body, "") << urlPath;
  }
  // A file reply after the HEAD requests writes a line of its own: nothing may come before it.
  EXPECT_EQ(get("/real").body, "x");
  // Exactly one line up to the real file's line means the three HEAD requests logged nothing at
  // all.
  const std::vector<std::string> lines = errorLinesUntil("!! No content-type set for: " + real);
  EXPECT_EQ(lines.size(), 1u) << lines.front();
  // The absent report file shows the fake transcoder never ran for HEAD /live.
  EXPECT_FALSE(Poco::File(path("head")).exists());
}

TEST_F(MarkerReplyTest, ClientThatLeavesMidStreamLeavesNoProcess)
{
  streamReply("/live", {fake(), "report=" + path("r"), "flood"});
  startProxy();

  StreamClient client(proxyPort, "/live");
  ASSERT_TRUE(client.readBody(100000, soon()));
  // Only the received prefix is compared, since the flood has no fixed length.
  EXPECT_TRUE(isPattern(client.body(), client.body().size()));
  const pid_t child = waitForReport("r").pid;
  client.close();
  // The shorter wait here expects the proxy to notice the client leaving on its next write and end
  // the child promptly.
  EXPECT_TRUE(testsupport::waitForProcessGone(child, 2000));
}

TEST_F(MarkerReplyTest, ChildThatClosesItsOutputButRunsIsEnded)
{
  // With "closeout" the child closes its output and then hangs. The proxy must take the end of
  // output as the end of the body and still end the running child.
  streamReply("/live", {fake(), "report=" + path("r"), "out=100", "closeout", "hang"});
  startProxy();

  StreamClient client(proxyPort, "/live");
  EXPECT_TRUE(client.readToEnd(soon()));
  EXPECT_TRUE(isPattern(client.body(), 100));
  EXPECT_TRUE(testsupport::waitForProcessGone(waitForReport("r").pid, 10000));
}

TEST_F(MarkerReplyTest, TheEndOfAStreamKillsTheProgramsGroupButNotWhatLeftIt)
{
  streamReply("/live",
              {fake(),
               "report=" + path("r"),
               "helper=" + path("in-group"),
               "errholder=" + path("left-group"),
               "out=100",
               "closeout",
               "hang"});
  startProxy();

  StreamClient client(proxyPort, "/live");
  EXPECT_TRUE(client.readToEnd(soon()));
  EXPECT_TRUE(isPattern(client.body(), 100));
  // Reads a pid written by the fake; it gives 0 when the file is missing or unreadable, which the
  // ASSERT_GT checks then catch.
  const auto processIn = [this](const std::string& name) {
    pid_t pid = 0;
    std::ifstream(path(name)) >> pid;
    return pid;
  };
  EXPECT_TRUE(testsupport::waitForProcessGone(waitForReport("r").pid, 10000));
  const pid_t inGroup = processIn("in-group");
  const pid_t leftGroup = processIn("left-group");
  ASSERT_GT(inGroup, 0);
  ASSERT_GT(leftGroup, 0);
  // The helper is not the proxy's child: once killed it is reaped by whoever adopted it.
  EXPECT_TRUE(testsupport::waitForProcessGone(inGroup, 10000));
  // The process that left the group must survive the group kill; the test kills it itself so it
  // does not outlive the run.
  EXPECT_TRUE(testsupport::processExists(leftGroup));
  ::kill(leftGroup, SIGKILL);
}

TEST_F(MarkerReplyTest, SixteenStreamsAreServedWhileASeventeenthWaits)
{
  // Seventeen flood routes, one more than the proxy serves at once.
  for (int i = 0; i < 17; ++i)
    streamReply("/live" + std::to_string(i), {fake(), "report=" + path("r" + std::to_string(i)), "flood"});
  startProxy();

  // Each child writes until its client's connection is full; a client that leaves fails the next write.
  std::vector<std::unique_ptr<StreamClient>> clients;
  for (int i = 0; i < 16; ++i)
  {
    clients.push_back(std::make_unique<StreamClient>(proxyPort, "/live" + std::to_string(i)));
    // Each of the first sixteen receiving 4096 bytes shows that all of them are being served at
    // the same time.
    ASSERT_TRUE(clients.back()->readBody(4096, soon())) << i;
  }
  StreamClient waiting(proxyPort, "/live16");
  // The seventeenth is queued: no thread takes it, so the media server never hears of it.
  EXPECT_FALSE(waiting.readBody(1, testsupport::deadlineIn(std::chrono::milliseconds(500))));
  // Only sixteen requests reached the media server, so the seventeenth was never forwarded.
  EXPECT_EQ(media.requests().size(), 16u);

  const pid_t first = waitForReport("r0").pid;
  clients.front()->close();
  // The freed slot must end the first child before the waiting connection is taken up.
  EXPECT_TRUE(testsupport::waitForProcessGone(first, 10000));
  EXPECT_TRUE(waiting.readBody(4096, soon()));
  // The waiting stream starts from the beginning of the pattern, so it is a new child of its own.
  EXPECT_TRUE(isPattern(waiting.body().substr(0, 4096), 4096));

  std::vector<pid_t> children;
  for (int i = 1; i < 17; ++i)
    children.push_back(waitForReport("r" + std::to_string(i)).pid);
  // Dropping every client must end all sixteen remaining children.
  clients.clear();
  waiting.close();
  for (const pid_t child : children)
    EXPECT_TRUE(testsupport::waitForProcessGone(child, 10000)) << child;
}

TEST_F(MarkerReplyTest, AHundredConnectionsWaitInOrderWhileSixteenAreServedAndMoreAreRefused)
{
  for (int i = 0; i < 16; ++i)
    streamReply("/live" + std::to_string(i), {fake(), "report=" + path("r" + std::to_string(i)), "flood"});
  startProxy();
  std::vector<std::unique_ptr<StreamClient>> streams;
  for (int i = 0; i < 16; ++i)
  {
    streams.push_back(std::make_unique<StreamClient>(proxyPort, "/live" + std::to_string(i)));
    ASSERT_TRUE(streams.back()->readBody(4096, soon())) << i;
  }

  std::vector<std::unique_ptr<StreamClient>> waiting;
  for (int i = 0; i < 100; ++i)
    waiting.push_back(std::make_unique<StreamClient>(proxyPort, "/waiting" + std::to_string(i)));
  // With sixteen served and a hundred waiting, this connection is ended without a single byte of
  // answer, so its head is empty.
  StreamClient refused(proxyPort, "/refused");
  EXPECT_TRUE(refused.readToEnd(soon()));
  EXPECT_EQ(refused.head(), "");

  // One place frees up: the waiting connections are served by it, first come first served.
  const pid_t first = waitForReport("r0").pid;
  streams.front()->close();
  EXPECT_TRUE(testsupport::waitForProcessGone(first, 10000));
  // All hundred go through the one freed slot, so each must be answered in full and closed before
  // the next can start.
  for (int i = 0; i < 100; ++i)
  {
    ASSERT_TRUE(waiting[i]->readToEnd(soon())) << i;
    EXPECT_EQ(waiting[i]->head().rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << i;
  }
  const auto requests = media.requests();
  ASSERT_EQ(requests.size(), 116u);
  // The media server saw them in the order they connected, right after the first sixteen.
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(requests[16 + i].startLine, "GET /waiting" + std::to_string(i) + " HTTP/1.1");

  std::vector<pid_t> children;
  for (int i = 1; i < 16; ++i)
    children.push_back(waitForReport("r" + std::to_string(i)).pid);
  streams.clear();
  for (const pid_t child : children)
    EXPECT_TRUE(testsupport::waitForProcessGone(child, 10000)) << child;
}

TEST_F(MarkerReplyTest, StoppingWithLiveStreamsLeavesNoChildNorAnythingInTheirGroups)
{
  // Each program starts a helper in its own group before it reports, so the report's presence
  // means the helper's id is written.
  for (int i = 0; i < 3; ++i)
  {
    const std::string n = std::to_string(i);
    // The helper's pid file is written before the report, so once waitForReport returns its id can
    // be read.
    streamReply("/live" + n, {fake(), "helper=" + path("h" + n), "report=" + path("r" + n), "out=4096", "hang"});
  }
  startProxy();

  std::vector<std::unique_ptr<StreamClient>> clients;
  std::vector<pid_t> children;
  std::vector<pid_t> helpers;
  for (int i = 0; i < 3; ++i)
  {
    const std::string n = std::to_string(i);
    clients.push_back(std::make_unique<StreamClient>(proxyPort, "/live" + n));
    ASSERT_TRUE(clients.back()->readBody(4096, soon()));
    children.push_back(waitForReport("r" + n).pid);
    pid_t helper = 0;
    std::ifstream(path("h" + n)) >> helper;
    ASSERT_GT(helper, 0) << i;
    helpers.push_back(helper);
  }
  // stop yields 0, and the children are checked at once with no wait, so they must already be gone
  // when the proxy has stopped.
  EXPECT_EQ(proxy->stop(), 0);
  for (const pid_t child : children)
    EXPECT_FALSE(testsupport::processExists(child)) << child;
  // A stream has no length: its client must not take the stop for the stream's end.
  for (const auto& client : clients)
  {
    EXPECT_TRUE(client->readToEnd(soon()));
    // A reset, not an orderly close, tells a client without a length that its stream was cut
    // rather than finished.
    EXPECT_TRUE(client->wasReset());
  }
  // The helpers are not the proxy's children: once killed they are reaped by whoever adopted them.
  for (const pid_t helper : helpers)
  {
    // Any helper that survives is recorded as a failure and killed, so it does not linger after
    // the test.
    if (testsupport::waitForProcessGone(helper, 10000)) continue;
    ADD_FAILURE() << "helper " << helper << " outlived the stop";
    ::kill(helper, SIGKILL);
  }
}

TEST_F(MarkerReplyTest, MissingProgramIsReportedAfterTheHead)
{
  // The head goes out before the launch is tried, so the client still sees 200 with an empty body
  // and the error shows up only in the log.
  streamReply("/live", {"/no/such/program", "-i", "x"});
  startProxy();

  const testsupport::HttpMessage answer = get("/live");
  EXPECT_EQ(answer.startLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(answer.body, "");
  errorLinesUntil("System exception: Cannot launch process: /no/such/program");
}

// name gives the test's name, value is passed as --buffer, and exitCode is the exit code expected
// at start-up.
struct BufferCase
{
  const char* name;
  const char* value;
  int exitCode;
};

// gtest prints the value in failure messages instead of the struct's raw bytes.
void PrintTo(const BufferCase& c, std::ostream* out)
{
  *out << c.value;
}

class BufferOption : public MarkerReplyTest, public testing::WithParamInterface<BufferCase>
{};

TEST_P(BufferOption, OutOfRangeIsRefusedAtStart)
{
  // The proxy is started directly, not through startProxy, because no port line is expected.
  proxy = proxytest::startProxy(media.port(), {std::string("--buffer=") + GetParam().value});
  EXPECT_FALSE(proxy->readPort());
  EXPECT_EQ(proxy->driver.wait(soon()), GetParam().exitCode);
  const std::vector<std::string> lines = proxy->errorLines();
  ASSERT_EQ(lines.size(), 1u);
  // The log line quotes the value exactly as given, separators included.
  EXPECT_EQ(lines[0], std::string("IPC buffer size not valid: ") + GetParam().value);
}

// Start-up reads the value as every stream start would: "," separators are skipped in both.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    BufferOption,
    testing::Values(BufferCase{"Zero", "0", 64},
                    BufferCase{"Negative", "-5", 64},
                    BufferCase{"OneOver64MiB", "67108865", 64},
                    BufferCase{"OneOver64MiBWithSeparators", "67,108,865", 64},
                    BufferCase{"TooLargeFor64Bits", "99999999999999999999", 64},
                    BufferCase{"TooLargeFor64BitsWithSeparators", "99,999,999,999,999,999,999", 64},
                    BufferCase{"TooSmallFor64BitsWithSeparators", "-99,999,999,999,999,999,999", 64}),
    [](const testing::TestParamInfo<BufferCase>& info) { return std::string(info.param.name); });

// name gives the test's name; value is passed as --buffer.
struct NamedValue
{
  const char* name;
  const char* value;
};

void PrintTo(const NamedValue& c, std::ostream* out)
{
  *out << c.value;
}

class BufferNotAnInteger : public MarkerReplyTest, public testing::WithParamInterface<NamedValue>
{};

// The value is taken literally: a property reference is not expanded and no hex prefix is read.
TEST_P(BufferNotAnInteger, StartsButFailsEveryStreamAfterTheHead)
{
  streamReply("/live", {fake(), "report=" + path("r"), "out=5"});
  startProxy({std::string("--buffer=") + GetParam().value});

  // Two requests show that the bad value fails every stream, not just the first.
  for (int stream = 0; stream < 2; ++stream)
  {
    const testsupport::HttpMessage answer = get("/live");
    EXPECT_EQ(answer.startLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(answer.body, "");
    // The log line quotes the value and, in brackets, the path of the request.
    errorLinesUntil(std::string("Except: Syntax error: Not a valid integer: ") + GetParam().value + " [/live]");
  }
  // No report file means the fake transcoder was never launched.
  EXPECT_FALSE(Poco::File(path("r")).exists());
}

INSTANTIATE_TEST_SUITE_P(Values,
                         BufferNotAnInteger,
                         testing::Values(NamedValue{"Word", "lots"},
                                         NamedValue{"PropertyReference", "${buffer}"},
                                         NamedValue{"Suffix", "12k"},
                                         NamedValue{"Hex", "0x1000"},
                                         NamedValue{"DecimalPoint", "8.192"}),
                         [](const testing::TestParamInfo<NamedValue>& info) { return std::string(info.param.name); });

// With --buffer=1,000 the separator is skipped and blocks are 1000 bytes. After 10 bytes nothing
// leaves, since 10 < 1000. After 1000 more, making 1010, one block of 1000 leaves and 10 are held.
// At the end the held 10 follow, for 1010 in all.
TEST_F(MarkerReplyTest, ASlowChildsOutputLeavesInWholeBlocksOfTheBufferSetting)
{
  // 10 bytes, then 1000 more, then the end: one whole block of 1000, then the 10 left over.
  for (const char* gate : {"more", "end"})
    testsupport::makeReleaseFifo(path(gate));
  // Both gates are FIFOs, so the fake blocks at each wait until the test releases it.
  streamReply("/live",
              {fake(),
               "out=10",
               "report=" + path("ten"),
               "wait=" + path("more"),
               "out=1000",
               "report=" + path("more-written"),
               "wait=" + path("end")});
  startProxy({"--buffer=1,000"});
  StreamClient client(proxyPort, "/live");

  // What a client has not received when the proxy holds it can only be seen by waiting a while.
  const auto heldFor = std::chrono::milliseconds(500);
  waitForReport("ten");
  EXPECT_FALSE(client.readBody(1, testsupport::deadlineIn(heldFor)));
  ASSERT_TRUE(testsupport::releaseFakeTranscoder(path("more"), 20000));
  waitForReport("more-written");
  ASSERT_TRUE(client.readBody(1000, soon()));
  // The 10 leftover bytes stay held while the child runs, so no 1001st byte arrives.
  EXPECT_FALSE(client.readBody(1001, testsupport::deadlineIn(heldFor)));
  EXPECT_TRUE(isPattern(client.body(), 1000));
  ASSERT_TRUE(testsupport::releaseFakeTranscoder(path("end"), 20000));
  EXPECT_TRUE(client.readToEnd(soon()));
  EXPECT_TRUE(isPattern(client.body(), 1010));
}

TEST_F(MarkerReplyTest, BlockSizeComesFromTheBufferOption)
{
  streamReply("/live", {fake(), "report=" + path("r"), "out=100", "hang"});
  // A block size of 1 makes each byte leave as soon as it is read.
  startProxy({"--buffer=1"});

  // With blocks of one byte every byte leaves at once, though the child never ends.
  StreamClient client(proxyPort, "/live");
  EXPECT_TRUE(client.readBody(100, soon()));
  EXPECT_TRUE(isPattern(client.body(), 100));
  // The child never ends by itself: the proxy's stop ends it, as its parent would stop the proxy.
  const pid_t child = waitForReport("r").pid;
  // The stop has to end a child that would otherwise run forever.
  EXPECT_EQ(proxy->stop(), 0);
  EXPECT_TRUE(testsupport::waitForProcessGone(child, 10000));
}

}  // namespace
