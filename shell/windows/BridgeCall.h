#pragma once
// One call of a page into the program: a page puts a JSON array of arguments on the clipboard and
// navigates to "brevlan://" + command + "/"; the result comes back on the clipboard as JSON text.

#include "windows/Clipboard.h"

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace brevlan {

class JsonValue;

// Runs the command `name` for the page of `caller`: reads `args` (an array, or null when the page
// put no text on the clipboard), may assign `result` (which enters invalid: no result) and answers
// an error text, empty on success. The web windows are handed the program's commands through the
// app's hooks (app/AppHooks.h), tests a table of their own.
using BridgeCommands = std::function<wxString(const char* name, wxWindow* caller, JsonValue& args, JsonValue& result)>;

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
// the arguments, runs the command through `commands`, reports a failure or writes the result back.
void runBridgeCall(const wxString& url, wxWindow* caller, BridgePort& port, BridgeCommands commands);

}  // namespace brevlan
