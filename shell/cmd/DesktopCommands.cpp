// revealFile and openURL: the page hands a path to the file manager and an address to the
// default browser. Neither tells the page whether that worked.
#include "cmd/GuiCommands.h"

#include "platform/RevealInExplorer.h"
#include "windows/DefaultBrowser.h"

namespace brevlan {

wxString gxRevealFile(wxWindow*, JsonValue& args, JsonValue&)
{
  if (args.Size() != 1)
    return "Missing path argument";
  revealInExplorer(args.ItemAt(0).AsString());
  return wxString();
}

wxString gxOpenURL(wxWindow*, JsonValue& args, JsonValue&)
{
  if (args.Size() != 1)
    return "Missing URL argument";
  openInDefaultBrowser(args.ItemAt(0).AsString());
  return wxString();
}

}  // namespace brevlan
