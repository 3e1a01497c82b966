#include "CommandTable.h"

#include <cstring>

namespace brevlan {
namespace {

// Plain zero-initialised storage with no constructor: registration constructors run before any
// ordinary static object is built, and this table must already be usable then.
struct CommandTable {
  const char* names[256];
  CommandHandler handlers[256];
  const char* descriptions[256];
  int count;
};

CommandTable table;

}  // namespace

int registerCommand(const char* name, CommandHandler handler, const char* description)
{
  table.names[table.count] = name;
  table.handlers[table.count] = handler;
  table.descriptions[table.count] = description;
  return ++table.count;
}

juce::Result dispatchCommand(const char* name, const juce::var& args, juce::var& result)
{
  for (int slot = 0; slot < table.count; ++slot) {
    if (std::strcmp(table.names[slot], name) == 0)
      return table.handlers[slot](args, result);
  }
  return juce::Result::fail(juce::String("Command not found: ") + juce::String::fromUTF8(name));
}

juce::Result help(const juce::var&, juce::var& result)
{
  if (result.getDynamicObject() == nullptr)
    result = new juce::DynamicObject();
  juce::DynamicObject& commands = *result.getDynamicObject();
  for (int slot = 0; slot < table.count; ++slot) {
    commands.setProperty(juce::Identifier(table.names[slot]),
                         juce::String(table.descriptions[slot]));
  }
  return juce::Result::ok();
}

}  // namespace brevlan

BREVLAN_REGISTER_COMMAND(help, "Help on commands")
