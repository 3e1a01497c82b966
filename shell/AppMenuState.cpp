/*
 * Brings the application menu in line with the server's state and the user's settings. It sets the
 * server toggle's label and whether it can be used, whether the log item is enabled, two check
 * items, and the items that need a running server. Any item missing from the menu is skipped.
 */
#include "AppMenuState.h"

#include "AppMenuId.h"

#include <wx/intl.h>
#include <wx/menu.h>

namespace brevlan {
namespace {

// Server states as server control numbers them.
constexpr int stateStopped = 0;
constexpr int stateBusy = 1;
constexpr int stateRunning = 2;
constexpr int stateFailed = 3;

void applyServerToggle(wxMenu& menu, const int serverState)
{
  wxMenuItem* const item = menu.FindItem(IdServerToggle);
  const wxString label = serverToggleLabel(serverState);
  // An unknown state yields an empty label, which leaves the toggle as it was.
  if (!item || label.empty())
    return;
  item->SetItemLabel(label);
  // The toggle is disabled only while the server is busy; stopped, failed and running can all be
  // toggled.
  item->Enable(serverState != stateBusy);
}

void setEnabled(wxMenu& menu, const int id, const bool enabled)
{
  if (wxMenuItem* const item = menu.FindItem(id))
    item->Enable(enabled);
}

void setChecked(wxMenu& menu, const int id, const bool checked)
{
  if (wxMenuItem* const item = menu.FindItem(id))
    item->Check(checked);
}

}  // namespace

wxString serverToggleLabel(const int serverState)
{
  switch (serverState) {
  case stateStopped:
  // A failed server is offered a start, just as a stopped one is.
  case stateFailed:
    return wxGetTranslation("Start Brevlan Server\tCtrl+S");
  case stateBusy:
    return wxGetTranslation("Please Wait...");
  case stateRunning:
    return wxGetTranslation("Stop Brevlan Server\tCtrl+S");
  default:
    return {};
  }
}

void applyAppMenuState(wxMenu* const menu, const AppMenuInputs& inputs)
{
  if (!menu)
    return;
  applyServerToggle(*menu, inputs.serverState);
  setEnabled(*menu, IdShowServerLog, inputs.hasServerLog);
  setChecked(*menu, IdHideOnStart, inputs.hideOnStart);
  setChecked(*menu, IdAutoStartServer, inputs.autoStartServer);
  // Any state other than running disables these items; busy (1) and failed (3) both do.
  const bool running = inputs.serverState == stateRunning;
  for (const int id : {IdNewWindow, IdDevices, IdPreferences, IdInspector, IdAbout})
    setEnabled(*menu, id, running);
}

}  // namespace brevlan
