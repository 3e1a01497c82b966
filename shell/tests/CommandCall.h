#pragma once
// Runs a bridge command the way the bridge does, with the arguments given as the JSON text a page
// would put on the clipboard, and tells what came back.

#include <wx/string.h>

class wxWindow;

namespace commandtest {

constexpr const char* noText = nullptr;  // the page put no text on the clipboard
constexpr const char* noResult = "<none>";

struct CommandOutcome {
  wxString error;   // empty on success
  wxString result;  // the result's one-line JSON text, or noResult
};

// `args` must parse without errors (the bridge's own parse is tested elsewhere).
CommandOutcome callCommand(const char* name, const char* args, wxWindow* caller = nullptr);

}  // namespace commandtest
