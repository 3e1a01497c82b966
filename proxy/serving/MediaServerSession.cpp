#include "serving/MediaServerSession.h"

#include "serving/ReplyBody.h"

#include <Poco/Net/NetException.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

namespace {

// The library's own bound on a session's connect.
const Poco::Timespan connectionTimeout(30, 0);

// How a reply's body is framed, as the library frames it: no body for a HEAD request or a status
// that has none, else chunked, then "Content-Length", else up to the connection's end.
ReplyFraming replyFramingOf(const Poco::Net::HTTPResponse& reply, bool headRequest)
{
  const int status = reply.getStatus();
  if (headRequest || status < 200 || status == Poco::Net::HTTPResponse::HTTP_NO_CONTENT ||
      status == Poco::Net::HTTPResponse::HTTP_NOT_MODIFIED)
    return {};
  if (reply.getChunkedTransferEncoding()) return {ReplyFraming::chunked, 0};
  if (reply.hasContentLength())
  {
    const Poco::Int64 length = reply.getContentLength64();
    if (length < 0) throw Poco::Net::MessageException("a negative Content-Length in the media server's reply");
    return {ReplyFraming::length, static_cast<std::uint64_t>(length)};
  }
  return {ReplyFraming::untilClose, 0};
}

}  // namespace

MediaServerSession::MediaServerSession(const std::string& host, Poco::UInt16 port)
    : Poco::Net::HTTPClientSession(host, port)
{}

MediaServerSession::~MediaServerSession() = default;

std::istream& MediaServerSession::receiveReply(Poco::Net::HTTPResponse& reply, bool headRequest)
{
  // The library's body stream is left unread: the body's bytes wait in the session's buffer.
  receiveResponse(reply);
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
