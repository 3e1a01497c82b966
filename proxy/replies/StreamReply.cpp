#include "replies/StreamReply.h"

#include "startup/BufferSetting.h"
#include "serving/ConnectionStream.h"
#include "replies/DirectStreamer.h"
#include "serving/ProxyServerRequest.h"
#include "replies/ReplyArguments.h"

#include <Poco/Exception.h>
#include <Poco/Util/Application.h>

void serveStream(std::istream& replyBody, std::ostream& clientOut)
{
  const Json::Value arguments = parseReplyArguments(replyBody);
  if (!arguments.isArray()) throw Poco::Exception("Stream arguments is not an array");

  DirectStreamer streamer;
  // Read at every stream start, as the start-up check read it.
  const std::size_t blockSize = bufferSize(Poco::Util::Application::instance().config());
  streamer.stream(arguments, blockSize, clientOut);
}

void serveStreamReply(Poco::Net::HTTPServerRequest& request,
                      Poco::Net::HTTPServerResponse& response,
                      std::istream& replyBody,
                      std::ostream& clientBody)
{
  if (response.hasContentLength()) return serveStream(replyBody, clientBody);
  // The head still waits in the body stream's buffer.
  clientBody.flush();
  Poco::Net::StreamSocket& socket = clientSocketOf(request);
  // A whole block leaves at once, even while the client has yet to acknowledge the one before.
  socket.setNoDelay(true);
  ConnectionStream connection(socket);
  serveStream(replyBody, connection);
}
