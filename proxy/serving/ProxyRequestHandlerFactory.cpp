/*
 * Hands each request a fresh ProxyRequestHandler bound to the media server's port, and relays a
 * server stop through the library's serverStopped event.
 */
#include "serving/ProxyRequestHandlerFactory.h"

#include "serving/ProxyRequestHandler.h"

ProxyRequestHandlerFactory::ProxyRequestHandlerFactory(int localPort) : _localPort(localPort) {}

ProxyRequestHandlerFactory::~ProxyRequestHandlerFactory() = default;

Poco::Net::HTTPRequestHandler* ProxyRequestHandlerFactory::createRequestHandler(const Poco::Net::HTTPServerRequest&)
{
  return new ProxyRequestHandler(_localPort);
}

void ProxyRequestHandlerFactory::notifyServerStopped(bool abortCurrent)
{
  const bool abort = abortCurrent;
  serverStopped(this, abort);
}
