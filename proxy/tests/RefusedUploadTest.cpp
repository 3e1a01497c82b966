// A refusal sent while the client is still sending its upload: the proxy must let the client read
// it. Closing with the client's bytes unread would reset the connection, and the reset can reach
// the client before it has read the answer; curl then reports only "connection reset". The same
// holds for the media server's own early answer to an upload it does not read.

#include "CaseName.h"
#include "ProxyInFront.h"
#include "ProcessDriver.h"
#include "RawHttpClient.h"
#include "TempFolder.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

const std::string badUploadHead =
    "PUT /upload HTTP/1.1\r\nHost: player\r\nX-Bad: a\x01z\r\nContent-Length: 20000000\r\n\r\n";

// What the client reads until the proxy ends the connection: its bytes, and whether the end was
// orderly (a reset ends it with an error instead).
struct ReadUntilEnd
{
  std::string bytes;
  bool orderly = false;
};

ReadUntilEnd readUntilEnd(int fd, testsupport::Deadline deadline)
{
  ReadUntilEnd result;
  for (;;)
  {
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, testsupport::millisecondsLeft(deadline)) <= 0) return result;
    char block[4096];
    const ssize_t count = ::recv(fd, block, sizeof block, 0);
    if (count <= 0)
    {
      result.orderly = count == 0;
      return result;
    }
    result.bytes.append(block, static_cast<std::size_t>(count));
  }
}

class RefusedUpload : public proxytest::ProxyInFront
{};

// A client that has sent more of its upload than the proxy read: it reads the refusal and then the
// connection's orderly end while it goes on sending, never a reset.
TEST_F(RefusedUpload, TheClientReadsTheRefusalAndAnOrderlyEndWhileItStillSends)
{
  const testsupport::UniqueFd client = testsupport::connectLoopback(port);
  const std::string first = badUploadHead + std::string(200000, 'u');
  ASSERT_EQ(::send(client.get(), first.data(), first.size(), MSG_NOSIGNAL), static_cast<ssize_t>(first.size()));
  pollfd wait{client.get(), POLLIN, 0};
  ASSERT_EQ(::poll(&wait, 1, testsupport::millisecondsLeft(proxytest::soon())), 1);
  const std::string more(100000, 'u');
  EXPECT_EQ(::send(client.get(), more.data(), more.size(), MSG_NOSIGNAL), static_cast<ssize_t>(more.size()))
      << std::strerror(errno);
  ::shutdown(client.get(), SHUT_WR);

  const ReadUntilEnd answer = readUntilEnd(client.get(), proxytest::soon());
  EXPECT_EQ(answer.bytes.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << answer.bytes;
  EXPECT_TRUE(answer.orderly);
  EXPECT_EQ(media.connectionsAccepted(), 0u);
}

TEST_F(RefusedUpload, TwentyLargeUploadsWithABadHeaderEachReadTheRefusal)
{
  const testsupport::TempFolder folder;
  const std::string upload = folder / "upload.bin";
  testsupport::writeFile(upload, std::string(20 << 20, 'u'));
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/upload";
  for (int run = 0; run < 20; ++run)
  {
    // No "Expect": curl sends the body at once, without waiting for the proxy's word.
    testsupport::ProcessDriver curl("/usr/bin/curl",
                                    {"-s",
                                     "-S",
                                     "-o",
                                     "/dev/null",
                                     "-w",
                                     "%{http_code}",
                                     "-H",
                                     "Expect:",
                                     "-H",
                                     "X-Bad: a\x01z",
                                     "-T",
                                     upload,
                                     url});
    curl.closeStdin();
    EXPECT_EQ(curl.readAllOutput(proxytest::soon()), "400") << "run " << run;
    curl.wait(proxytest::soon());
  }
  EXPECT_EQ(media.connectionsAccepted(), 0u);
}

// A client that writes its whole upload before it reads anything, as a client on a loaded machine
// may: the proxy reads and drops what it sends after the refusal, so every write succeeds and the
// refusal waits for it, followed by an orderly end.
TEST_F(RefusedUpload, AClientThatSendsTwelveMebibytesBeforeReadingGetsTheRefusal)
{
  const testsupport::UniqueFd client = testsupport::connectLoopback(port);
  const std::string upload = badUploadHead + std::string(12 << 20, 'u');
  ASSERT_TRUE(testsupport::sendAll(client.get(), upload, proxytest::soon()));
  ::shutdown(client.get(), SHUT_WR);

  const ReadUntilEnd answer = readUntilEnd(client.get(), proxytest::soon());
  EXPECT_EQ(answer.bytes.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << answer.bytes;
  EXPECT_TRUE(answer.orderly);
}

class EarlyAnswer : public proxytest::ProxyInFront, public testing::WithParamInterface<std::size_t>
{};

// The media server answers an upload after its head and closes without reading the body: the
// client gets that answer, not the proxy's 500 for a body it could not send.
TEST_P(EarlyAnswer, ReachesTheClientInEveryRun)
{
  testsupport::ScriptedReply tooLarge = testsupport::ScriptedReply::text(413, "Payload Too Large", "too large");
  tooLarge.answerAfterBodyBytes = 0;
  media.setReply("/upload", tooLarge);
  const testsupport::TempFolder folder;
  const std::string upload = folder / "upload.bin";
  testsupport::writeFile(upload, std::string(GetParam(), 'u'));
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/upload";
  for (int run = 0; run < 20; ++run)
  {
    testsupport::ProcessDriver curl(
        "/usr/bin/curl", {"-s", "-S", "-o", "/dev/null", "-w", "%{http_code}", "-H", "Expect:", "-T", upload, url});
    curl.closeStdin();
    EXPECT_EQ(curl.readAllOutput(proxytest::soon()), "413") << "run " << run;
    curl.wait(proxytest::soon());
  }
}

INSTANTIATE_TEST_SUITE_P(UploadSizes,
                         EarlyAnswer,
                         testing::Values(std::size_t{100000}, std::size_t{20} << 20),
                         testsupport::CaseName());

}  // namespace
