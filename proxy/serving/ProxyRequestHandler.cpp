#include "serving/ProxyRequestHandler.h"

#include "serving/BadRequestException.h"
#include "serving/ConnectionEnd.h"
#include "serving/ConnectionsAtStop.h"
#include "replies/FileReply.h"
#include "serving/LogText.h"
#include "serving/MediaServerSession.h"
#include "serving/ProxyServerRequest.h"
#include "serving/Refusal.h"
#include "serving/ReplyBody.h"
#include "replies/StreamReply.h"
#include "platform/KeepAwake.h"

#include <Poco/Ascii.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/String.h>
#include <Poco/Timestamp.h>
#include <Poco/Util/Application.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr std::size_t copyBlockSize = 8192;

// Names and values the handler uses on every request, built once.
struct ProxyTexts
{
  explicit ProxyTexts(int localPort) : localServerHost(mediaServerAddress + ":" + std::to_string(localPort)) {}

  const std::string host = "Host";
  const std::string forwardedFor = "X-Forwarded-For";
  const std::string localHostHeader = "X-Local-Host";
  const std::string localPortHeader = "X-Local-Port";
  const std::string transferEncoding = "Transfer-Encoding";
  const std::string contentLength = "Content-Length";
  const std::string date = "Date";
  const std::string connection = "Connection";
  const std::string streamMarker = "BrevlanStream";
  const std::string fileMarker = "BrevlanFile";
  const std::string headMethod = "HEAD";
  const std::string mediaServerAddress = "127.0.0.1";
  const std::string localServerHost;
  const std::string traceRule = std::string(47, '-');
};

// The media server's port is the same for every handler, so the first request's serves all.
const ProxyTexts& proxyTexts(int localPort)
{
  static const ProxyTexts texts(localPort);
  return texts;
}

Poco::Logger& appLogger()
{
  return Poco::Util::Application::instance().logger();
}

void traceHeaders(Poco::Logger& logger, const Poco::Net::NameValueCollection& headers)
{
  for (const auto& header : headers)
    logger.debug(Poco::format("%s: %s", loggedText(header.first), loggedText(header.second)));
}

// Whether a name means the vouched header, compared without regard to case and with "_" read as
// "-", as servers of the CGI kind read names.
bool meansHeader(const std::string& name, const std::string& vouched)
{
  return name.size() == vouched.size() && std::equal(name.begin(), name.end(), vouched.begin(), [](char a, char b) {
           return Poco::Ascii::toLower(a == '_' ? '-' : a) == Poco::Ascii::toLower(b);
         });
}

// The headers the proxy vouches for: a client's own values never reach the media server.
bool meansVouchedHeader(const std::string& name, const ProxyTexts& texts)
{
  return meansHeader(name, texts.forwardedFor) || meansHeader(name, texts.localHostHeader) ||
         meansHeader(name, texts.localPortHeader);
}

// "Host" first, then the client's headers in its order without its "Host"; each vouched header
// keeps only its first place and takes the proxy's value there, and one spelt with "_" is dropped.
void copyRequestHeaders(const Poco::Net::HTTPServerRequest& request,
                        Poco::Net::HTTPRequest& forwarded,
                        const ProxyTexts& texts)
{
  forwarded.add(texts.host, texts.localServerHost);
  for (const auto& header : request)
  {
    if (Poco::icompare(header.first, texts.host) == 0) continue;
    if (meansVouchedHeader(header.first, texts) &&
        (header.first.find('_') != std::string::npos || forwarded.has(header.first)))
      continue;
    forwarded.add(header.first, header.second);
  }
  forwarded.set(texts.forwardedFor, request.clientAddress().host().toString());
  forwarded.set(texts.localHostHeader, request.serverAddress().host().toString());
  forwarded.set(texts.localPortHeader, std::to_string(request.serverAddress().port()));
}

