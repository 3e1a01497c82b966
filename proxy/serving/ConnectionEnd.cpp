#include "serving/ConnectionEnd.h"

#include <Poco/Exception.h>

#include <chrono>
#include <sys/socket.h>

namespace {

constexpr std::chrono::milliseconds lingerTime(2000);
constexpr std::size_t lingerBytes = std::size_t{16} << 20;

bool isClosed(const Poco::Net::StreamSocket& socket)
{
  return socket.impl()->sockfd() == POCO_INVALID_SOCKET;
}

// Whether bytes of the client wait that the proxy has not read: after the request, or of it.
bool clientMaySend(const Poco::Net::StreamSocket& socket, const ClientInput& input, bool requestEnded)
{
  if (!requestEnded || input.size() > 0) return true;
  try
  {
    return socket.available() > 0;
  }
  catch (const Poco::Exception&)
  {
    return false;
  }
}

}  // namespace

void endConnection(Poco::Net::StreamSocket& socket, ClientInput& input, bool requestEnded)
{
  if (isClosed(socket) || !clientMaySend(socket, input, requestEnded)) return;
  // The client reads the end of the answer at once, whatever it still sends.
  ::shutdown(socket.impl()->sockfd(), SHUT_WR);
  input.discardUntilEnd(lingerTime, lingerBytes);
}

void resetConnection(Poco::Net::StreamSocket& socket)
{
  try
  {
    socket.setLinger(true, 0);
    socket.close();
  }
  catch (const Poco::Exception&)
  {
    // The connection has failed already: the client sees its end as an error all the same.
  }
}

void resetUnderway(Poco::Net::StreamSocket& socket)
{
  // Disconnecting a connected TCP socket (connecting it to no address) sends the peer a reset and
  // wakes every thread blocked on the socket with an error; closing it would free its descriptor.
  sockaddr unspecified{};
  unspecified.sa_family = AF_UNSPEC;
  const poco_socket_t fd = socket.impl()->sockfd();
  if (fd != POCO_INVALID_SOCKET) ::connect(fd, &unspecified, sizeof unspecified);
}
