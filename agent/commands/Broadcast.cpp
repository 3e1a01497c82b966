// The `broadcast` command: posts a registered window message, by name, to all top-level windows.

#include "commands/Commands.h"
#include "isolation/ChildTask.h"
#include "platform/WindowMessages.h"
#include "protocol/JsonKeys.h"

#include <chrono>

namespace brevlan {
namespace {

// How long a display may take over one broadcast before the attempt is given up.
constexpr auto answerTime = std::chrono::seconds(5);

BroadcastOutcome outcomeOf(const ChildEnd& end)
{
  if (!end.exitCode)
    return BroadcastOutcome::noAnswer;
  switch (*end.exitCode) {
    case static_cast<int>(BroadcastOutcome::posted): return BroadcastOutcome::posted;
    case static_cast<int>(BroadcastOutcome::noDisplay): return BroadcastOutcome::noDisplay;
    case static_cast<int>(BroadcastOutcome::nameTooLong): return BroadcastOutcome::nameTooLong;
    default: return BroadcastOutcome::noAnswer;
  }
}

// The exchange with the display runs in a child process that is ended after a few seconds, so a
// display that stalls, breaks the connection or stops reading can never hold the agent; the
// outcome is the child's exit status.
const TaskRole broadcastRole("broadcast",
                             [](const std::string& name, int) { return static_cast<int>(postWindowMessage(name)); });

BroadcastOutcome broadcastWindowMessage(const std::string& name)
{
  return outcomeOf(runInChild(broadcastRole, name, answerTime));
}

}  // namespace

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
