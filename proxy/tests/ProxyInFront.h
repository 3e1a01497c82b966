#pragma once
// A test with a fake media server and a real proxy in front of it, on ports of the system's choice.

#include "FakeMediaServer.h"
#include "ProxyProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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

  testsupport::FakeMediaServer media;
  std::unique_ptr<ProxyProcess> proxy;
  std::uint16_t port = 0;
};

}  // namespace proxytest
