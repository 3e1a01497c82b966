/*
 * Builds the application menu in its tray and window forms, binds each command's handler on the
 * menu that holds it, and refreshes item states. refreshAppMenu gathers a snapshot of the server
 * state, whether a server log path exists, and two settings, then hands it to applyAppMenuState.
 * Two helpers give another window, the log window's frame, the Exit and Start/Stop commands and
 * the Ctrl+S accelerator.
 */
#include "menu/AppMenu.h"

#include "menu/AppMenuId.h"
#include "menu/AppMenuState.h"
#include "server/Srv.h"
#include "settings/Settings.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/window.h>

namespace brevlan {
namespace {

wxMenuItem* newItem(wxMenu* menu, const int id, const char* label, const wxItemKind kind = wxITEM_NORMAL)
{
  // The whole label, including any "\tCtrl+..." accelerator after the tab, is the translation key.
  return new wxMenuItem(menu, id, wxGetTranslation(label), wxString(), kind);
}

wxMenu* newAdvancedMenu()
{
  auto* const advanced = new wxMenu();
  advanced->Append(newItem(advanced, IdShowGuiLog, "Show Gui Log"));
  advanced->Append(newItem(advanced, IdShowServerLog, "Show Server Log"));
  advanced->AppendSeparator();
  advanced->Append(newItem(advanced, IdAutoStartServer, "Auto Start Server", wxITEM_CHECK));
  advanced->Append(newItem(advanced, IdHideOnStart, "Hide On Start", wxITEM_CHECK));
  advanced->AppendSeparator();
  advanced->Append(newItem(advanced, IdResetDialogs, "Reset Dialogs"));
  return advanced;
}

bool endsWithSeparator(const wxMenu& menu)
{
  const size_t count = menu.GetMenuItemCount();
  // The count check keeps count - 1 from wrapping around on an empty menu.
  return count > 0 && menu.FindItemByPosition(count - 1)->IsSeparator();
}

void addWindowItems(wxMenu* menu)
{
  // In the window form the layout becomes Start/Stop at 0, a separator at 1, New Window at 2 and a
  // separator at 3, with the menu's own items following from 4.
  menu->Insert(2, newItem(menu, IdNewWindow, "New Window\tCtrl+D"));
  menu->InsertSeparator(3);
  // A window menu without items of its own would otherwise show two separators in a row.
  if (!endsWithSeparator(*menu))
    menu->AppendSeparator();
}

void addTrayItems(wxMenu* menu)
{
  menu->Append(newItem(menu, IdDevices, "Devices\tCtrl+1"));
  menu->Append(newItem(menu, IdPreferences, "Preferences\tCtrl+2"));
  menu->Append(newItem(menu, IdInspector, "Inspector\tCtrl+3"));
  menu->Append(newItem(menu, IdAbout, "About\tCtrl+4"));
  menu->AppendSeparator();
  menu->Append(newItem(menu, IdCheckForUpdate, "Check For Update"));
  menu->AppendSeparator();
}

// Handlers are bound on the menu itself for every id, whichever form it has, so commands reach
// them wherever the menu is shown (pop-up, menu bar, submenu).
void bindHandlers(wxEvtHandler* target)
{
  // onMenuPage serves four ids and tells them apart by the event's id.
  const std::pair<int, void (*)(wxCommandEvent&)> bindings[] = {
      {IdExit, onMenuExit},
      {IdServerToggle, postServerToggle},
      {IdShowGuiLog, onMenuGuiLog},
      {IdShowServerLog, onMenuServerLog},
      {IdResetDialogs, onMenuResetDialogs},
      {IdHideOnStart, onMenuHideOnStart},
      {IdAutoStartServer, onMenuAutoStart},
      {IdCheckForUpdate, onMenuCheckUpdate},
      {IdHideAllWindows, onMenuHideAll},
      {IdDevices, onMenuPage},
      {IdPreferences, onMenuPage},
      {IdInspector, onMenuPage},
      {IdAbout, onMenuPage},
  };
  for (const auto& [id, handler] : bindings)
    target->Bind(wxEVT_MENU, handler, id);
}

}  // namespace

void buildAppMenu(wxMenu* const menu, const bool windowForm)
{
  // Only the initial label; refreshAppMenu brings it up to date with the server each time the menu
  // opens.
  menu->Insert(0, newItem(menu, IdServerToggle, "Start Brevlan Server\tCtrl+S"));
  menu->InsertSeparator(1);
  if (windowForm)
    addWindowItems(menu);
  else
    addTrayItems(menu);
  menu->Append(newItem(menu, IdHideAllWindows, "Hide All Windows"));
  wxMenu* const advanced = newAdvancedMenu();
  // The submenu item takes the Advanced menu built just above.
  menu->Append(new wxMenuItem(menu, wxID_ANY, wxGetTranslation("Advanced"), wxString(), wxITEM_NORMAL, advanced));
  menu->AppendSeparator();
  menu->Append(newItem(menu, IdExit, "Exit"));
  // Bound after every item exists, on this menu.
  bindHandlers(menu);
}

void refreshAppMenu(wxMenu* const menu)
{
  if (!menu)
    return;
  AppMenuInputs inputs;
  inputs.serverState = srv::state();
  // The server log counts as available when its path is non-empty.
  inputs.hasServerLog = !srv::logFile().empty();
  inputs.hideOnStart = getHideOnStart();
  inputs.autoStartServer = getAutoStartServer();
  applyAppMenuState(menu, inputs);
}

void bindAppMenuHandlers(wxEvtHandler* const handler)
{
  // Only these two commands are bound here; the other items' ids get no handler on this target.
  handler->Bind(wxEVT_MENU, onMenuExit, IdExit);
  handler->Bind(wxEVT_MENU, postServerToggle, IdServerToggle);
}

void setServerAccelerator(wxWindow* const frame)
{
  wxAcceleratorEntry entry(wxACCEL_CTRL, 'S', IdServerToggle);
  const wxAcceleratorTable table(1, &entry);
  // Replaces any accelerator table the window already had.
  frame->SetAcceleratorTable(table);
}

}  // namespace brevlan
