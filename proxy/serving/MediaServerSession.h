#pragma once
// The client session to the media server for one forwarded request.

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>

#include <istream>
#include <ostream>
#include <memory>
#include <string>

class ReplyBody;

class MediaServerSession : public Poco::Net::HTTPClientSession
/// A client session (keep-alive off, the library's timeouts) whose connection is a plain blocking
/// connect bounded by the connection timeout: on loopback the connect completes at once, and
/// waiting for it needs no readiness poll and no switches of the socket's blocking mode.
{
public:
  MediaServerSession(const std::string& host, Poco::UInt16 port);
  ~MediaServerSession() override;

  std::ostream& sendRequest(Poco::Net::HTTPRequest& request) override;
  /// Connects and sends the request's head (keep-alive off). The stream returned carries the body:
  /// chunked when the request says so, else up to its Content-Length (none without one). The
  /// library's own stream would carry the head too and add its size to the Content-Length, which
  /// overflows near the largest signed 64-bit length and then sends nothing at all.

  std::istream& receiveReply(Poco::Net::HTTPResponse& reply, bool headRequest);
  /// Ends the request's body (the last chunk of a chunked one), then receives the final reply's
  /// head into reply: interim replies (1xx other than 101) are skipped. A reply that came while
  /// the body could not be sent whole (the media server stopped reading it) is received all the
  /// same. The stream returned reads the body as its framing
  /// delimits it and throws ReplyCutException when the body ends before its framing does (see
  /// ReplyBody.h); the library's own body streams would end a cut body as if it were whole.

  int readBodyBytes(char* buffer, std::streamsize length);
  /// The next bytes the media server sent after the reply's head, those already buffered first;
  /// 0 at the end of its connection. Throws the socket's errors.

protected:
  void connect(const Poco::Net::SocketAddress& address) override;
  /// Connects, then gives the socket the session's send and receive timeouts and turns off
  /// Nagle's algorithm, as the library's own connect does.

private:
  std::unique_ptr<std::ostream> _requestBody;
  std::unique_ptr<ReplyBody> _replyBody;
};
