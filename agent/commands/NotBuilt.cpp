// Commands whose real handlers are not in this build yet. Each is registered under its own name,
// with its own description and slot, so `help` lists the whole command set; running one fails
// with a clear text. A command's entry leaves this file when its real handler arrives.

#include "CommandTable.h"

namespace brevlan {
namespace {

juce::Result notBuilt(const char* name)
{
  return juce::Result::fail(juce::String("Command not built yet: ") + name);
}

}  // namespace
}  // namespace brevlan

#define BREVLAN_NOT_BUILT(command, description)                          \
  namespace brevlan {                                                    \
  juce::Result command(const juce::var&, juce::var&)                     \
  {                                                                      \
    return notBuilt(#command);                                           \
  }                                                                      \
  }                                                                      \
  BREVLAN_REGISTER_COMMAND(command, description)

BREVLAN_NOT_BUILT(formats, "Supported media formats")
BREVLAN_NOT_BUILT(minfo, "Media information")
BREVLAN_NOT_BUILT(scale, "Scale media file")
