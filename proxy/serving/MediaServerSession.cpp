#include "serving/MediaServerSession.h"

#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

namespace {

// The library's own bound on a session's connect.
const Poco::Timespan connectionTimeout(30, 0);

}  // namespace

MediaServerSession::MediaServerSession(const std::string& host, Poco::UInt16 port)
    : Poco::Net::HTTPClientSession(host, port)
{}

void MediaServerSession::connect(const Poco::Net::SocketAddress& address)
{
  Poco::Net::StreamSocket connection(address.family());
  // A blocking connect waits at most the socket's send timeout.
  connection.setSendTimeout(connectionTimeout);
  connection.connect(address);
  // The session's send and receive timeouts are one value, left at the library's default.
  connection.setReceiveTimeout(getTimeout());
  connection.setSendTimeout(getTimeout());
  connection.setNoDelay(true);
  attachSocket(connection);
}
