#include "serving/MediaServerSession.h"

#include "serving/ReplyBody.h"

#include <Poco/Net/HTTPChunkedStream.h>
#include <Poco/Net/HTTPHeaderStream.h>
#include <Poco/Net/HTTPFixedLengthStream.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

namespace {

// The library's own bound on a session's connect.
const Poco::Timespan connectionTimeout(30, 0);

// How a reply's body is framed: no body for a HEAD request or a status that has none; with a
// transfer coding, chunked when it is "chunked" alone, else up to the connection's end, and its
// "Content-Length" ignored; else "Content-Length", else up to the connection's end.
ReplyFraming replyFramingOf(const Poco::Net::HTTPResponse& reply, bool headRequest)
{
  const int status = reply.getStatus();
  if (headRequest || status < 200 || status == Poco::Net::HTTPResponse::HTTP_NO_CONTENT ||
      status == Poco::Net::HTTPResponse::HTTP_NOT_MODIFIED)
    return {};
  if (reply.getChunkedTransferEncoding()) return {ReplyFraming::chunked, 0};
  if (reply.has("Transfer-Encoding")) return {ReplyFraming::untilClose, 0};
  if (reply.hasContentLength())
  {
    const Poco::Int64 length = reply.getContentLength64();
    if (length < 0) throw Poco::Net::MessageException("a negative Content-Length in the media server's reply");
    return {ReplyFraming::length, static_cast<std::uint64_t>(length)};
  }
  return {ReplyFraming::untilClose, 0};
}

// An informational reply that another follows; 101 ends the exchange as HTTP and is final.
bool isInterim(int status)
{
  return status >= 100 && status < 200 && status != Poco::Net::HTTPResponse::HTTP_SWITCHING_PROTOCOLS;
}

}  // namespace

MediaServerSession::MediaServerSession(const std::string& host, Poco::UInt16 port)
    : Poco::Net::HTTPClientSession(host, port)
{}

MediaServerSession::~MediaServerSession() = default;

std::ostream& MediaServerSession::sendRequest(Poco::Net::HTTPRequest& request)
{
  request.setKeepAlive(false);
  if (!connected()) reconnect();
  {
    Poco::Net::HTTPHeaderOutputStream head(*this);
    request.write(head);
  }
  if (networkException() != nullptr) networkException()->rethrow();
  // The body's stream is bounded by the body's own length, the head's size not added to it.
  if (request.getChunkedTransferEncoding())
    _requestBody = std::make_unique<Poco::Net::HTTPChunkedOutputStream>(*this);
  else
    _requestBody = std::make_unique<Poco::Net::HTTPFixedLengthOutputStream>(
        *this, request.hasContentLength() ? request.getContentLength64() : 0);
  return *_requestBody;
}

std::istream& MediaServerSession::receiveReply(Poco::Net::HTTPResponse& reply, bool headRequest)
{
  _requestBody.reset();
  // Read here rather than by the library's receiveResponse, which throws the error of a write the
  // media server refused instead of reading the reply it sent before, and skips only 100.
  do
  {
    reply.clear();
    Poco::Net::HTTPHeaderInputStream head(*this);
    reply.read(head);
  } while (isInterim(reply.getStatus()));
  // The body's bytes wait in the session's buffer for the reply's own body stream.
  _replyBody = std::make_unique<ReplyBody>(*this, replyFramingOf(reply, headRequest));
  return *_replyBody;
}

int MediaServerSession::readBodyBytes(char* buffer, std::streamsize length)
{
  return read(buffer, length);
}

void MediaServerSession::connect(const Poco::Net::SocketAddress& address)
{
  Poco::Net::StreamSocket connection(address.family());
  // A blocking connect waits at most the socket's send timeout.
  connection.setSendTimeout(connectionTimeout);
  connection.connect(address);
  // The session's send and receive timeouts are one value, left at the library's default.
  connection.setReceiveTimeout(getTimeout());
  connection.setSendTimeout(getTimeout());
  connection.setNoDelay(true);
  attachSocket(connection);
}
