// The agent's commands: one written list of every command, in the order `help` lists them.

#include "commands/Commands.h"

namespace brevlan {
namespace {

// Entries run in the order help walks them; each pairs a name with a handler declared in
// Commands.h and the description help reports for it.
const Command commandList[] = {
    {"broadcast", broadcast, "Broadcast named message"},
    {"pm_shutdown", pm_shutdown, "Shutdown computer"},
    {"pm_restart", pm_restart, "Restart computer"},
    {"pm_sleep", pm_sleep, "Put computer to sleep"},
    {"pm_reset", pm_reset, "Reset power management"},
    {"pm_allow", pm_allow, "Allow system sleep"},
    {"pm_deny", pm_deny, "Prevent system from sleep"},
    {"help", help, "Help on commands"},
    {"charset", charset, "File charset detection"},
    {"scale", scale, "Scale media file"},
    {"minfo", minfo, "Media information"},
    {"formats", formats, "Supported media formats"},
    {"fs_folders", fs_folders, "Special folders"},
    {"procs", procs, "Running processes"},
    {"ifaces", ifaces, "Network interfaces"},
    {"sysinfo", sysinfo, "System information"},
    {"sysuuid", sysuuid, "System UUID"},
};

}  // namespace

CommandTable agentCommands()
{
  return commandList;
}

juce::Result help(const juce::var&, juce::var& result)
{
  // An object already in result is kept and extended; anything else, such as a void result, is
  // replaced by a new empty object.
  if (result.getDynamicObject() == nullptr)
    result = new juce::DynamicObject();
  juce::DynamicObject& listing = *result.getDynamicObject();
  // Each name becomes a property holding its description; setProperty overwrites, so a name listed
  // twice would show only its later description.
  for (const Command& command : agentCommands())
    listing.setProperty(juce::Identifier(command.name), juce::String(command.description));
  return juce::Result::ok();
}

}  // namespace brevlan
