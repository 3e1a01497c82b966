#include "ProxyServer.h"

#include <Poco/Exception.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPServerConnection.h>
#include <Poco/Net/HTTPServerRequestImpl.h>
#include <Poco/Net/HTTPServerResponseImpl.h>
#include <Poco/Net/HTTPServerSession.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/TCPServerConnectionFactory.h>
#include <Poco/Timestamp.h>

#include <memory>

namespace {

// One request per connection (keep-alive is off), served as the library's connection serves it.
// The library's connection is kept as the base for its part in the server's stop: it shuts the
// socket down when the server stops with its connections aborted.
class ProxyConnection: public Poco::Net::HTTPServerConnection
{
public:
  ProxyConnection(const Poco::Net::StreamSocket& socket, Poco::Net::HTTPServerParams::Ptr params,
    Poco::SharedPtr<ProxyRequestHandlerFactory> factory):
    HTTPServerConnection(socket, params, factory),
    _params(params),
    _factory(factory)
  {
  }

  void run() override
  {
    // No readiness poll before the request is read: the connection was accepted with its first
    // bytes already there, and the socket's receive timeout (the session's) bounds a client that
    // sends nothing, as the poll would. A poll costs four system calls per request here.
    Poco::Net::HTTPServerSession session(socket(), _params);
    try
    {
      serve(session);
    }
    catch (const Poco::Net::NoMessageException&)
    {
      // The client closed the connection without a request.
    }
    catch (const Poco::TimeoutException&)
    {
      // The client sent nothing, or too little, within the session's timeout.
    }
    catch (const Poco::Net::MessageException&)
    {
      sendErrorResponse(session, Poco::Net::HTTPResponse::HTTP_BAD_REQUEST);
    }
    catch (const Poco::SyntaxException&)
    {
      // The request's "Content-Length" is not a number: the library reads it before any handler.
      sendErrorResponse(session, Poco::Net::HTTPResponse::HTTP_BAD_REQUEST);
    }
  }

private:
  void serve(Poco::Net::HTTPServerSession& session)
  {
    Poco::Net::HTTPServerResponseImpl response(session);
    Poco::Net::HTTPServerRequestImpl request(response, session, _params);
    response.setDate(Poco::Timestamp());
    response.setVersion(request.getVersion());
    response.setKeepAlive(false);
    const std::unique_ptr<Poco::Net::HTTPRequestHandler> handler(_factory->createRequestHandler(request));
    if (request.getExpectContinue()) response.sendContinue();
    handler->handleRequest(request, response);
  }

  Poco::Net::HTTPServerParams::Ptr _params;
  Poco::SharedPtr<ProxyRequestHandlerFactory> _factory;
};

class ProxyConnectionFactory: public Poco::Net::TCPServerConnectionFactory
{
public:
  ProxyConnectionFactory(Poco::Net::HTTPServerParams::Ptr params, Poco::SharedPtr<ProxyRequestHandlerFactory> factory):
    _params(params),
    _factory(factory)
  {
  }

  Poco::Net::TCPServerConnection* createConnection(const Poco::Net::StreamSocket& socket) override
  {
    return new ProxyConnection(socket, _params, _factory);
  }

private:
  Poco::Net::HTTPServerParams::Ptr _params;
  Poco::SharedPtr<ProxyRequestHandlerFactory> _factory;
};

}  // namespace

ProxyServer::ProxyServer(Poco::SharedPtr<ProxyRequestHandlerFactory> factory, const Poco::Net::ServerSocket& socket,
  Poco::Net::HTTPServerParams::Ptr params):
  AcceptingServer(new ProxyConnectionFactory(params, factory), socket, params),
  _factory(factory)
{
}

ProxyServer::~ProxyServer()
{
  try
  {
    stopAll(false);
  }
  catch (...)
  {
    // Nothing is left to stop.
  }
}

void ProxyServer::stopAll(bool abortCurrent)
{
  AcceptingServer::stopAll(abortCurrent);
  _factory->notifyServerStopped(abortCurrent);
}
