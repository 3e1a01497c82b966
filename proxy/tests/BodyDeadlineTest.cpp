// Clients that stall in their request body: a body must send a byte at least once per deadline
// (shortened here through BREVLAN_TEST_BODY_DEADLINE_MS), so sixteen stalled bodies, one per
// connection thread, cannot keep a normal request waiting for the connection's hour. A body that
// keeps coming, however slowly, is forwarded whole.

#include "ProxyInFront.h"
#include "RawHttpClient.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::UniqueFd;

constexpr int connectionThreads = 16;
constexpr int bodyDeadlineMs = 1500;

// Whether the proxy closed the connection by the deadline, having sent nothing.
bool closedWithoutAWord(int fd, testsupport::Deadline deadline)
{
  pollfd wait{fd, POLLIN, 0};
  if (::poll(&wait, 1, testsupport::millisecondsLeft(deadline)) <= 0) return false;
  char byte = 0;
  return ::recv(fd, &byte, 1, 0) <= 0;
}

class BodyDeadline : public proxytest::ProxyInFront
{
protected:
  void SetUp() override
  {
    proxy =
        proxytest::startProxy(media.port(), {}, {{"BREVLAN_TEST_BODY_DEADLINE_MS", std::to_string(bodyDeadlineMs)}});
    const auto bound = proxy->readPort();
    ASSERT_TRUE(bound);
    port = *bound;
  }
};

TEST_F(BodyDeadline, SixteenStalledBodiesAreClosedAndANormalRequestIsAnswered)
{
  std::vector<UniqueFd> stalled;
  for (int i = 0; i < connectionThreads; ++i)
  {
    stalled.push_back(testsupport::connectLoopback(port));
    ASSERT_TRUE(testsupport::sendAll(stalled.back().get(),
                                     "POST /stalled HTTP/1.1\r\nHost: player\r\nContent-Length: 100\r\n\r\n"));
  }
  Answer normal = sendNormalRequest();

  const testsupport::Deadline deadline = proxytest::soon();
  for (const UniqueFd& client : stalled)
    EXPECT_TRUE(closedWithoutAWord(client.get(), deadline));
  expectOnlyTheNormalRequestServed(normal);
}

// The deadline is the time between two bytes, not the whole body's: a body sent a byte at a time,
// each well within the deadline, takes several deadlines in all and still arrives whole.
TEST_F(BodyDeadline, ABodyThatKeepsComingIsForwardedWhole)
{
  const UniqueFd client = testsupport::connectLoopback(port);
  const std::string body = "0123456789";
  ASSERT_TRUE(testsupport::sendAll(client.get(), "POST /slow HTTP/1.1\r\nHost: player\r\nContent-Length: 10\r\n\r\n"));
  for (const char byte : body)
  {
    // The pause is what is tested: the body's bytes must come slower than its deadline in all.
    std::this_thread::sleep_for(std::chrono::milliseconds(bodyDeadlineMs / 4));
    ASSERT_TRUE(testsupport::sendAll(client.get(), std::string(1, byte)));
  }
  const auto seen = media.waitForRequest(0, proxytest::soon());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->body, body);
}

}  // namespace
