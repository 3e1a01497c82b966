#pragma once

#include "AcceptingServer.h"
#include "ProxyRequestHandlerFactory.h"

#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/ServerSocket.h>

// The proxy's HTTP server: the library's HTTP server but for one thing. The library reads a
// request's "Content-Length" as a number before any handler sees the request, and closes the
// connection without a word when it is not one; here that request gets 400 Bad Request, like every
// other request whose body length cannot be read one way only.

class ProxyServer: public AcceptingServer
/// Serves HTTP connections with the library's connection handling and the given handler factory.
{
public:
  ProxyServer(Poco::SharedPtr<ProxyRequestHandlerFactory> factory, const Poco::Net::ServerSocket& socket,
    Poco::Net::HTTPServerParams::Ptr params);
  /// Creates the server on a bound, listening socket; start() starts it.

  ~ProxyServer() override;
  /// Stops the server; connections in progress end with their requests.

  void stopAll(bool abortCurrent);
  /// Stops accepting connections; with abortCurrent, shuts down the socket of every connection in
  /// progress, so that running replies fail their next read or write.

private:
  Poco::SharedPtr<ProxyRequestHandlerFactory> _factory;
};
