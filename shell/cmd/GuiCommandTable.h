#pragma once
// The table of commands that page scripts reach through the bridge: filled before the program's
// entry point, looked up by exact name, first match wins.

#include "json/JsonValue.h"

#include <wx/string.h>

class wxWindow;

namespace brevlan {

// A bridge command: reads `args` (an array, or null when the page put no text on the clipboard),
// may assign `result` (which enters invalid: no result) and answers an error text, empty on success.
using GuiCommandHandler = wxString (*)(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);

// The process-wide table; constant-initialised to zero, so registrations from any file's static
// initialisation find it ready.
struct GuiCommandTable {
  static constexpr int capacity = 256;
  const char* names[capacity];
  GuiCommandHandler handlers[capacity];
  int count;
};

extern GuiCommandTable guiCommandTable;

// Appends a command and answers the new count; names must be distinct and stay within capacity.
int registerGuiCommand(const char* name, GuiCommandHandler handler);

// Runs the first command called `name` and answers its error text, or "Command not found: " + name.
wxString runGuiCommand(const char* name, wxWindow* caller, wxJSONValue& args, wxJSONValue& result);

// Registers one command during static initialisation.
struct GuiCommandRegistration {
  GuiCommandRegistration(const char* name, GuiCommandHandler handler) {
    registerGuiCommand(name, handler);
  }
};

}  // namespace brevlan
