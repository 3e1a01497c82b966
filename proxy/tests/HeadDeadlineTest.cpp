// Clients that send their request head slowly: the whole head must come within its deadline
// (shortened here through BREVLAN_TEST_HEAD_DEADLINE_MS), so sixteen of them, one per connection
// thread, cannot keep a normal request waiting for the connection's hour. The body after a head
// has a deadline of its own, between two of its bytes (BodyDeadlineTest).

#include "ProxyInFront.h"
#include "RawHttpClient.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::UniqueFd;

constexpr int connectionThreads = 16;
// A slow client sends one more byte of its head whenever the proxy has been quiet this long.
constexpr int trickleMilliseconds = 200;

// A client that has sent the start of a head and goes on sending it a byte at a time.
struct SlowClient
{
  UniqueFd socket;
  bool closed = false;
  std::string received;  // what the proxy sent before it closed
};

class HeadDeadline : public proxytest::ProxyInFront
{
protected:
  void SetUp() override
  {
    proxy = proxytest::startProxy(media.port(), {}, {{"BREVLAN_TEST_HEAD_DEADLINE_MS", "1500"}});
    const auto bound = proxy->readPort();
    ASSERT_TRUE(bound);
    port = *bound;
  }

  std::vector<SlowClient> startSlowClients(int count)
  {
    std::vector<SlowClient> clients(static_cast<std::size_t>(count));
    for (SlowClient& client : clients)
    {
      client.socket = testsupport::connectLoopback(port);
      testsupport::sendAll(client.socket.get(), "GET /slow HTTP/1.1\r\nHost: player\r\nX-Slow: ");
    }
    return clients;
  }

  // Trickles every open client's head until the proxy has closed each of them or the deadline
  // passes; true when all were closed.
  static bool trickleUntilClosed(std::vector<SlowClient>& clients, testsupport::Deadline deadline)
  {
    while (testsupport::millisecondsLeft(deadline) > 0)
    {
      std::vector<pollfd> waits;
      for (const SlowClient& client : clients)
        waits.push_back({client.socket.get(), static_cast<short>(client.closed ? 0 : POLLIN), 0});
      if (::poll(waits.data(), waits.size(), trickleMilliseconds) == 0)
      {
        for (SlowClient& client : clients)
          if (!client.closed) testsupport::sendAll(client.socket.get(), "a");
        continue;
      }
      for (std::size_t i = 0; i < clients.size(); ++i)
        if (waits[i].revents != 0) readUntilClosed(clients[i]);
      if (std::all_of(clients.begin(), clients.end(), [](const SlowClient& c) { return c.closed; })) return true;
    }
    return false;
  }

  static void readUntilClosed(SlowClient& client)
  {
    char block[512];
    const ssize_t count = ::recv(client.socket.get(), block, sizeof block, MSG_DONTWAIT);
    if (count > 0)
      client.received.append(block, static_cast<std::size_t>(count));
    else
      client.closed = true;
  }
};

TEST_F(HeadDeadline, SixteenSlowHeadsAreClosedAndANormalRequestIsAnswered)
{
  std::vector<SlowClient> slow = startSlowClients(connectionThreads);
  Answer normal = sendNormalRequest();

  EXPECT_TRUE(trickleUntilClosed(slow, proxytest::soon()));
  for (const SlowClient& client : slow)
    EXPECT_EQ(client.received, "");
  expectOnlyTheNormalRequestServed(normal);
}

// The deadline is the head's alone: a body that arrives after it has passed is forwarded whole.
TEST_F(HeadDeadline, ABodySentAfterTheDeadlineStillReachesTheMediaServer)
{
  const UniqueFd client = testsupport::connectLoopback(port);
  ASSERT_TRUE(
      testsupport::sendAll(client.get(), "POST /upload HTTP/1.1\r\nHost: player\r\nContent-Length: 4\r\n\r\nab"));
  // A slow head that started at the same time: once the proxy has closed it, the deadline is over
  // for the head above too.
  std::vector<SlowClient> witness = startSlowClients(1);
  ASSERT_TRUE(trickleUntilClosed(witness, proxytest::soon()));
  ASSERT_TRUE(testsupport::sendAll(client.get(), "cd"));

  const auto seen = media.waitForRequest(0, proxytest::soon());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->startLine, "POST /upload HTTP/1.1");
  EXPECT_EQ(seen->body, "abcd");
}

}  // namespace
