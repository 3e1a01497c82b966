#include "serving/ProxyServer.h"

#include "serving/BadRequestException.h"
#include "serving/ClientInput.h"
#include "serving/ClientDeadlines.h"
#include "serving/ConnectionEnd.h"
#include "serving/ProxyServerRequest.h"
#include "serving/Refusal.h"
#include "serving/RequestFraming.h"
#include "serving/RequestHead.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPServerConnection.h>
#include <Poco/Net/HTTPServerResponseImpl.h>
#include <Poco/Net/HTTPServerSession.h>
#include <Poco/Net/TCPServerConnectionFactory.h>
#include <Poco/Timestamp.h>
#include <Poco/Util/Application.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

// How much of a body is read before the request is forwarded: a body of up to this size that
// breaks its framing is refused with nothing sent to the media server. A longer one is forwarded
// as it arrives, and a fault further on ends the forwarded request unfinished.
constexpr std::size_t bodyReadAhead = 65536;

Poco::Logger& appLogger()
{
  return Poco::Util::Application::instance().logger();
}

// The client's deadlines, read once when the server starts.
struct ClientTimes
{
  std::chrono::milliseconds head;
  std::chrono::milliseconds body;
};

// One request per connection (keep-alive is off). The proxy reads and checks the request head
// itself; the library's connection is kept as the base for its part in the server's stop: it shuts
// the socket down when the server stops with its connections aborted.
class ProxyConnection : public Poco::Net::HTTPServerConnection
{
public:
  ProxyConnection(const Poco::Net::StreamSocket& socket,
                  Poco::Net::HTTPServerParams::Ptr params,
                  Poco::SharedPtr<ProxyRequestHandlerFactory> factory,
                  const ClientTimes& times)
      : HTTPServerConnection(socket, params, factory), _params(params), _factory(factory), _times(times)
  {}

  void run() override
  {
    // No readiness poll before the request is read: the connection was accepted with its first
    // bytes already there, and the head's deadline bounds a client that sends nothing, as the
    // poll would. A poll costs four system calls per request here.
    const auto deadline = std::chrono::steady_clock::now() + _times.head;
    // The session closes the connection when it goes, so it outlives the answer's end below.
    Poco::Net::HTTPServerSession session(socket(), _params);
    ClientInput input(socket(), _times.body);
    const std::optional<bool> requestEnded = answer(session, input, deadline);
    if (requestEnded) endConnection(socket(), input, *requestEnded);
  }

private:
  // Reads the request and answers it. Whether the request was read to its end once the answer is
  // out; nothing when the connection ends without an answer.
  std::optional<bool> answer(Poco::Net::HTTPServerSession& session,
                             ClientInput& input,
                             std::chrono::steady_clock::time_point deadline)
  {
    // The response's last bytes leave when it goes, before the connection ends.
    Poco::Net::HTTPServerResponseImpl response(session);
    response.setVersion(Poco::Net::HTTPMessage::HTTP_1_1);
    try
    {
      const std::optional<std::string> head = input.readHead(deadline);
      // Without a whole head in time the connection closes without a word.
      if (!head) return std::nullopt;
      return serve(*head, input, response);
    }
    catch (const BadRequestException& refusal)
    {
      traceRefusal(refusal);
      sendRefusal(response);
      return false;
    }
    catch (const Poco::Exception&)
    {
      // The connection failed (a reset) or the body stalled: there is nobody left to answer.
      return std::nullopt;
    }
  }

  bool serve(const std::string& head, ClientInput& input, Poco::Net::HTTPServerResponseImpl& response)
  {
    const RequestHead requestHead = parseRequestHead(head);
    const BodyFraming framing = bodyFramingOf(requestHead);
    ProxyServerRequest request(requestHead, framing, input, socket(), response, _params);
    response.setDate(Poco::Timestamp());
    response.setVersion(request.getVersion());
    response.setKeepAlive(false);
    const std::unique_ptr<Poco::Net::HTTPRequestHandler> handler(_factory->createRequestHandler(request));
    // An HTTP/1.0 client knows no interim answers and would take this one for the answer.
    if (request.getExpectContinue() && framing.kind != BodyFraming::none &&
        request.getVersion() == Poco::Net::HTTPMessage::HTTP_1_1)
      response.sendContinue();
    request.readBodyAhead(bodyReadAhead);
    handler->handleRequest(request, response);
    return request.bodyEnded();
  }

  void traceRefusal(const BadRequestException& refusal)
  {
    Poco::Logger& logger = appLogger();
    if (logger.getLevel() <= Poco::Message::PRIO_INFORMATION) return;
    try
    {
      logger.debug(Poco::format("<< [%s] 400 %s", socket().peerAddress().host().toString(), refusal.message()));
    }
    catch (const Poco::Exception&)
    {
      // The client is gone and its address with it; the refusal below fails quietly too.
    }
  }

  Poco::Net::HTTPServerParams::Ptr _params;
  Poco::SharedPtr<ProxyRequestHandlerFactory> _factory;
  const ClientTimes _times;
};

class ProxyConnectionFactory : public Poco::Net::TCPServerConnectionFactory
{
public:
  ProxyConnectionFactory(Poco::Net::HTTPServerParams::Ptr params, Poco::SharedPtr<ProxyRequestHandlerFactory> factory)
      : _params(params), _factory(factory), _times{requestHeadDeadline(), requestBodyDeadline()}
  {}

  Poco::Net::TCPServerConnection* createConnection(const Poco::Net::StreamSocket& socket) override
  {
    return new ProxyConnection(socket, _params, _factory, _times);
  }

private:
  Poco::Net::HTTPServerParams::Ptr _params;
  Poco::SharedPtr<ProxyRequestHandlerFactory> _factory;
  const ClientTimes _times;
};

}  // namespace

ProxyServer::ProxyServer(Poco::SharedPtr<ProxyRequestHandlerFactory> factory,
                         const Poco::Net::ServerSocket& socket,
                         Poco::Net::HTTPServerParams::Ptr params)
    : AcceptingServer(new ProxyConnectionFactory(params, factory), socket, params), _factory(factory)
{}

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
