#pragma once
// The handlers of the agent's commands, one group per file of this folder; the command table lists
// them with their names and descriptions.

#include "protocol/CommandTable.h"

#include <juce_core/juce_core.h>

namespace brevlan {

// CommandList.cpp: the program's commands, and `help`, every command's name and description in
// table order.
CommandTable agentCommands();
juce::Result help(const juce::var& args, juce::var& result);

// Broadcast.cpp
juce::Result broadcast(const juce::var& args, juce::var& result);

// Power.cpp
juce::Result pm_shutdown(const juce::var& args, juce::var& result);
juce::Result pm_restart(const juce::var& args, juce::var& result);
juce::Result pm_sleep(const juce::var& args, juce::var& result);
juce::Result pm_reset(const juce::var& args, juce::var& result);
juce::Result pm_allow(const juce::var& args, juce::var& result);
juce::Result pm_deny(const juce::var& args, juce::var& result);

// Charset.cpp
juce::Result charset(const juce::var& args, juce::var& result);

// scale.cpp
juce::Result scale(const juce::var& args, juce::var& result);

// minfo.cpp
juce::Result minfo(const juce::var& args, juce::var& result);
juce::Result formats(const juce::var& args, juce::var& result);

// SystemInfo.cpp
juce::Result fs_folders(const juce::var& args, juce::var& result);
juce::Result procs(const juce::var& args, juce::var& result);
juce::Result ifaces(const juce::var& args, juce::var& result);
juce::Result sysinfo(const juce::var& args, juce::var& result);
juce::Result sysuuid(const juce::var& args, juce::var& result);

}  // namespace brevlan
