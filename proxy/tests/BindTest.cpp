// The listening port: the system's choice for port 0, the move to one of the next nine ports when
// one is taken, and the end when none of them can be bound.

#include "ProxyProcess.h"

#include <gtest/gtest.h>

#include <Poco/Net/NetException.h>
#include <Poco/Net/ServerSocket.h>

#include <list>

namespace {

// Holds ports taken, as another program listening there would.
class TakenPorts
{
public:
  // Takes count consecutive ports, starting at a port of the system's choice.
  explicit TakenPorts(int count)
  {
    while (static_cast<int>(_sockets.size()) < count)
    {
      _sockets.clear();
      _sockets.push_back(listenAt(0));
      const int first = _sockets.front().address().port();
      if (first + count - 1 > 65535) continue;
      for (int port = first + 1; port < first + count; ++port)
      {
        try
        {
          _sockets.push_back(listenAt(static_cast<Poco::UInt16>(port)));
        }
        catch (const Poco::Exception&)
        {
          break;  // taken by someone else: start over elsewhere
        }
      }
    }
  }

  // Takes the one given port, or leaves it to whoever listens there already.
  explicit TakenPorts(Poco::UInt16 port)
  {
    try
    {
      _sockets.push_back(listenAt(port));
    }
    catch (const Poco::Exception&)
    {
      // In use already: taken all the same.
    }
  }

  int first() const { return _sockets.front().address().port(); }

private:
  static Poco::Net::ServerSocket listenAt(Poco::UInt16 port)
  {
    Poco::Net::ServerSocket socket;
    socket.bind(Poco::Net::SocketAddress("0.0.0.0", port), true, false);
    socket.listen(8);
    return socket;
  }

  std::list<Poco::Net::ServerSocket> _sockets;
};

TEST(Bind, PortZeroPrintsThePortTheSystemChose)
{
  proxytest::ProxyProcess proxy({"--port=0", "--local=1"});
  const auto port = proxy.readPort();
  ASSERT_TRUE(port);
  EXPECT_GT(*port, 0);
  // Something answers there: the proxy itself.
  Poco::Net::StreamSocket client;
  EXPECT_NO_THROW(client.connect(Poco::Net::SocketAddress("127.0.0.1", *port)));
  EXPECT_EQ(proxy.stop(), 0);
}

TEST(Bind, TakenPortMovesToOneOfTheNextNine)
{
  const TakenPorts taken(1);
  proxytest::ProxyProcess proxy({"--port=" + std::to_string(taken.first()), "--local=1"});
  const auto port = proxy.readPort();
  ASSERT_TRUE(port);
  EXPECT_GT(*port, taken.first());
  EXPECT_LE(*port, taken.first() + 9);
  EXPECT_EQ(proxy.stop(), 0);
}

TEST(Bind, SecondProxyOnTheSamePortMovesOn)
{
  proxytest::ProxyProcess first({"--port=0", "--local=1"});
  const auto firstPort = first.readPort();
  ASSERT_TRUE(firstPort);
  proxytest::ProxyProcess second({"--port=" + std::to_string(*firstPort), "--local=1"});
  const auto secondPort = second.readPort();
  ASSERT_TRUE(secondPort);
  EXPECT_GT(*secondPort, *firstPort);
  EXPECT_LE(*secondPort, *firstPort + 9);
  EXPECT_EQ(second.stop(), 0);
  EXPECT_EQ(first.stop(), 0);
}

TEST(Bind, TenTakenPortsEndWith71)
{
  const TakenPorts taken(10);
  proxytest::ProxyProcess proxy({"--port=" + std::to_string(taken.first()), "--local=1"});
  proxy.driver.closeStdin();
  EXPECT_EQ(proxy.driver.readAllOutput(proxytest::soon()), "");
  EXPECT_EQ(proxy.driver.wait(proxytest::soon()), 71);
  const auto errors = proxy.errorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Error finding unused HTTP port");
}

TEST(Bind, AttemptsStopAt65535)
{
  // Past 65535 the attempts would wrap to port 0 and bind a port nobody asked for.
  const TakenPorts taken(Poco::UInt16(65535));
  proxytest::ProxyProcess proxy({"--port=65535", "--local=1"});
  proxy.driver.closeStdin();
  EXPECT_EQ(proxy.driver.readAllOutput(proxytest::soon()), "");
  EXPECT_EQ(proxy.driver.wait(proxytest::soon()), 71);
  EXPECT_EQ(proxy.errorLines(), std::vector<std::string>{"Error finding unused HTTP port"});
}

}  // namespace
