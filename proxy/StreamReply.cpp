/*
 * Parses the reply's JSON argument array and hands it to a DirectStreamer with the configured
 * block size.
 */
#include "StreamReply.h"

#include "DirectStreamer.h"
#include "ReplyArguments.h"

#include <Poco/Exception.h>
#include <Poco/Util/Application.h>

namespace {

const int defaultBlockSize = 4096;

} // namespace

void serveStream(std::istream& replyBody, std::ostream& clientOut)
{
  const Json::Value arguments = parseReplyArguments(replyBody);
  if (!arguments.isArray()) throw Poco::Exception("Stream arguments is not an array");

  DirectStreamer streamer;
  // Read at every stream start; the options refuse integers outside 1 byte to 64 MiB.
  const int blockSize = Poco::Util::Application::instance().config().getInt("buffer", defaultBlockSize);
  // A non-integer "buffer" throws from getInt; a value below 1 is refused here, so 0 throws
  // RangeException with the text "0".
  if (blockSize < 1) throw Poco::RangeException("buffer", std::to_string(blockSize));
  streamer.stream(arguments, static_cast<std::size_t>(blockSize), clientOut);
}
