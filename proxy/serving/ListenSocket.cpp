/*
 * Tries ports upward from firstPort until one binds and listens.
 */
#include "serving/ListenSocket.h"

#include <Poco/Exception.h>
#include <Poco/Net/SocketAddress.h>

namespace {

constexpr int listenBacklog = 64;
constexpr int highestPort = 65535;

}  // namespace

bool openListenSocket(int firstPort, Poco::Net::ServerSocket& socket)
{
  // From 65530, only 65530 to 65535 are tried: six ports.
  for (int port = firstPort; port < firstPort + listenAttempts && port <= highestPort; ++port)
  {
    try
    {
      Poco::Net::ServerSocket candidate;
      candidate.bind(Poco::Net::SocketAddress("0.0.0.0", static_cast<Poco::UInt16>(port)), true, false);
      candidate.listen(listenBacklog);
      // The caller's socket is assigned only after bind and listen both succeed, so a failed
      // attempt leaves it untouched.
      socket = candidate;
      return true;
    }
    catch (const Poco::Exception&)
    {
      // Taken or refused: the next port is tried.
    }
  }
  return false;
}
