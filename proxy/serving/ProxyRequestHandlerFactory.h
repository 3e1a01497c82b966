#pragma once
// Makes the handler for each request that reaches the proxy.

#include <Poco/Net/HTTPRequestHandlerFactory.h>

class ProxyRequestHandlerFactory : public Poco::Net::HTTPRequestHandlerFactory
{
public:
  explicit ProxyRequestHandlerFactory(int localPort);
  /// Creates the factory for a media server listening on 127.0.0.1 at localPort.

  ~ProxyRequestHandlerFactory() override;

  Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest& request) override;
  /// Returns a new ProxyRequestHandler for every request.

  void notifyServerStopped(bool abortCurrent);
  /// Tells every connection in progress that the server has stopped; with abortCurrent each one
  /// shuts down its socket.

private:
  int _localPort;
};
