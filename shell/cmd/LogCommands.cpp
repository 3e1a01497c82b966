// log and showLog: the page writes to the program's log and opens the log window.
#include "cmd/GuiCommands.h"

#include "log/LogWindow.h"

#include <wx/log.h>

namespace brevlan {

wxString gxLog(wxWindow*, JsonValue& args, JsonValue&)
{
  if (args.Size() != 1)
    return "Missing log message";
  wxLogMessage("%s", args.ItemAt(0).AsString());
  return wxString();
}

wxString gxShowLog(wxWindow*, JsonValue&, JsonValue&)
{
  showLogWindow();
  return wxString();
}

}  // namespace brevlan
