#pragma once
// One call of a page into the program: a page puts a JSON array of arguments on the clipboard and
// navigates to "brevlan://" + command + "/"; the result comes back on the clipboard as JSON text.

#include "cmd/GuiCommandTable.h"
#include "windows/Clipboard.h"

#include <wx/string.h>

class wxWindow;

namespace brevlan {

// What a bridge call touches outside itself; web windows pass the real clipboard and message box.
class BridgePort {
public:
  virtual ~BridgePort() = default;
  virtual ClipboardText readClipboardText() = 0;
  virtual void setClipboardText(const wxString& text) = 0;
  // Tells the user of a failed call.
  virtual void showError(const wxString& text) = 0;
};

// True for an address of the bridge scheme (the prefix compared with its letter case).
bool isBridgeUrl(const wxString& url);

// The command name: the address without the scheme prefix and without its last character.
wxString bridgeCommandName(const wxString& url);

// Carries out the call of `url` for the page of `caller`: reads and empties the clipboard, parses
// the arguments, runs the command from the table, reports a failure or writes the result back.
void runBridgeCall(const wxString& url, wxWindow* caller, BridgePort& port, GuiCommandTable commands = guiCommands());

}  // namespace brevlan