// A body goes along whenever the request declares one: dropping it would leave the media server
// waiting for bytes that never come. The server has checked the framing, so these headers tell it.
bool declaresBody(const Poco::Net::HTTPServerRequest& request)
{
  return request.hasContentLength() || request.getChunkedTransferEncoding();
}

// A request that declares no body has none. The methods that are meant to carry one say so with a
// length of 0: without it, some servers read their body until the connection ends, which the
// forwarded connection never does before the reply.
bool needsEmptyLength(const Poco::Net::HTTPServerRequest& request)
{
  const std::string& method = request.getMethod();
  return !declaresBody(request) &&
         (method == Poco::Net::HTTPRequest::HTTP_POST || method == Poco::Net::HTTPRequest::HTTP_PUT ||
          method == Poco::Net::HTTPRequest::HTTP_PATCH);
}

// Copies what from delivers to to, each piece as it arrives: a piece left in a buffer until the
// next one came would hold back bytes the reader is owed (of a body that comes slowly, or of a reply
// that is cut short after it). Stops early when to fails; what from throws is thrown.
void copyAsItArrives(std::istream& from, std::ostream& to)
{
  std::streambuf& source = *from.rdbuf();
  char block[copyBlockSize];
  while (to && source.sgetc() != std::streambuf::traits_type::eof())
  {
    to.write(block, source.sgetn(block, std::min<std::streamsize>(source.in_avail(), copyBlockSize)));
    to.flush();
  }
}

// Copies the client's body to the media server. A body that fails (broken framing, a client that
// goes away) leaves the forwarded request unfinished: the connection is cut before the session
// could end a chunked body as if it were whole. A media server that stops reading the body may
// have answered already (413, 401): the copy then stops, and its reply is read as any other.
void forwardBody(std::istream& body, std::ostream& forwardedBody, MediaServerSession& session)
{
  try
  {
    copyAsItArrives(body, forwardedBody);
  }
  catch (...)
  {
    session.abort();
    throw;
  }
}

// Copies a reply's body to the client. When the media server cut it short, what came, and the head
// before it, have reached the client before its connection is reset: it learns the status and
// keeps the bytes it was sent.
void copyReplyBody(std::istream& replyBody, std::ostream& clientBody)
{
  try
  {
    copyAsItArrives(replyBody, clientBody);
  }
  catch (const ReplyCutException&)
  {
    // Nothing of the body came: the head still waits in the response's buffer.
    clientBody.flush();
    throw;
  }
}

// Which marker header a reply carried.
enum class Marker { none, stream, file };

// Status with the standard reason, the reply's headers without "Date", "Connection" and the marker
// found, "Host" with the address the client reached. Returns which marker the reply carried.
Marker copyReplyHead(Poco::Net::HTTPResponse& reply,
                     const Poco::Net::HTTPServerRequest& request,
                     Poco::Net::HTTPServerResponse& response,
                     const ProxyTexts& texts)
{
  response.setStatusAndReason(reply.getStatus());
  reply.erase(texts.date);
  reply.erase(texts.connection);
  response.add(texts.host,
               request.serverAddress().host().toString() + ":" + std::to_string(request.serverAddress().port()));
  Marker marker = Marker::none;
  if (reply.has(texts.streamMarker))
  {
    reply.erase(texts.streamMarker);
    marker = Marker::stream;
  }
  else if (reply.has(texts.fileMarker))
  {
    reply.erase(texts.fileMarker);
    marker = Marker::file;
  }
  for (const auto& header : reply)
    response.add(header.first, header.second);
  // A received length never goes along with a transfer coding, which the reply's framing follows:
  // the client would take the length for the body's end (chunked framing is the proxy's to remove).
  if (response.has(texts.transferEncoding)) response.erase(texts.contentLength);
  response.erase(texts.transferEncoding);
  response.set(texts.connection, "close");
  return marker;
}

}  // namespace

ProxyRequestHandler::ProxyRequestHandler(int localPort) : _localPort(localPort) {}

ProxyRequestHandler::~ProxyRequestHandler() = default;

