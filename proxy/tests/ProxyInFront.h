#pragma once
// A test with a fake media server and a real proxy in front of it, on ports of the system's choice.

#include "FakeMediaServer.h"
#include "ProxyProcess.h"
#include "RawHttpClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <memory>
#include <optional>

namespace proxytest {

class ProxyInFront : public testing::Test
{
protected:
  void SetUp() override
  {
    proxy = startProxy(media.port());
    const auto bound = proxy->readPort();
    ASSERT_TRUE(bound);
    port = *bound;
  }

  using Answer = std::future<std::optional<testsupport::HttpMessage>>;

  // A plain GET sent on a connection of its own while the test holds others open.
  Answer sendNormalRequest()
  {
    return std::async(std::launch::async, [this] {
      return testsupport::rawHttpRequest(port, "GET /normal HTTP/1.1\r\nHost: player\r\n\r\n", soon());
    });
  }

  // The plain GET was answered, and it is the one request that reached the media server.
  void expectOnlyTheNormalRequestServed(Answer& normal)
  {
    const auto answer = normal.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->startLine, "HTTP/1.1 200 OK");
    const auto seen = media.waitForRequest(0, soon());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->startLine, "GET /normal HTTP/1.1");
    EXPECT_EQ(media.requests().size(), 1u);
  }

  testsupport::FakeMediaServer media;
  std::unique_ptr<ProxyProcess> proxy;
  std::uint16_t port = 0;
};

}  // namespace proxytest
