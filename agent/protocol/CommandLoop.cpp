#include "protocol/CommandLoop.h"

#include "platform/Utf8Text.h"
#include "protocol/Console.h"
#include "protocol/JsonKeys.h"
#include "protocol/JsonWriter.h"
#include "protocol/LineReader.h"
#include "protocol/RequestLine.h"
#include "protocol/StdStreams.h"

#include <unistd.h>

namespace brevlan {

void writeReply(juce::OutputStream& out, juce::DynamicObject& reply, bool pretty)
{
  writeJsonObject(out, reply, pretty, 0);
  out.writeByte('\n');
  out.flush();
}

void writeError(juce::OutputStream& out, const juce::String& text, bool pretty)
{
  juce::DynamicObject reply;
  reply.setProperty(JsonKeys::err(), text);
  writeReply(out, reply, pretty);
}

void answerRequestLine(const juce::String& line, juce::OutputStream& out, bool pretty, CommandTable commands)
{
  const Request request = parseRequestLine(line);
  if (request.error.isNotEmpty())
    return writeError(out, request.error, pretty);

  // Every request gets a fresh, empty result object of its own.
  juce::var result(new juce::DynamicObject());
  const juce::Result outcome = dispatchCommand(request.name.toRawUTF8(), request.args, result, commands);
  if (outcome.failed())
    return writeError(out, outcome.getErrorMessage(), pretty);

  juce::DynamicObject reply;
  reply.setProperty(JsonKeys::res(), result);
  writeReply(out, reply, pretty);
}

void runCommandLoop(CommandTable commands)
{
  // A lost "ready" loses nothing else: the requests are served anyway.
  writeLine("ready");
  LineReader reader(STDIN_FILENO);
  std::string line;
  for (LineReader::Outcome read; (read = reader.readLine(line)) != LineReader::Outcome::ended;) {
    if (read == LineReader::Outcome::tooLong)
      writeError(stdoutStream(), "Request line is too long", isConsole());
    else
      answerRequestLine(textFromSystem(line), stdoutStream(), isConsole(), commands);
    // JUCE keeps every member name it has seen in one pool until a collection, which otherwise
    // comes only every half minute: a flood of requests with names of their own would fill it.
    juce::StringPool::getGlobalPool().garbageCollect();
  }
}

}  // namespace brevlan
