#include "replies/FileReply.h"

#include "replies/ByteRange.h"
#include "serving/LogText.h"
#include "replies/MimeTypes.h"
#include "serving/ProxyServerRequest.h"
#include "replies/ReplyArguments.h"
#include "platform/FileSender.h"
#include "platform/SocketCork.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/String.h>

#include <algorithm>
#include <iostream>

namespace {

// The block a file is sent in never shows on the wire: the client gets the same bytes, head and
// length whatever it is. A few large calls let the kernel fill the socket's buffer (grown by its
// own tuning up to a few MiB on loopback) at each turn instead of waking the proxy every 8 KiB.
const std::size_t sendChunkSize = 4 << 20;

// The system reads a path only up to a NUL, and a line feed or other control byte would break the
// log lines that name the path: no file of this system is named so.
bool holdsControlCharacter(const std::string& path)
{
  return std::any_of(
      path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string filePathArgument(std::istream& replyBody)
{
  const Json::Value arguments = parseReplyArguments(replyBody);
  if (!arguments.isArray() || arguments.size() != 1) throw Poco::Exception("Send file arguments is not an array[1]");
  const std::string path = argumentText(arguments[0]);
  if (holdsControlCharacter(path)) throw Poco::PathSyntaxException("the file path holds a control character");
  return path;
}

void sendNotFound(Poco::Net::HTTPServerResponse& response)
{
  response.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_NOT_FOUND);
  response.setContentLength(0);
  response.send();
}

void setFallbackContentType(Poco::Net::HTTPServerResponse& response, const std::string& path)
{
  if (response.has("Content-Type")) return;
  std::cerr << "!! No content-type set for: " << loggedText(path) << "\n";
  response.setContentType(mimeTypeForPath(path));
}

ByteRange requestedRange(const Poco::Net::HTTPServerRequest& request, Poco::UInt64 size)
{
  if (!request.has("Range")) return {ByteRange::NOT_MATCHED, 0, 0};
  const std::string value = Poco::trim(request.get("Range"));
  const ByteRange range = ByteRange::fromHeader(value, size);
  if (range.kind == ByteRange::NOT_MATCHED) std::cerr << "Range: " << loggedText(value) << " -> not found\n";
  return range;
}

// Sets the status and the length headers; returns how many bytes of the file the body carries.
Poco::UInt64 prepareHead(Poco::Net::HTTPServerResponse& response, const ByteRange& range, Poco::UInt64 size)
{
  const std::string sizeText = std::to_string(size);
  Poco::UInt64 length = size;
  if (range.kind == ByteRange::PARTIAL)
  {
    response.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_PARTIAL_CONTENT);
    response.set("Content-Range",
                 "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" + sizeText);
    length = range.length();
  }
  else if (range.kind == ByteRange::UNSATISFIABLE)
  {
    response.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_REQUESTED_RANGE_NOT_SATISFIABLE);
    response.set("Content-Range", "bytes */" + sizeText);
    length = 0;
  }
  response.setContentLength64(static_cast<Poco::Int64>(length));
  response.set("Accept-Ranges", "bytes");
  return length;
}

// The body goes straight from the file to the connection: the head is out and the body has no
// framing beyond its length, so the response's body stream has nothing to add but copies.
int connectionSocket(Poco::Net::HTTPServerRequest& request)
{
  return clientSocketOf(request).impl()->sockfd();
}

}  // namespace

void serveFile(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response, std::istream& replyBody)
{
  const std::string path = filePathArgument(replyBody);
  const Poco::File entry(path);
  if (!entry.isFile()) return sendNotFound(response);

  setFallbackContentType(response, path);
  const Poco::UInt64 size = entry.getSize();
  const ByteRange range = requestedRange(request, size);

  // Opened before the head goes out, so a file that cannot be read is a 500, not an empty success.
  const FileSender sender(path);
  const int socket = connectionSocket(request);

  const Poco::UInt64 length = prepareHead(response, range, size);
  const SocketCork cork(socket);
  // The head waits in the body stream's buffer until flushed; the body bypasses that stream.
  response.send().flush();
  sender.sendTo(socket, range.kind == ByteRange::PARTIAL ? range.first : 0, length, sendChunkSize);
}
