#pragma once

#include "serving/RequestBody.h"
#include "serving/RequestHead.h"

#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

// The request a handler sees: built from the head the proxy read and checked itself, never from
// a second, more lenient reading of the same bytes.

class ProxyServerRequest : public Poco::Net::HTTPServerRequest
/// A client's request on a connection of the proxy: method, target, version and fields of the
/// head as received, and the body its framing delimits.
{
public:
  ProxyServerRequest(const RequestHead& head,
                     const BodyFraming& framing,
                     ClientInput& input,
                     Poco::Net::StreamSocket& socket,
                     Poco::Net::HTTPServerResponse& response,
                     Poco::Net::HTTPServerParams::Ptr params);

  std::istream& stream() override;
  /// The body; it throws when the body breaks its framing (see RequestBody).

  void readBodyAhead(std::size_t limit);
  /// Reads the body's first limit bytes before anything of the request is forwarded.

  bool bodyEnded() const;
  /// Whether the whole body has been read from the client.

  const Poco::Net::SocketAddress& clientAddress() const override;
  const Poco::Net::SocketAddress& serverAddress() const override;
  const Poco::Net::HTTPServerParams& serverParams() const override;
  Poco::Net::HTTPServerResponse& response() const override;
  bool secure() const override;

  Poco::Net::StreamSocket& socket();
  /// The client's connection.

private:
  RequestBody _body;
  Poco::Net::StreamSocket& _socket;
  Poco::Net::HTTPServerResponse& _response;
  Poco::Net::HTTPServerParams::Ptr _params;
  Poco::Net::SocketAddress _clientAddress;
  Poco::Net::SocketAddress _serverAddress;
};

Poco::Net::StreamSocket& clientSocketOf(Poco::Net::HTTPServerRequest& request);
/// The connection a request came on: one of the proxy's server, or of the library's own server
/// (which the file reply's in-process tests serve it with).
