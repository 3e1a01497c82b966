// The `broadcast` command: posts a registered window message, by name, to all top-level windows.

#include "CommandTable.h"
#include "JsonKeys.h"
#include "platform/WindowMessages.h"

namespace brevlan {

juce::Result broadcast(const juce::var& args, juce::var& result)
{
  const juce::var& nameArg = args[JsonKeys::name()];
  if (!nameArg.isString())
    return juce::Result::fail("Broadcast message name is not set");
  const juce::String name = nameArg.toString();
  if (name.isEmpty())
    return juce::Result::fail("Broadcast message name is empty");

  WindowMessageDisplay display;
  if (!display.isOpen())
    return juce::Result::fail("Broadcast display is not available");

  // The id is asked for on every request and not kept: the display server forgets its atoms when
  // its last client leaves, and a kept id would then name another message or none.
  display.postToTopLevelWindows(display.registerMessage(name.toStdString()));
  result = true;
  return juce::Result::ok();
}

}  // namespace brevlan

BREVLAN_REGISTER_COMMAND(broadcast, "Broadcast named message")