void ProxyRequestHandler::handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response)
{
  std::string failure;
  bool cutAfterHead = false;
  bool cutByTheStop = false;
  try
  {
    proxyRequest(request, response);
    return;
  }
  catch (const BadRequestException&)
  {
    // The body broke its framing on the way: the client hears why, nothing more is logged.
    sendRefusal(response);
    return;
  }
  catch (const ReplyCutException& cut)
  {
    failure = cut.displayText();
    // Once the head is out, the client could only take a clean end for the reply's end.
    cutAfterHead = response.sent();
    // The proxy's own stop ends the replies still being copied: the media server did nothing wrong.
    cutByTheStop = ConnectionsAtStop::stopping();
  }
  catch (const Poco::Exception& exc)
  {
    failure = exc.displayText();
  }
  catch (const std::exception& exc)
  {
    failure = exc.what();
  }
  if (!cutByTheStop)
    appLogger().error(Poco::format("Except: %s [%s]", loggedText(failure), loggedText(request.getURI())));
  if (cutAfterHead)
    resetConnection(clientSocketOf(request));
  else
    sendInternalError(response);
}

void ProxyRequestHandler::proxyRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response)
{
  const ProxyTexts& texts = proxyTexts(_localPort);
  Poco::Logger& logger = appLogger();
  const bool debug = logger.getLevel() > Poco::Message::PRIO_INFORMATION;
  const std::string clientAddress = request.clientAddress().host().toString();
  if (debug)
    logger.debug(
        Poco::format(">> [%s] %s %s", clientAddress, loggedText(request.getMethod()), loggedText(request.getURI())));

  Poco::Net::HTTPRequest forwarded(request.getMethod(), request.getURI(), request.getVersion());
  copyRequestHeaders(request, forwarded, texts);
  if (needsEmptyLength(request)) forwarded.setContentLength(0);
  if (debug)
  {
    traceHeaders(logger, forwarded);
    logger.debug(texts.traceRule);
  }

  MediaServerSession session(texts.mediaServerAddress, static_cast<Poco::UInt16>(_localPort));
  std::ostream& requestBody = session.sendRequest(forwarded);
  const ConnectionsAtStop::Registration upstream(session.socket(), ConnectionsAtStop::Ending::shutDown);
  if (declaresBody(request)) forwardBody(request.stream(), requestBody, session);
  const bool headOnly = request.getMethod() == texts.headMethod;
  Poco::Net::HTTPResponse reply;
  std::istream& replyBody = session.receiveReply(reply, headOnly);
  if (debug)
    logger.debug(Poco::format(
        "<< [%s] %d %s", clientAddress, static_cast<int>(reply.getStatus()), loggedText(request.getURI())));

  const Marker marker = copyReplyHead(reply, request, response, texts);
  if (debug) traceHeaders(logger, response);

  if (marker == Marker::file && !headOnly)
  {
    const KeepAwake awake;
    serveFile(request, response, replyBody);
    return;
  }
  // A body without a length ends with the connection: the stop must not let it end cleanly.
  std::optional<ConnectionsAtStop::Registration> openEnded;
  if (!headOnly && !response.hasContentLength())
    openEnded.emplace(clientSocketOf(request), ConnectionsAtStop::Ending::reset);
  std::ostream& clientBody = response.send();
  if (marker == Marker::stream && !headOnly)
  {
    const KeepAwake awake;
    serveStreamReply(request, response, replyBody, clientBody);
  }
  else if (!headOnly)
    copyReplyBody(replyBody, clientBody);
  if (debug) logger.debug(texts.traceRule);
}

void sendInternalError(Poco::Net::HTTPServerResponse& response)
{
  if (response.sent()) return;
  try
  {
    response.clear();
    response.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_INTERNAL_SERVER_ERROR);
    response.setDate(Poco::Timestamp());
    response.send();
  }
  catch (...)
  {
    // The client is gone or the connection failed: there is nobody left to answer.
  }
}
