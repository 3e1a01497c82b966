#include "cmd/GuiCommandTable.h"

#include <cstring>

namespace brevlan {

GuiCommandTable guiCommandTable;

int registerGuiCommand(const char* name, GuiCommandHandler handler) {
  GuiCommandTable& table = guiCommandTable;
  table.names[table.count] = name;
  table.handlers[table.count] = handler;
  return ++table.count;
}

wxString runGuiCommand(const char* name, wxWindow* caller, wxJSONValue& args, wxJSONValue& result) {
  const GuiCommandTable& table = guiCommandTable;
  for (int i = 0; i < table.count; ++i) {
    if (std::strcmp(table.names[i], name) == 0) return table.handlers[i](caller, args, result);
  }
  return wxString("Command not found: ") + name;
}

}  // namespace brevlan
