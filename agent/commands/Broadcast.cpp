// The `broadcast` command: posts a registered window message, by name, to all top-level windows.

#include "commands/Commands.h"
#include "platform/WindowMessages.h"
#include "protocol/JsonKeys.h"

namespace brevlan {

juce::Result broadcast(const juce::var& args, juce::var& result)
{
  const juce::var& nameArg = args[JsonKeys::name()];
  if (!nameArg.isString())
    return juce::Result::fail("Broadcast message name is not set");
  const juce::String name = nameArg.toString();
  if (name.isEmpty())
    return juce::Result::fail("Broadcast message name is empty");

  const std::string bytes = name.toStdString();
  if (bytes.size() > maxMessageNameBytes)
    return juce::Result::fail("Broadcast message name is too long");

  switch (broadcastWindowMessage(bytes)) {
    case BroadcastOutcome::posted: result = true; return juce::Result::ok();
    case BroadcastOutcome::noDisplay: return juce::Result::fail("Broadcast display is not available");
    case BroadcastOutcome::nameTooLong: return juce::Result::fail("Broadcast message name is too long");
    case BroadcastOutcome::noAnswer: break;
  }
  return juce::Result::fail("Broadcast display does not answer");
}

}  // namespace brevlan
