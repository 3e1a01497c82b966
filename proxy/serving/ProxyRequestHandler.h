#pragma once
// Forwards one client request to the media server and turns its reply into the client's response,
// serving file and stream replies itself when the reply carries their marker header.

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPServerResponse.h>

class ProxyRequestHandler : public Poco::Net::HTTPRequestHandler
{
public:
  explicit ProxyRequestHandler(int localPort);
  /// Creates the handler for a media server listening on 127.0.0.1 at localPort.

  ~ProxyRequestHandler() override;

  void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override;
  /// Runs proxyRequest; any failure is logged as "Except: " with the request URI and answered
  /// with 500 when nothing has been sent yet; a reply the media server cut short after the head
  /// was sent resets the client's connection instead. Lets no exception escape.

  void proxyRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response);
  /// Forwards the request and answers the client. Failures are thrown.

private:
  int _localPort;
};

void sendInternalError(Poco::Net::HTTPServerResponse& response);
/// Answers 500 with an empty body when nothing has been sent to the client yet. Never throws.
