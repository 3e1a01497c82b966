// alert, confirm and prompt: the page's message, confirmation and input boxes, captioned with the
// program's display name over the calling window.
#include "cmd/GuiCommands.h"
#include "dialogs/Dialogs.h"

#include "app/AppHooks.h"

#include <wx/defs.h>

namespace brevlan {

wxString gxAlert(wxWindow* caller, JsonValue& args, JsonValue&)
{
  if (args.Size() != 1)
    return "Alert command requires one argument";
  dialogs().messageBox(caller, args.ItemAt(0).AsString(), appDisplayName(), wxOK | wxICON_INFORMATION | wxCENTRE);
  return wxString();
}

// True for OK; false for Cancel and for a box closed without an answer.
wxString gxConfirm(wxWindow* caller, JsonValue& args, JsonValue& result)
{
  if (args.Size() != 1)
    return "Confirm command requires one argument";
  const int answer = dialogs().messageBox(caller, args.ItemAt(0).AsString(), appDisplayName(),
                                          wxOK | wxCANCEL | wxICON_QUESTION | wxCENTRE);
  result = JsonValue(answer == wxOK);
  return wxString();
}

// The entered text on OK (also when empty); null otherwise. Arguments after the default text
// are ignored.
wxString gxPrompt(wxWindow* caller, JsonValue& args, JsonValue& result)
{
  if (args.Size() < 1)
    return "Prompt command requires one argument";
  const wxString defaultText = args.Size() >= 2 ? args.ItemAt(1).AsString() : wxString();
  const auto entered = dialogs().textEntry(caller, args.ItemAt(0).AsString(), appDisplayName(), defaultText);
  result = entered ? JsonValue(*entered) : JsonValue();
  return wxString();
}

}  // namespace brevlan
