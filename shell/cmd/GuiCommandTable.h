#pragma once
// The table of commands that page scripts reach through the bridge: one written list, looked up by
// exact name, first match wins.

#include "json/JsonValue.h"

#include <wx/string.h>

#include <cstddef>

class wxWindow;

namespace brevlan {

// A bridge command: reads `args` (an array, or null when the page put no text on the clipboard),
// may assign `result` (which enters invalid: no result) and answers an error text, empty on success.
using GuiCommandHandler = wxString (*)(wxWindow* caller, JsonValue& args, JsonValue& result);

// One entry of a table; the name is a literal, kept and not copied.
struct GuiCommand {
  const char* name;
  GuiCommandHandler handler;
};

// A run of commands in table order, over an array that outlives it.
class GuiCommandTable {
public:
  template <std::size_t count>
  constexpr GuiCommandTable(const GuiCommand (&commands)[count]) : first(commands), last(commands + count)
  {
  }
  constexpr GuiCommandTable(const GuiCommand* from, const GuiCommand* to) : first(from), last(to) {}

  const GuiCommand* begin() const { return first; }
  const GuiCommand* end() const { return last; }

private:
  const GuiCommand* first;
  const GuiCommand* last;
};

// The program's bridge commands.
GuiCommandTable guiCommands();

// Runs the first command of the table called `name` and answers its error text, or
// "Command not found: " + name.
wxString runGuiCommand(const char* name, wxWindow* caller, JsonValue& args, JsonValue& result,
                       GuiCommandTable commands = guiCommands());

}  // namespace brevlan
