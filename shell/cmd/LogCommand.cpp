/*
 * Logs the page's one argument, through "%s" so its percent signs print as written.
 */
#include "cmd/GuiCommands.h"

#include <wx/log.h>

namespace brevlan {

wxString gxLog(wxWindow*, wxJSONValue& args, wxJSONValue&) {
  if (args.Size() != 1) return "Missing log message";
  wxLogMessage("%s", args.ItemAt(0).AsString());
  return wxString();
}

}  // namespace brevlan
