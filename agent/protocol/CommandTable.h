#pragma once
// A command table: named handlers, looked up by name in table order.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace brevlan {

// A command: reads its arguments, fills or replaces the result, reports failure through the Result.
using CommandHandler = juce::Result (*)(const juce::var& args, juce::var& result);

// One entry of a table. The texts are literals and are kept, not copied.
struct Command {
  const char* name;
  CommandHandler handler;
  const char* description;
};

// A fixed array of commands, read in table order.
class CommandTable {
public:
  template <std::size_t count>
  constexpr CommandTable(const Command (&commands)[count]) : first(commands), last(commands + count)
  {
  }

  const Command* begin() const { return first; }
  const Command* end() const { return last; }

private:
  const Command* first;
  const Command* last;
};

// Runs the first command of the table named exactly `name`, or fails with "Command not found: ".
juce::Result dispatchCommand(const char* name, const juce::var& args, juce::var& result, CommandTable commands);

}  // namespace brevlan
