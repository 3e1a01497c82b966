/*
 * Finds a command by comparing its name byte for byte with each table entry in order, so the first
 * of duplicate names wins.
 */
#include "protocol/CommandTable.h"

#include <cstring>

namespace brevlan {

juce::Result dispatchCommand(const char* name, const juce::var& args, juce::var& result, CommandTable commands)
{
  for (const Command& command : commands) {
    if (std::strcmp(command.name, name) == 0)
      return command.handler(args, result);
  }
  return juce::Result::fail(juce::String("Command not found: ") + juce::String::fromUTF8(name));
}

}  // namespace brevlan
