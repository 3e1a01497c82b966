#pragma once
// What the application menu shows, as a function of the server's state and the settings.

#include "server/ServerState.h"

#include <wx/string.h>

class wxMenu;

namespace brevlan {

// Everything the menu's labels, enabled and checked states depend on.
struct AppMenuInputs {
  ServerState serverState = ServerStopped;
  bool hasServerLog = false;    // the server has reported its log file
  bool hideOnStart = false;     // setting HideOnStart
  bool autoStartServer = true;  // setting AutoStartServer
};

// Sets labels, enabled and checked states of the items found in `menu` (and its submenus) from
// the inputs; items the menu lacks are skipped, a null menu is ignored.
void applyAppMenuState(wxMenu* menu, const AppMenuInputs& inputs);

// The Start/Stop item's label for a server state; empty for a state that leaves it unchanged.
wxString serverToggleLabel(ServerState serverState);

}  // namespace brevlan
