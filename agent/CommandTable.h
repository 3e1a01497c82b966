#pragma once
// The agent's process-wide command table: every command registers itself before main runs.

#include <juce_core/juce_core.h>

namespace brevlan {

// A command: reads its arguments, fills or replaces the result, reports failure through the Result.
using CommandHandler = juce::Result (*)(const juce::var& args, juce::var& result);

// Stores the command in the next free slot and returns the new count. The texts are literals
// and are kept, not copied.
int registerCommand(const char* name, CommandHandler handler, const char* description);

// Runs the first command registered under exactly this name, or fails with "Command not found: ".
juce::Result dispatchCommand(const char* name, const juce::var& args, juce::var& result);

// The `help` command: every registered command's name and description, in table order.
juce::Result help(const juce::var& args, juce::var& result);

}  // namespace brevlan

// Start-up priorities of the registration constructors. A lower number runs first, so each
// command takes the slot its number gives whatever order the linker puts the files in; the slot
// order is what `help` lists.
#define BREVLAN_SLOT_broadcast 101
#define BREVLAN_SLOT_pm_shutdown 102
#define BREVLAN_SLOT_pm_restart 103
#define BREVLAN_SLOT_pm_sleep 104
#define BREVLAN_SLOT_pm_reset 105
#define BREVLAN_SLOT_pm_allow 106
#define BREVLAN_SLOT_pm_deny 107
#define BREVLAN_SLOT_help 108
#define BREVLAN_SLOT_charset 109
#define BREVLAN_SLOT_scale 110
#define BREVLAN_SLOT_minfo 111
#define BREVLAN_SLOT_formats 112
#define BREVLAN_SLOT_fs_folders 113
#define BREVLAN_SLOT_procs 114
#define BREVLAN_SLOT_ifaces 115
#define BREVLAN_SLOT_sysinfo 116
#define BREVLAN_SLOT_sysuuid 117

// Defines the registration constructor of `brevlan::command`; put it in the command's source file.
#define BREVLAN_REGISTER_COMMAND(command, description)                               \
  __attribute__((constructor(BREVLAN_SLOT_##command))) static void register_##command() \
  {                                                                                  \
    brevlan::registerCommand(#command, &brevlan::command, description);               \
  }
