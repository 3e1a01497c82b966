#pragma once

#include "serving/AcceptingServer.h"
#include "serving/ProxyRequestHandlerFactory.h"

#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/ServerSocket.h>

// The proxy's HTTP server: the library's connection handling and responses, with the request head
// read and checked by the proxy itself. The library's reading of a head is lenient (it drops a
// blank before a colon, joins folded lines, skips lines without a colon), and a request it reads
// one way could reach the media server read another. Here a head must come whole within its
// deadline and pass every check before the handler sees it; a head or a body framing that fails
// gets the proxy's one refusal answer.

class ProxyServer : public AcceptingServer
/// Serves HTTP connections with the library's connection handling and the given handler factory.
{
public:
  ProxyServer(Poco::SharedPtr<ProxyRequestHandlerFactory> factory,
              const Poco::Net::ServerSocket& socket,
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
