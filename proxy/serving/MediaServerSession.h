#pragma once
// The client session to the media server for one forwarded request.

#include <Poco/Net/HTTPClientSession.h>

#include <string>

class MediaServerSession : public Poco::Net::HTTPClientSession
/// A client session (keep-alive off, the library's timeouts) whose connection is a plain blocking
/// connect bounded by the connection timeout: on loopback the connect completes at once, and
/// waiting for it needs no readiness poll and no switches of the socket's blocking mode.
{
public:
  MediaServerSession(const std::string& host, Poco::UInt16 port);

protected:
  void connect(const Poco::Net::SocketAddress& address) override;
  /// Connects, then gives the socket the session's send and receive timeouts and turns off
  /// Nagle's algorithm, as the library's own connect does.
};
