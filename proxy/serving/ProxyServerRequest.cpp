/*
 * Adapts the head the proxy parsed and the body it frames to the library's server request type, so
 * a handler sees only what parseRequestHead and bodyFramingOf accepted. The constructor copies
 * method, target, version and each field in received order, and stream() hands out the
 * RequestBody; readAhead and ended pass straight through to it. Both addresses are read from the
 * socket once, at construction.
 */
#include "serving/ProxyServerRequest.h"

#include <Poco/Net/HTTPServerRequestImpl.h>

ProxyServerRequest::ProxyServerRequest(const RequestHead& head,
                                       const BodyFraming& framing,
                                       ClientInput& input,
                                       Poco::Net::StreamSocket& socket,
                                       Poco::Net::HTTPServerResponse& response,
                                       Poco::Net::HTTPServerParams::Ptr params)
    : _body(input, framing),
      _socket(socket),
      _response(response),
      _params(std::move(params)),
      _clientAddress(socket.peerAddress()),
      _serverAddress(socket.address())
{
  setMethod(head.method);
  setURI(head.target);
  setVersion(head.version);
  // add, not set, keeps repeated fields as separate entries, so a duplicate name still arrives
  // twice.
  for (const auto& field : head.fields)
    add(field.first, field.second);
}

std::istream& ProxyServerRequest::stream()
{
  return _body;
}

void ProxyServerRequest::readBodyAhead(std::size_t limit)
{
  _body.readAhead(limit);
}

bool ProxyServerRequest::bodyEnded() const
{
  return _body.ended();
}

const Poco::Net::SocketAddress& ProxyServerRequest::clientAddress() const
{
  return _clientAddress;
}

const Poco::Net::SocketAddress& ProxyServerRequest::serverAddress() const
{
  return _serverAddress;
}

const Poco::Net::HTTPServerParams& ProxyServerRequest::serverParams() const
{
  return *_params;
}

Poco::Net::HTTPServerResponse& ProxyServerRequest::response() const
{
  return _response;
}

bool ProxyServerRequest::secure() const
{
  return false;
}

Poco::Net::StreamSocket& ProxyServerRequest::socket()
{
  return _socket;
}

Poco::Net::StreamSocket& clientSocketOf(Poco::Net::HTTPServerRequest& request)
{
  // Any request that is neither this type nor the library's HTTPServerRequestImpl makes the
  // reference dynamic_cast below throw std::bad_cast.
  if (auto* own = dynamic_cast<ProxyServerRequest*>(&request)) return own->socket();
  return dynamic_cast<Poco::Net::HTTPServerRequestImpl&>(request).socket();
}
