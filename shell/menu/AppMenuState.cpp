/*
 * Sets the application menu's item labels, enabled and checked states from the inputs, looking
 * each item up by id so that an item the menu lacks is skipped. The Start/Stop label follows the
 * server state, and the window items are usable only while the server runs.
 */
#include "menu/AppMenuState.h"

#include "menu/AppMenuId.h"

#include <wx/intl.h>
#include <wx/menu.h>

namespace brevlan {
namespace {

void applyServerToggle(wxMenu& menu, const ServerState serverState)
{
  wxMenuItem* const item = menu.FindItem(IdServerToggle);
  const wxString label = serverToggleLabel(serverState);
  // A state with no label (the default case) leaves the item exactly as it was, enabled state
  // included.
  if (!item || label.empty())
    return;
  item->SetItemLabel(label);
  // Disabled while starting, when its label only asks the user to wait.
  item->Enable(serverState != ServerStarting);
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

wxString serverToggleLabel(const ServerState serverState)
{
  switch (serverState) {
    case ServerStopped:
    case ServerFailed: return wxGetTranslation("Start Brevlan Server\tCtrl+S");
    case ServerStarting: return wxGetTranslation("Please Wait...");
    case ServerRunning: return wxGetTranslation("Stop Brevlan Server\tCtrl+S");
    default: return {};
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
  const bool running = inputs.serverState == ServerRunning;
  // Stopped, starting and failed all disable these items; only a running server enables them.
  for (const int id : {IdNewWindow, IdDevices, IdPreferences, IdInspector, IdAbout})
    setEnabled(*menu, id, running);
}

}  // namespace brevlan
